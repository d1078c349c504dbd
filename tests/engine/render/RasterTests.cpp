// The software rasteriser: shared edges are drawn once, coverage ramps anti-alias edges, discs
// are round, textures map one to one, clips hold, and bad vertices are ignored.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/render/detail/PathBuilder.h"
#include "engine/render/detail/PixelBatch.h"
#include "engine/render/detail/Rasterizer.h"
#include "engine/render/detail/SoftwareBackend.h"

using namespace engine;
using namespace engine::render_detail;

namespace {
struct Target {
    Target(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, 0xFF000000u) {
        raster.SetTarget(pixels.data(), w, h, w);
    }
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    uint32_t Red(int x, int y) const { return (At(x, y) >> 16) & 255; }
    int width, height;
    std::vector<uint32_t> pixels;
    Rasterizer raster;
};

RVertex V(float x, float y, Rgba8 c = {255, 0, 0, 255}, float cov = 1) {
    return {x, y, 0, 0, c, cov, 1};
}
}  // namespace

TEST(Raster, TrianglesSharingAnEdgeBlendItOnce) {
    Target t(40, 40);
    Rgba8 half{255, 0, 0, 128};
    // A translucent square as two triangles, split along an awkward diagonal.
    t.raster.Triangle(V(3.3f, 2.7f, half), V(36.1f, 3.9f, half), V(35.2f, 37.4f, half), nullptr);
    t.raster.Triangle(V(3.3f, 2.7f, half), V(35.2f, 37.4f, half), V(2.6f, 36.8f, half), nullptr);
    for (int y = 6; y < 34; ++y)
        for (int x = 6; x < 33; ++x) ASSERT_EQ(t.Red(x, y), 128u) << x << "," << y;
}

TEST(Raster, CoverageRampSoftensTheEdge) {
    Target t(40, 20);
    // Left edge at x = 10 with a one-pixel ramp around it; full coverage from x = 10.5 on.
    t.raster.Triangle(V(9.5f, 0, {255, 0, 0, 255}, 0), V(30, 0, {255, 0, 0, 255}, 20.5f),
                      V(9.5f, 20, {255, 0, 0, 255}, 0), nullptr);
    t.raster.Triangle(V(30, 0, {255, 0, 0, 255}, 20.5f), V(30, 20, {255, 0, 0, 255}, 20.5f),
                      V(9.5f, 20, {255, 0, 0, 255}, 0), nullptr);
    EXPECT_EQ(t.Red(5, 10), 0u);
    EXPECT_NEAR(static_cast<int>(t.Red(9, 10)), 0, 2);     // centre at 9.5: on the ramp's foot
    EXPECT_NEAR(static_cast<int>(t.Red(10, 10)), 255, 2);  // centre at 10.5: fully in
    EXPECT_EQ(t.Red(20, 10), 255u);
    // Half way up the ramp: half covered.
    Target h(20, 4);
    h.raster.Triangle(V(0, 0, {255, 0, 0, 255}, -0.5f), V(20, 0, {255, 0, 0, 255}, -0.5f + 20),
                      V(0, 4, {255, 0, 0, 255}, -0.5f), nullptr);
    EXPECT_NEAR(static_cast<int>(h.Red(1, 0)), 255 / 2 + 64, 70);
}

TEST(Raster, DiscIsRoundWithSoftRim) {
    Target t(41, 41);
    t.raster.Disc(20.5f, 20.5f, 10, {255, 0, 0, 255});
    EXPECT_EQ(t.Red(20, 20), 255u);
    EXPECT_EQ(t.Red(20, 12), 255u);
    EXPECT_EQ(t.Red(20, 5), 0u);
    EXPECT_EQ(t.Red(28, 28), 0u);  // 10.6 from the centre, past the rim
    uint32_t rim = t.Red(20, 10);  // the pixel the rim crosses
    EXPECT_GT(rim, 60u);
    EXPECT_LT(rim, 200u);
}

TEST(Raster, TextureMapsOneToOneAndTints) {
    auto img = std::make_shared<Image>(4, 4);
    for (int i = 0; i < 16; ++i) img->pixels[i] = (i % 2) ? 0xFFFFFFFFu : 0xFF000000u;
    Target t(8, 8);
    RVertex a{2, 2, 0, 0, {255, 255, 255, 255}, 1, 1}, b{6, 2, 1, 0, {255, 255, 255, 255}, 1, 1};
    RVertex c{6, 6, 1, 1, {255, 255, 255, 255}, 1, 1}, d{2, 6, 0, 1, {255, 255, 255, 255}, 1, 1};
    t.raster.Triangle(a, b, c, img.get());
    t.raster.Triangle(a, c, d, img.get());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(t.At(2 + x, 2 + y), img->pixels[y * 4 + x]) << x << "," << y;
    // Tinted green, white texels come out green.
    for (RVertex* v : {&a, &b, &c, &d}) v->color = {0, 255, 0, 255};
    t.raster.Triangle(a, b, c, img.get());
    t.raster.Triangle(a, c, d, img.get());
    EXPECT_EQ(t.At(3, 2), 0xFF00FF00u);
}

TEST(Raster, ClipHoldsAndBadVerticesAreIgnored) {
    Target t(20, 20);
    IntRect clip{5, 5, 10, 10};
    t.raster.SetClip(&clip);
    t.raster.Triangle(V(-100, -100), V(300, -100), V(-100, 300), nullptr);
    EXPECT_EQ(t.Red(7, 7), 255u);
    EXPECT_EQ(t.Red(3, 7), 0u);
    EXPECT_EQ(t.Red(12, 7), 0u);
    t.raster.SetClip(nullptr);
    const float nan = std::numeric_limits<float>::quiet_NaN(),
                inf = std::numeric_limits<float>::infinity();
    t.raster.Triangle(V(nan, 0), V(10, 0), V(0, 10), nullptr);
    t.raster.Triangle(V(0, 0), V(inf, 0), V(0, 10), nullptr);
    t.raster.Triangle(V(0, 0), V(1e30f, 1e30f), V(-1e30f, 1e30f), nullptr);
    t.raster.Disc(nan, 3, 5, {255, 0, 0, 255});
    EXPECT_EQ(t.Red(1, 1), 0u);
}

TEST(Raster, TranslucentShapesHaveNoSeamsBetweenInsideAndEdge) {
    // A see-through octagon and ring: every pixel well inside is blended exactly once.
    auto backend = SoftwareBackend::CreateOffscreen(100, 100, 1);
    PathBuilder paths(*backend);
    backend->Clear(Color::black());
    Loop octagon, outer, inner;
    AppendCircle(octagon, {30.3f, 30.7f}, 25, 8);
    paths.Fill(octagon, nullptr, {255, 0, 0, 128});
    AppendCircle(outer, {70, 70}, 25, 48);
    AppendCircle(inner, {70, 70}, 15, 48);
    paths.FillBand(outer, inner, nullptr, nullptr, {0, 255, 0, 128}, true);
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(backend->ReadPixels(rgba));
    auto channel = [&](int x, int y, int c) {
        return static_cast<int>(rgba[(static_cast<size_t>(y) * 100 + x) * 4 + c]);
    };
    // Distance inside the octagon's nearest edge (negative outside).
    auto inside = [](Vector2 p) {
        float d = 1e9f;
        for (int k = 0; k < 8; ++k) {
            float a = (k + 0.5f) * Mathf::PI / 4;  // edge normals sit between the corners
            d = std::min(d,
                         25 * std::cos(Mathf::PI / 8) -
                             Vector2::Dot(p - Vector2{30.3f, 30.7f}, {std::cos(a), std::sin(a)}));
        }
        return d;
    };
    int seamPixels = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            const Vector2 c{x + 0.5f, y + 0.5f};
            // Never blended twice, anywhere (edges included); full strength once inside.
            ASSERT_LE(channel(x, y, 0), 128) << x << "," << y;
            ASSERT_LE(channel(x, y, 1), 128) << x << "," << y;
            float d = inside(c);
            if (d > 0.7f) {
                ASSERT_EQ(channel(x, y, 0), 128) << x << "," << y;
            }
            if (d > 0.1f && d < 0.7f) {
                // The edge band where the inside meets its fringe: partly to fully covered,
                // never a hole.
                ASSERT_GE(channel(x, y, 0), 64) << x << "," << y;
                ++seamPixels;
            }
            float r = Vector2::Distance(c, {70, 70});
            if (r > 15.7f && r < 24.3f) {
                ASSERT_EQ(channel(x, y, 1), 128) << x << "," << y;
            }
            if (r < 14.0f) {
                ASSERT_EQ(channel(x, y, 1), 0) << x << "," << y;
            }
        }
    EXPECT_GT(seamPixels, 20);  // the check above did cover the seam
}

// Spans reaching the target's right edge have no room for a four-pixel step past their end;
// they must come out as the same spans do further from the edge.
TEST(Raster, SpansEndingAtTheRightEdgeMatchSpansInside) {
    // Texels up to the image's last column, where a row's four-wide step would read past it.
    auto img = std::make_shared<Image>(5, 3);
    for (size_t i = 0; i < img->pixels.size(); ++i)
        img->pixels[i] = PackArgb(200, 200 - 40 * (i % 5), 30 * (i / 5), 20 * (i % 5));
    for (int width = 13; width <= 16; ++width) {
        Target edge(width, 14), inside(width + 9, 14);
        const float right = static_cast<float>(width);
        for (Target* t : {&edge, &inside}) {
            const RVertex quad[4] = {{right - 6.6f, 0.4f, 0, 0, {255, 255, 255, 255}, 1, 1},
                                     {right, 0.4f, 1, 0, {255, 255, 255, 255}, 1, 1},
                                     {right, 13.2f, 1, 1, {255, 180, 255, 255}, 1, 1},
                                     {right - 6.6f, 13.2f, 0, 1, {255, 180, 255, 255}, 1, 1}};
            t->raster.Triangle(quad[0], quad[1], quad[2], img.get());
            t->raster.Triangle(quad[0], quad[2], quad[3], img.get());
            // A fringe's sliver: flat, one ramp.
            t->raster.Triangle(V(right - 5.2f, 11.1f, {20, 20, 255, 230}, 1),
                               V(right + 0.4f, 12.6f, {20, 20, 255, 230}, 0),
                               V(right - 5.3f, 12.2f, {20, 20, 255, 230}, 0), nullptr);
            // A trail-like quad: colour fading along it, both long sides ramped.
            const RVertex band[4] = {{right - 9.3f, 1.2f, 0, 0, {255, 200, 40, 250}, 0, 6},
                                     {right, 2.1f, 0, 0, {40, 120, 255, 60}, 0, 6},
                                     {right, 8.4f, 0, 0, {40, 120, 255, 60}, 6, 0},
                                     {right - 9.1f, 7.6f, 0, 0, {255, 200, 40, 250}, 6, 0}};
            t->raster.ConvexFill(band, 4);
            t->raster.Triangle(V(right - 7.5f, 8.2f, {0, 255, 90, 200}, 0),
                               V(right, 9.0f, {255, 0, 90, 120}, 5),
                               V(right - 2.4f, 13.6f, {90, 90, 255, 255}, 2), nullptr);
            t->raster.Disc(right - 3.6f, 5.3f, 3.3f, {250, 250, 250, 255});
        }
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(edge.At(x, y), inside.At(x, y)) << width << ": " << x << "," << y;
    }
}

#if defined(__GNUC__) || defined(__clang__)
// The span loops blend four pixels at once; the picture must not change by a single byte.
TEST(Raster, FourPixelBlendsGiveTheBytesOfOnePixelBlends) {
    uint32_t seed = 12345u;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed;
    };
    // Premultiplied pixels: each colour channel at most the alpha, the extremes included.
    auto pixel = [&] {
        const uint32_t pick = next() % 8;
        const uint32_t a = pick == 0 ? 0 : pick == 1 ? 255 : next() >> 24;
        auto ch = [&] { return a == 0 ? 0 : (next() >> 8) % (a + 1); };
        return PackArgb(a, ch(), ch(), ch());
    };
    for (int round = 0; round < 20000; ++round) {
        uint32_t dst[4], src[4], k[4];
        for (int j = 0; j < 4; ++j) {
            dst[j] = next() | 0xFF000000u;  // an opaque framebuffer
            if (j == 3) dst[j] = pixel();   // and a see-through one
            src[j] = pixel();
            k[j] = next() % 3 == 0 ? 255u : next() % 256;
        }
        // Coverage runs as rows hold them (16.16, from -64 to 4000), near the edges often.
        I32x4 cov, cov2;
        for (int j = 0; j < 4; ++j) {
            auto c = [&] {
                const int32_t wide = static_cast<int32_t>(next() % (4064u << 16)) - (64 << 16);
                return next() % 2 ? wide : static_cast<int32_t>(next() % (300u << 8)) - 2000;
            };
            cov[j] = c(), cov2[j] = c();
        }
        const U32x4 blended = BlendOver4(Load4(dst), Load4(src));
        const U32x4 scaled = ScalePixel4(Load4(src), Load4(k));
        const U32x4 covered = BlendScaled4(Load4(dst), Load4(src), Load4(k) * 0x10001u);
        const U32x4 coverage = CoverageHalves4(cov, cov2), single = CoverageHalves4(cov);
        for (int j = 0; j < 4; ++j) {
            ASSERT_EQ(blended[j], BlendOver(dst[j], src[j])) << std::hex << dst[j] << " " << src[j];
            ASSERT_EQ(scaled[j], k[j] < 255 ? ScalePixel(src[j], k[j]) : src[j])
                << std::hex << src[j] << " k " << std::dec << k[j];
            ASSERT_EQ(covered[j], BlendOver(dst[j], scaled[j]));
            const int32_t byte = std::clamp(std::min(cov[j], cov2[j]) >> 8, 0, 255);
            ASSERT_EQ(coverage[j], static_cast<uint32_t>(byte) * 0x10001u)
                << cov[j] << " " << cov2[j];
            ASSERT_EQ(single[j], CoverageByte4(cov)[j] * 0x10001u) << cov[j];
        }
    }
}
#endif

TEST(Raster, RecordedFringesDrawTheTrianglesTheyStandFor) {
    // Rings long enough to be replayed in several pieces, one open, the others closed at
    // heights that put their edges across the bands of three threads, one crossing the clip:
    // the same bytes as their triangles drawn as such.
    auto ring = [](Vector2 c, float r, int n, float cov, Rgba8 col) {
        std::vector<RVertex> out;
        for (int i = 0; i < n; ++i) {
            const float a = 2 * Mathf::PI * static_cast<float>(i) / static_cast<float>(n);
            out.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a), 0, 0, col, cov, 1});
        }
        return out;
    };
    const Rgba8 col{40, 200, 90, 150};
    for (int threads : {1, 3}) {
        auto recorded = SoftwareBackend::CreateOffscreen(90, 120, threads);
        auto plain = SoftwareBackend::CreateOffscreen(90, 120, threads);
        const IntRect clip{0, 6, 90, 120};
        for (auto* b : {recorded.get(), plain.get()}) {
            b->Clear(Color::black());
            b->SetClip(&clip);
        }
        // Bands are 32 rows: tops and bottoms just across 30, 60 and 90.
        const Vector2 centres[] = {{45, 60},    {10, 36.3f}, {30, 66.5f}, {50, 96.7f},
                                   {70, 22.8f}, {20, 52.9f}, {80, 82.8f}, {60, 4}};
        for (const Vector2 c : centres) {
            const bool closed = c.x != 45;
            const float r = closed ? 5 : 30;
            auto in = ring(c, r, 41, 1, col), out = ring(c, r + 2, 41, 0, col);
            // The open one shaded along its length: rings of one colour take a shorter way.
            for (size_t i = 0; !closed && i < in.size(); ++i)
                in[i].color.r = out[i].color.r = static_cast<uint8_t>(40 + 5 * i);
            recorded->Fringe(in.data(), out.data(), in.size(), closed);
            std::vector<RVertex> tris;
            const size_t n = in.size(), edges = closed ? n : n - 1;
            for (size_t i = 0; i < edges; ++i) {
                const size_t j = (i + 1) % n;
                tris.insert(tris.end(), {in[i], out[i], out[j], in[i], out[j], in[j]});
            }
            plain->Triangles(tris.data(), tris.size(), nullptr);
        }
        std::vector<uint8_t> a, b;
        ASSERT_TRUE(recorded->ReadPixels(a));
        ASSERT_TRUE(plain->ReadPixels(b));
        size_t drawn = 0, differ = 0;
        for (size_t i = 1; i < a.size(); i += 4) drawn += a[i] > 0;
        for (size_t i = 0; i < a.size(); ++i) differ += a[i] != b[i];
        EXPECT_GT(drawn, 500u);
        EXPECT_EQ(differ, 0u) << threads << " threads";
        EXPECT_EQ(recorded->stats().triangles, plain->stats().triangles);
    }
}

namespace {
// Draws as `target` does, but convex fills with their fringe as the two draws they stand for.
class TwoDrawFills final : public RenderBackend {
public:
    explicit TwoDrawFills(RenderBackend& target) : m_target(target) {}
    int width() const override { return m_target.width(); }
    int height() const override { return m_target.height(); }
    bool perPixelCoverage() const override { return true; }
    void Clear(Color color) override { m_target.Clear(color); }
    void SetClip(const IntRect* clip) override { m_target.SetClip(clip); }
    void Triangles(const RVertex* vertices, size_t count, const ImagePtr& texture) override {
        m_target.Triangles(vertices, count, texture);
    }
    void Disc(float cx, float cy, float radius, Rgba8 color) override {
        m_target.Disc(cx, cy, radius, color);
    }
    void ConvexFill(const RVertex* points, size_t count) override {
        m_target.ConvexFill(points, count);
    }
    void Fringe(const RVertex* inner, const RVertex* outer, size_t n, bool closed) override {
        m_target.Fringe(inner, outer, n, closed);
    }
    bool ReadPixels(std::vector<uint8_t>& rgba) override { return m_target.ReadPixels(rgba); }
    BackendStats stats() const override { return m_target.stats(); }

private:
    RenderBackend& m_target;
};
}  // namespace

TEST(Raster, FringedConvexFillsLookLikeTheirInsideAndFringe) {
    // Shapes the game fills: balls seen at a slant, rounded panels, slivers, sharp and tiny
    // corners, see-through or not, of one colour or shaded top to bottom, across the clip, the
    // target's right edge and the bands of three threads. Coverage from the edges' ramps in one
    // walk may round a byte differently from the fringe triangles' runs, and a shaded fringe
    // takes the inside's colour plane at its pixels where the triangles held each point's
    // colour over half a pixel: a step or, on a steep shade, three, and only at the edges.
    struct Shape {
        Loop loop;
        Rgba8 color;
        bool shaded = false;
    };
    auto stretched = [](Vector2 c, float rx, float ry, int n, float turn) {
        Loop l;
        for (int i = 0; i < n; ++i) {
            const float a = turn + 2 * Mathf::PI * static_cast<float>(i) / static_cast<float>(n);
            l.push_back({c.x + rx * std::cos(a), c.y + ry * std::sin(a)});
        }
        return l;
    };
    std::vector<Shape> shapes = {
        {stretched({8.3f, 4.6f}, 6.2f, 5.1f, 16, 0.1f), {250, 200, 40, 255}},
        {stretched({30.8f, 31.2f}, 9.0f, 11.5f, 19, 0.3f), {40, 90, 250, 140}},
        {stretched({97.4f, 50.1f}, 5.5f, 4.0f, 13, 0.0f), {250, 250, 250, 255}},
        {stretched({60.2f, 64.7f}, 0.4f, 0.3f, 8, 0.0f), {255, 0, 0, 200}},
        {{{4.2f, 40.3f}, {40.7f, 44.9f}, {5.1f, 47.6f}}, {90, 250, 90, 190}},
        {{{50.1f, 3.2f}, {51.6f, 3.4f}, {53.3f, 28.6f}, {51.8f, 28.7f}}, {255, 255, 0, 255}},
        {stretched({70.5f, 93.3f}, 26.0f, 3.1f, 24, 0.05f), {200, 60, 200, 230}}};
    shapes.push_back({{}, {30, 30, 30, 120}});
    AppendRoundedRect(shapes.back().loop, {60.5f, 30.4f}, {50.3f, 22.7f}, 6.4f, 8);
    shapes.push_back({{}, {10, 220, 220, 255}});
    AppendRect(shapes.back().loop, {80.2f, 70.6f}, {30.5f, 0.8f});
    shapes.push_back({{}, {240, 90, 60, 255}, true});
    AppendRoundedRect(shapes.back().loop, {27.6f, 80.3f}, {40.2f, 30.9f}, 7.5f, 6);
    shapes.push_back({stretched({85.1f, 15.2f}, 13.0f, 9.3f, 28, 0.2f), {60, 240, 120, 170}, true});
    for (int threads : {1, 3}) {
        auto one = SoftwareBackend::CreateOffscreen(100, 110, threads);
        auto two = SoftwareBackend::CreateOffscreen(100, 110, threads);
        TwoDrawFills twoDraws(*two);
        PathBuilder fast(*one), slow(twoDraws);
        const IntRect clip{3, 2, 100, 108};
        for (auto* b : {one.get(), two.get()}) {
            b->Clear(Color{0.1f, 0.2f, 0.3f, 1});
            b->SetClip(&clip);
        }
        for (const Shape& s : shapes) {
            // Linear top to bottom, as the gradient shader shades.
            float top = s.loop[0].y, bottom = top;
            for (const Vector2& p : s.loop)
                top = std::min(top, p.y), bottom = std::max(bottom, p.y);
            std::vector<Rgba8> colors;
            for (const Vector2& p : s.loop) {
                const float k = (p.y - top) / (bottom - top);
                colors.push_back({s.color.r, static_cast<uint8_t>(s.color.g * k),
                                  static_cast<uint8_t>(255 - 200 * k), s.color.a});
            }
            const Rgba8* shades = s.shaded ? colors.data() : nullptr;
            fast.Fill(s.loop, shades, s.color);
            slow.Fill(s.loop, shades, s.color);
        }
        std::vector<uint8_t> a, b;
        ASSERT_TRUE(one->ReadPixels(a));
        ASSERT_TRUE(two->ReadPixels(b));
        int changed = 0, largest = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            const int d = std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i]));
            changed += d > 0;
            largest = std::max(largest, d);
        }
        EXPECT_LE(largest, 3) << threads << " threads";
        EXPECT_LE(changed, 300) << threads << " threads";
    }
}

TEST(Raster, APointGivenTwiceLeavesNoSeamOnTheEdge) {
    // Outlines joined from arcs repeat their joints; the edge between the two copies has no
    // direction, and must neither pull the inside in nor push the fringe out at that corner.
    for (int twice : {0, 5, 23}) {
        auto backend = SoftwareBackend::CreateOffscreen(48, 48, 1);
        PathBuilder paths(*backend);
        backend->Clear(Color::black());
        const Vector2 c{20.3f, 21.6f};
        Loop circle;
        AppendCircle(circle, c, 12, 24);
        circle.insert(circle.begin() + twice, circle[twice]);
        paths.Fill(circle, nullptr, {255, 255, 255, 255});
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(backend->ReadPixels(rgba));
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) {
                const float d = Vector2::Distance({x + 0.5f, y + 0.5f}, c);
                const int red = rgba[(static_cast<size_t>(y) * 48 + x) * 4];
                if (d > 12.6f) {
                    ASSERT_EQ(red, 0) << twice << ": " << x << "," << y;
                }
                if (d < 11.3f) {
                    ASSERT_EQ(red, 255) << twice << ": " << x << "," << y;
                }
            }
    }
}

TEST(Raster, TexturedQuadsDrawnAsOneLookLikeTheirTwoTriangles) {
    // Text, icons and flags come as the two triangles of a quad. Upright ones are walked as
    // one, which may round a texel coordinate differently (a step in a few pixels), never more;
    // the others (turned, trapezoids, stretched past their texels' centres) keep their
    // triangles' bytes.
    auto img = std::make_shared<Image>(7, 5);
    for (size_t i = 0; i < img->pixels.size(); ++i)
        img->pixels[i] = i % 3 ? PackArgb(230, 200 - 20 * (i % 7), 40 * (i / 7), 90) : 0;
    struct Quad {
        Vector2 p[4];
        Rgba8 tint;
    };
    const Quad quads[] = {
        {{{2, 3}, {9, 3}, {9, 8}, {2, 8}}, {255, 255, 255, 255}},  // one texel a pixel
        {{{12, 2.6f}, {15.4f, 2.6f}, {15.4f, 13.1f}, {12, 13.1f}}, {90, 255, 140, 200}},
        {{{26, 28.4f}, {33, 28.4f}, {33, 35.2f}, {26, 35.2f}}, {255, 90, 255, 160}},  // clipped
        {{{17.3f, 2.6f}, {32.9f, 2.6f}, {32.9f, 13.1f}, {17.3f, 13.1f}}, {255, 255, 255, 255}},
        {{{5.2f, 14.1f}, {17.8f, 17.3f}, {14.6f, 29.9f}, {2.0f, 26.7f}}, {255, 255, 255, 255}},
        {{{22.4f, 18.2f}, {31.6f, 18.2f}, {33.0f, 27.5f}, {19.0f, 27.5f}}, {255, 255, 255, 255}}};
    const Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    Target one(36, 36), two(36, 36);
    const IntRect clip{0, 1, 36, 34};
    one.raster.SetClip(&clip);
    two.raster.SetClip(&clip);
    for (const Quad& q : quads) {
        RVertex v[4];
        for (int k = 0; k < 4; ++k) v[k] = {q.p[k].x, q.p[k].y, uv[k].x, uv[k].y, q.tint, 1, 1};
        const RVertex fan[6] = {v[0], v[1], v[2], v[0], v[2], v[3]};
        one.raster.Triangles(fan, 6, img.get());
        two.raster.Triangle(v[0], v[1], v[2], img.get());
        two.raster.Triangle(v[0], v[2], v[3], img.get());
        int changed = 0, largest = 0;
        for (size_t i = 0; i < one.pixels.size(); ++i)
            for (int s = 0; s < 32; s += 8) {
                const int d = std::abs(static_cast<int>((one.pixels[i] >> s) & 255) -
                                       static_cast<int>((two.pixels[i] >> s) & 255));
                changed += d > 0;
                largest = std::max(largest, d);
            }
        EXPECT_LE(largest, 1) << q.p[0].x;
        EXPECT_LE(changed, 12) << q.p[0].x;
        one.pixels = two.pixels;  // each quad against its own triangles
    }
}
