// The rasteriser's ellipse: its coverage against the shape sampled finely, the disc it becomes
// when both axes are equal, its clip held whatever it is given, and the same bytes recorded and
// replayed in bands.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/render/detail/Rasterizer.h"
#include "engine/render/detail/SoftwareBackend.h"

using namespace engine;
using namespace engine::render_detail;

namespace {
struct Shape {
    float cx, cy, ux, uy, vx, vy;
};

// The pixels, rows of `pitch`, with the columns past `width` kept as a guard.
struct Target {
    Target(int w, int h, int pitch = 0)
        : width(w), height(h), pitch(pitch ? pitch : w), pixels(size_t(this->pitch) * h, kBlack) {
        raster.SetTarget(pixels.data(), w, h, this->pitch);
    }
    static constexpr uint32_t kBlack = 0xFF000000u;
    uint32_t At(int x, int y) const { return pixels[size_t(y) * pitch + x]; }
    // The red channel as coverage, for white drawn on black.
    float Coverage(int x, int y) const { return float((At(x, y) >> 16) & 255) / 255.0f; }
    int width, height, pitch;
    std::vector<uint32_t> pixels;
    Rasterizer raster;
};

// The share of pixel (x, y) inside the ellipse, from 16 x 16 samples.
float SampledCoverage(const Shape& e, int x, int y) {
    const float j = e.ux * e.vy - e.uy * e.vx;
    int in = 0;
    for (int sy = 0; sy < 16; ++sy)
        for (int sx = 0; sx < 16; ++sx) {
            const float px = float(x) + (float(sx) + 0.5f) / 16 - e.cx;
            const float py = float(y) + (float(sy) + 0.5f) / 16 - e.cy;
            // (cos t, sin t) = J^-1 p, J = [u v].
            const float a = (e.vy * px - e.vx * py) / j, b = (e.ux * py - e.uy * px) / j;
            in += a * a + b * b <= 1.0f;
        }
    return float(in) / 256.0f;
}

struct Error {
    float worst = 0, area = 0;
};

Error CoverageError(const Target& t, const Shape& e) {
    Error err;
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) {
            const float c = t.Coverage(x, y);
            err.worst = std::max(err.worst, std::fabs(c - SampledCoverage(e, x, y)));
            err.area += c;
        }
    return err;
}

const Rgba8 kWhite{255, 255, 255, 255};
}  // namespace

TEST(RasterEllipse, CoverageFollowsTheShapeAsCloselyAsTheDiscs) {
    // Each against the shape sampled finely, as close as a disc of its area at its centre gets
    // to its circle; the coverage ramp (a pixel either side of the rim) adds pi / 12 to any
    // curve's area. Below a pixel across, the ramp's own error grows for either.
    const float r30 = 0.5f, c30 = 0.8660254f;
    struct Case {
        Shape e;
        float slack;
    };
    const Case cases[] = {
        {{20.3f, 20.7f, 6.4f, 0, 0, 6.4f}, 0.015f},  // a circle
        {{20.5f, 20.5f, 6.4f, 0, 0, 6.4f}, 0.015f},  // centred on a pixel corner
        {{20.1f, 19.6f, 9.0f, 0, 0, 5.0f}, 0.015f},  // axis-aligned
        {{20.6f, 20.2f, 5.0f, 0, 0, 11.0f}, 0.015f},
        {{19.7f, 20.4f, 9 * c30, 9 * r30, -4.5f * r30, 4.5f * c30}, 0.015f},  // turned 30 degrees
        {{20.2f, 20.9f, 6.5f, 0, -0.11f, 6.1f}, 0.015f},   // a ball seen at a slant
        {{20.4f, 20.3f, 5.0f, 1.0f, 2.0f, 5.0f}, 0.015f},  // conjugate, not perpendicular
        {{20.8f, 20.1f, 0, 7.0f, 7.5f, 0.4f}, 0.015f},     // turning the other way
        {{20.5f, 20.2f, 1.2f, 0, 0.3f, 0.9f}, 0.04f},      // about a pixel
    };
    for (const Case& c : cases) {
        const Shape& e = c.e;
        const float area = Mathf::PI * std::fabs(e.ux * e.vy - e.uy * e.vx);
        const float r = std::sqrt(area / Mathf::PI);
        Target disc(41, 41), t(41, 41);
        disc.raster.Disc(e.cx, e.cy, r, kWhite);
        t.raster.Ellipse(e.cx, e.cy, e.ux, e.uy, e.vx, e.vy, kWhite);
        const Error err = CoverageError(t, e);
        EXPECT_LE(err.worst, CoverageError(disc, {e.cx, e.cy, r, 0, 0, r}).worst + c.slack)
            << e.ux << "," << e.uy << " " << e.vx << "," << e.vy;
        EXPECT_NEAR(err.area, area + Mathf::PI / 12, 0.005f * area + 0.1f) << e.ux << "," << e.uy;
    }
    // Equal axes draw the disc, give or take a step of coverage on the rim.
    Target disc(41, 41), same(41, 41);
    disc.raster.Disc(20.3f, 20.7f, 6.4f, kWhite);
    same.raster.Ellipse(20.3f, 20.7f, 6.4f, 0, 0, 6.4f, kWhite);
    for (size_t i = 0; i < same.pixels.size(); ++i)
        ASSERT_NEAR(int(same.pixels[i] >> 16 & 255), int(disc.pixels[i] >> 16 & 255), 1) << i;
}

TEST(RasterEllipse, AnyInputStaysInsideTheClip) {
    const float nan = std::numeric_limits<float>::quiet_NaN(),
                inf = std::numeric_limits<float>::infinity();
    struct Case {
        Shape e;
        bool fillsClip;
    };
    const Case cases[] = {
        {{20, 15, 1e6f, 0, 0, 1e6f}, true},         // far bigger than the target
        {{20, 15, 3e5f, 2e5f, -1e5f, 4e5f}, true},  // and turned
        {{20, 15, 1e20f, 0, 0, 1e20f}, false},      // past what is drawn
        {{20, 15, 1e30f, 1e30f, -1e30f, 1e30f}, false},
        {{20, 15, inf, 0, 0, 5}, false},
        {{20, 15, nan, 0, 0, 5}, false},
        {{nan, 15, 5, 0, 0, 5}, false},
        {{20, inf, 5, 0, 0, 5}, false},
        {{20, 15, 0, 0, 0, 0}, false},          // a point
        {{20, 15, 5, 5, 10, 10}, false},        // a line: parallel axes
        {{20, 15, 1e-5f, 0, 0, 1e-5f}, false},  // far below a pixel
        {{20, 15, 300, 0, 0, 2e-3f}, false},    // long and all but flat
        {{20, 15, 300, 0, 0, 0.3f}, false},     // long and thin, across the clip
        {{1e8f, -1e8f, 5, 0, 0, 5}, false},     // far away
        {{3, 2, 6, 0, 0, 7}, false},            // over the clip's corners
        {{37, 27, 6, 1, 0, 7}, false},
        {{38, 10, 4, 0, 0, 4}, false},  // into the guard columns
    };
    const IntRect clip{5, 4, 33, 25};
    for (const Case& c : cases) {
        Target t(40, 30, 48);
        for (int y = 0; y < t.height; ++y)
            for (int x = t.width; x < t.pitch; ++x) t.pixels[size_t(y) * t.pitch + x] = 0x12345678u;
        const std::vector<uint32_t> before = t.pixels;
        t.raster.SetClip(&clip);
        const Shape& e = c.e;
        t.raster.Ellipse(e.cx, e.cy, e.ux, e.uy, e.vx, e.vy, kWhite);
        int inside = 0;
        for (int y = 0; y < t.height; ++y)
            for (int x = 0; x < t.pitch; ++x) {
                const size_t i = size_t(y) * t.pitch + x;
                const bool in = x >= clip.x0 && x < clip.x1 && y >= clip.y0 && y < clip.y1;
                if (!in) {
                    ASSERT_EQ(t.pixels[i], before[i]) << x << "," << y << " " << e.ux;
                }
                inside += in && t.pixels[i] == 0xFFFFFFFFu;
            }
        if (c.fillsClip) {
            EXPECT_EQ(inside, (clip.x1 - clip.x0) * (clip.y1 - clip.y0)) << e.ux;
        }
    }
}

TEST(RasterEllipse, RecordedEllipsesReplayTheSameBytesInAnyBands) {
    // Across the bands of three threads (rows 30, 60, 90), flat, tall, crossing the clip: the
    // bytes drawn directly, recorded and replayed on one and three threads.
    const Shape shapes[] = {
        {20.3f, 31.2f, 6.2f, 0, -0.2f, 5.8f},    {50.6f, 58.4f, 5.5f, 0.3f, 0, 5.2f},
        {30.2f, 95.1f, 9.0f, 2.0f, -1.0f, 6.0f}, {60.5f, 20.0f, 25, 3, 0.2f, 0.8f},
        {80.3f, 52.2f, 1.5f, 0, 0.5f, 12},       {70.7f, 3.4f, 6, 0, 0, 6}};
    const Rgba8 col{40, 200, 90, 170};
    const IntRect clip{0, 6, 90, 120};
    Target direct(90, 120);
    direct.raster.SetClip(&clip);
    for (const Shape& e : shapes) direct.raster.Ellipse(e.cx, e.cy, e.ux, e.uy, e.vx, e.vy, col);
    for (int threads : {1, 3}) {
        auto backend = SoftwareBackend::CreateOffscreen(90, 120, threads);
        backend->Clear(Color::black());
        backend->SetClip(&clip);
        for (const Shape& e : shapes) backend->Ellipse(e.cx, e.cy, e.ux, e.uy, e.vx, e.vy, col);
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(backend->ReadPixels(rgba));
        size_t differ = 0;
        for (int i = 0; i < 90 * 120; ++i) {
            const uint32_t p = direct.pixels[size_t(i)];
            differ += rgba[size_t(i) * 4] != ((p >> 16) & 255) ||
                      rgba[size_t(i) * 4 + 1] != ((p >> 8) & 255) ||
                      rgba[size_t(i) * 4 + 2] != (p & 255);
        }
        EXPECT_EQ(differ, 0u) << threads << " threads";
    }
}
