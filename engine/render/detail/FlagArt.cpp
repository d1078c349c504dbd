// Flags from their table designs, painted in pixel space: x from the width, y and sizes from
// the height, so circles stay round when a flag is stretched.
#include <cmath>

#include "engine/render/detail/SpriteArt.h"

namespace engine::render_detail {

namespace {

// At scales each axis by its own side, so the table point (0.5, 0.5) on a 300 by 200 canvas lands
// on pixel (150, 100).
struct FlagSpace {
    float w, h;
    Vector2 At(float fx, float fy) const { return {fx * w, fy * h}; }
};

// Each stripe is painted from its start to the far edge and the next one covers the excess, so the
// order of colours matters. A colour without a weight counts as 1: weights {1, 2, 1} add up to 4
// and the stripes start at 0, 0.25 and 0.75. Reads colors[0], so the list must not be empty.
void Stripes(const FlagDesign& f, VectorCanvas& c, const FlagSpace& s) {
    const size_t n = f.colors.size();
    float total = 0;
    for (size_t i = 0; i < n; ++i) total += i < f.weights.size() ? f.weights[i] : 1.0f;
    // The first colour fills everything, so seams between stripes never show the background.
    c.Box({0, 0}, {s.w, s.h}, 0, f.colors[0]);
    float at = 0;
    for (size_t i = 0; i < n; ++i) {
        float span = (i < f.weights.size() ? f.weights[i] : 1.0f) / total;
        if (i > 0) {
            if (f.vertical) {
                c.Box({at * s.w, 0}, {s.w, s.h}, 0, f.colors[i]);
            } else {
                c.Box({0, at * s.h}, {s.w, s.h}, 0, f.colors[i]);
            }
        }
        at += span;
    }
}

// Paints back to front inside the box lo..hi: navy, white then red diagonals, white then red
// cross. Widths come from the box height, not the canvas, so the same code serves a corner panel
// and a whole flag.
void UnionJack(VectorCanvas& c, Vector2 lo, Vector2 hi) {
    const Color navy = Color::FromBytes(0x01, 0x21, 0x69), red = Color::FromBytes(0xC8, 0x10, 0x2E);
    const Color white = Color::white();
    const float h = hi.y - lo.y;
    // The larger of two signed distances is the overlap of the shapes, which cuts the thick
    // diagonals off at the box edge.
    auto clip = [lo, hi](float d, Vector2 p) { return std::max(d, sdf::Box(p, lo, hi)); };
    c.Box(lo, hi, 0, navy);
    Vector2 tr{hi.x, lo.y}, bl{lo.x, hi.y};
    c.Paint(lo, hi, white, [&](Vector2 p) {
        return clip(std::min(sdf::Segment(p, lo, hi, h * 0.2f), sdf::Segment(p, tr, bl, h * 0.2f)),
                    p);
    });
    c.Paint(lo, hi, red, [&](Vector2 p) {
        return clip(
            std::min(sdf::Segment(p, lo, hi, h * 0.067f), sdf::Segment(p, tr, bl, h * 0.067f)), p);
    });
    Vector2 mid = (lo + hi) * 0.5f;
    auto crossSdf = [&](Vector2 p, float half) {
        return std::min(sdf::Box(p, {lo.x, mid.y - half}, {hi.x, mid.y + half}),
                        sdf::Box(p, {mid.x - half, lo.y}, {mid.x + half, hi.y}));
    };
    // `half` is half a bar's width: in a box 60 high the white bars are 20 wide and the red ones
    // 12, leaving 4 of white on each side.
    c.Paint(lo, hi, white, [&](Vector2 p) { return crossSdf(p, h / 6.0f); });
    c.Paint(lo, hi, red, [&](Vector2 p) { return crossSdf(p, h / 10.0f); });
}

// What x, y and w mean depends on the type. Rect and UnionJack take (x, y) as their top left
// corner; Saltire, Triangle, Diagonal and Polygon ignore it; the rest centre on it. For Ring,
// Cross, Saltire and Diagonal w is a share of the height, elsewhere of the width.
void Emblem(const FlagEmblem& e, VectorCanvas& c, const FlagSpace& s) {
    using T = FlagEmblem::Type;
    const Vector2 ctr = s.At(e.x, e.y);
    const float r = e.r * s.h;
    switch (e.type) {
        case T::Circle:
            c.Circle(ctr, r, e.color);
            break;
        case T::Ring:
            c.Ring(ctr, r, e.w * s.h, e.color);
            break;
        case T::Star:
            c.Polygon(sdf::StarPoints(ctr, r, r * e.inner, e.points, e.rotation), e.color);
            break;
        case T::Cross: {
            float half = e.w * s.h * 0.5f;
            c.Box({0, ctr.y - half}, {s.w, ctr.y + half}, 0, e.color);
            c.Box({ctr.x - half, 0}, {ctr.x + half, s.h}, 0, e.color);
            break;
        }
        case T::Saltire:
            c.Line({0, 0}, {s.w, s.h}, e.w * s.h, e.color);
            c.Line({s.w, 0}, {0, s.h}, e.w * s.h, e.color);
            break;
        case T::Triangle: {
            // A height outside 0..1 means the full side. With h = 0.5 on a flag 200 high, hh is 50
            // and the base runs from y 50 to 150.
            float hh = (e.h > 0 && e.h < 1 ? e.h : 1.0f) * s.h * 0.5f;
            c.Polygon({{0, s.h * 0.5f - hh}, {e.w * s.w, s.h * 0.5f}, {0, s.h * 0.5f + hh}},
                      e.color);
            break;
        }
        case T::Rect:
            c.Box(s.At(e.x, e.y), s.At(e.x + e.w, e.y + e.h), 0, e.color);
            break;
        case T::Diagonal:
            if (e.up) {
                c.Line({0, s.h}, {s.w, 0}, e.w * s.h, e.color);
            } else {
                c.Line({0, 0}, {s.w, s.h}, e.w * s.h, e.color);
            }
            break;
        case T::Crescent: {
            float a = e.rotation * Mathf::Deg2Rad;
            Vector2 cut = ctr + Vector2{std::cos(a), std::sin(a)} * (e.cut * r);
            float cutR = e.cutR * r;
            // Taking the larger of one distance and the negated other subtracts the second circle
            // from the first. With r = 40, cut = 0.25 and cutR = 0.8, the bite has radius 32 and
            // its centre is 10 pixels off.
            c.Paint(ctr - Vector2{r, r}, ctr + Vector2{r, r}, e.color, [&](Vector2 p) {
                return std::max(sdf::Circle(p, ctr, r), -sdf::Circle(p, cut, cutR));
            });
            break;
        }
        case T::Rhombus: {
            float hw = e.w * s.w * 0.5f, hh = e.h * s.h * 0.5f;
            c.Polygon({{ctr.x, ctr.y - hh},
                       {ctr.x + hw, ctr.y},
                       {ctr.x, ctr.y + hh},
                       {ctr.x - hw, ctr.y}},
                      e.color);
            break;
        }
        case T::Polygon: {
            std::vector<Vector2> pts;
            pts.reserve(e.polygon.size());
            for (const Vector2& q : e.polygon) pts.push_back(s.At(q.x, q.y));
            c.Polygon(pts, e.color);
            break;
        }
        case T::UnionJack:
            UnionJack(c, s.At(e.x, e.y), s.At(e.x + e.w, e.y + e.h));
            break;
    }
}

}  // namespace

// The transform is reset first because the helpers pass pixel positions. Stripes go before the
// emblems, since the first colour covers the whole canvas, and the mask comes last so that it
// rounds the corners of everything painted.
void DrawFlag(const FlagDesign& flag, VectorCanvas& canvas) {
    canvas.SetTransform(1.0f, {});
    FlagSpace space{static_cast<float>(canvas.width()), static_cast<float>(canvas.height())};
    if (!flag.colors.empty()) Stripes(flag, canvas, space);
    for (const FlagEmblem& e : flag.emblems) Emblem(e, canvas, space);
    const float radius = std::max(1.0f, space.h * 0.06f);
    canvas.Mask([&](Vector2 p) { return sdf::Box(p, {0, 0}, {space.w, space.h}, radius); });
}

}  // namespace engine::render_detail
