// Bands: the rasteriser's own walker paints what the quads and triangles they stand for paint,
// to a few steps per channel, inside any clip and at the target's edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "engine/core/Random.h"
#include "engine/render/detail/Rasterizer.h"
#include "engine/render/detail/WidePixels.h"

using namespace engine;
using namespace engine::render_detail;

namespace {
struct Canvas {
    Canvas(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h) {
        // A busy background, so blending shows; its channels keep off 0 and 255, where the
        // quads' own blend wraps round when a colour plane runs past its alpha (the band
        // saturates there instead).
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = 0xFF303030u | static_cast<uint32_t>(i * 2654435761u & 0x7F7F7Fu);
        raster.SetTarget(pixels.data(), w, h, w);
    }
    int width, height;
    std::vector<uint32_t> pixels;
    Rasterizer raster;
};

// The quads through ConvexFill and the bent ones as triangles after them.
void Reference(Rasterizer& r, const std::vector<RVertex>& outer, const std::vector<RVertex>& inner,
               bool closed) {
    const size_t n = outer.size(), segments = closed ? n : n - 1;
    std::vector<RVertex> tris;
    for (size_t i = 0; i < segments; ++i) {
        const size_t j = (i + 1) % n;
        const RVertex q[4] = {outer[i], outer[j], inner[j], inner[i]};
        if (Rasterizer::ConvexQuad(q[0], q[1], q[2], q[3]))
            r.ConvexFill(q, 4);
        else
            tris.insert(tris.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
    }
    r.Triangles(tris.data(), tris.size(), nullptr);
}

// A band along `line` as FillBand makes it: half widths per point, both sides half a pixel
// further out, ramps 0 there.
void MakeBand(const std::vector<Vector2>& line, const std::vector<float>& half,
              const std::vector<Rgba8>& colours, std::vector<RVertex>& outer,
              std::vector<RVertex>& inner) {
    const size_t n = line.size();
    outer.clear();
    inner.clear();
    for (size_t i = 0; i < n; ++i) {
        const Vector2 a = line[i == 0 ? 0 : i - 1], b = line[i + 1 < n ? i + 1 : i];
        const Vector2 d = (b - a).normalized(), u{-d.y, d.x};
        const float r = 2 * half[i] + 1;
        const Vector2 o = line[i] + u * (half[i] + 0.5f), in = line[i] - u * (half[i] + 0.5f);
        outer.push_back({o.x, o.y, 0, 0, colours[i], 0, r});
        inner.push_back({in.x, in.y, 0, 0, colours[i], r, 0});
    }
}

int Channel(uint32_t p, int c) {
    return static_cast<int>((p >> (8 * c)) & 255u);
}
}  // namespace

TEST(RasterBand, PaintsWhatItsQuadsPaint) {
    Random rnd(17);
    struct Case {
        const char* what;
        int width, height;
        IntRect clip;  // empty: the whole target
        float minHalf, maxHalf, length;
        bool closed;
    };
    const Case cases[] = {
        {"trails", 120, 90, {}, 0.0f, 6.0f, 40.0f, false},
        {"thick bands with long rows", 160, 60, {}, 4.0f, 12.0f, 150.0f, false},
        {"across the target's edges", 37, 29, {}, 1.0f, 5.0f, 60.0f, false},
        {"inside a clip", 80, 80, {13, 21, 59, 47}, 0.5f, 7.0f, 70.0f, true},
    };
    for (const Case& c : cases) {
        for (int band = 0; band < 40; ++band) {
            const size_t n = static_cast<size_t>(rnd.Range(2, 8));
            std::vector<Vector2> line;
            std::vector<float> half;
            std::vector<Rgba8> colours;
            Vector2 p{rnd.Range(-10.0f, c.width + 10.0f), rnd.Range(-10.0f, c.height + 10.0f)};
            Vector2 dir = rnd.onUnitCircle();
            // A tint fading out along the band, as trails are, or one colour, as outlines are.
            const Rgba8 tint{
                static_cast<uint8_t>(rnd.Range(0, 256)), static_cast<uint8_t>(rnd.Range(0, 256)),
                static_cast<uint8_t>(rnd.Range(0, 256)), static_cast<uint8_t>(rnd.Range(0, 256))};
            const bool fades = band % 4 != 0;
            for (size_t i = 0; i < n; ++i) {
                line.push_back(p);
                half.push_back(rnd.Range(c.minHalf, c.maxHalf));
                Rgba8 colour = tint;
                if (fades) colour.a = static_cast<uint8_t>(tint.a * (n - 1 - i) / (n - 1));
                colours.push_back(colour);
                // Mostly straight on, sometimes a sharp turn (bent quads).
                if (rnd.value() < 0.3f) dir = rnd.onUnitCircle();
                p = p + dir * (c.length / static_cast<float>(n) * rnd.Range(0.3f, 1.5f));
            }
            std::vector<RVertex> outer, inner;
            MakeBand(line, half, colours, outer, inner);
            Canvas mine(c.width, c.height), theirs(c.width, c.height);
            if (!c.clip.empty()) {
                mine.raster.SetClip(&c.clip);
                theirs.raster.SetClip(&c.clip);
            }
            mine.raster.Band(outer.data(), inner.data(), n, c.closed);
            Reference(theirs.raster, outer, inner, c.closed);
            int worst = 0;
            for (size_t i = 0; i < mine.pixels.size(); ++i)
                for (int ch = 0; ch < 4; ++ch)
                    worst = std::max(worst, std::abs(Channel(mine.pixels[i], ch) -
                                                     Channel(theirs.pixels[i], ch)));
            ASSERT_LE(worst, 3) << c.what << ", band " << band;
        }
    }
}

// Where the processor has AVX2 the rows go eight pixels a group; the four-pixel rows every
// other processor takes must give the same bytes, odd row lengths and clipped tails included.
TEST(RasterBand, EightPixelGroupsPaintTheBytesOfFour) {
    Random rnd(29);
    const IntRect clip{3, 2, 94, 57};
    for (int band = 0; band < 60; ++band) {
        const size_t n = static_cast<size_t>(rnd.Range(2, 6));
        std::vector<Vector2> line;
        std::vector<float> half;
        std::vector<Rgba8> colours;
        Vector2 p{rnd.Range(-5.0f, 105.0f), rnd.Range(-5.0f, 65.0f)};
        for (size_t i = 0; i < n; ++i) {
            line.push_back(p);
            half.push_back(rnd.Range(0.0f, 14.0f));
            colours.push_back(
                {static_cast<uint8_t>(rnd.Range(0, 256)), static_cast<uint8_t>(rnd.Range(0, 256)),
                 static_cast<uint8_t>(rnd.Range(0, 256)), static_cast<uint8_t>(rnd.Range(0, 256))});
            p = p + rnd.onUnitCircle() * rnd.Range(5.0f, 60.0f);
        }
        std::vector<RVertex> outer, inner;
        MakeBand(line, half, colours, outer, inner);
        Canvas wide(100, 60), narrow(100, 60);
        if (band % 2) {
            wide.raster.SetClip(&clip);
            narrow.raster.SetClip(&clip);
        }
        AllowWidePixels(true);
        wide.raster.Band(outer.data(), inner.data(), n, band % 3 == 0);
        AllowWidePixels(false);
        narrow.raster.Band(outer.data(), inner.data(), n, band % 3 == 0);
        AllowWidePixels(true);
        ASSERT_EQ(wide.pixels, narrow.pixels) << "band " << band;
    }
}

TEST(RasterBand, SkipsSegmentsWithBadPointsAndDrawsTheRest) {
    const float nan = std::numeric_limits<float>::quiet_NaN(),
                inf = std::numeric_limits<float>::infinity();
    std::vector<RVertex> outer, inner;
    MakeBand({{5, 5}, {20, 5}, {35, 5}, {50, 5}, {65, 5}}, {3, 3, 3, 3, 3},
             std::vector<Rgba8>(5, Rgba8{255, 0, 0, 255}), outer, inner);
    outer[2].x = nan;
    inner[3].cov = inf;
    Canvas mine(70, 12), theirs(70, 12);
    mine.raster.Band(outer.data(), inner.data(), outer.size(), false);
    Reference(theirs.raster, outer, inner, false);
    EXPECT_EQ(mine.pixels, theirs.pixels);
    EXPECT_EQ(Channel(mine.pixels[5 * 70 + 10], 2), 255);  // the first segment is there
}
