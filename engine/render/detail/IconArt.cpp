// Icon drawings. Coordinates are on a 100x100 design box, y down.
#include <cmath>
#include <functional>
#include <utility>

#include "engine/render/detail/Geometry.h"
#include "engine/render/detail/SpriteArt.h"

namespace engine::render_detail {

namespace {

using Pts = std::vector<Vector2>;

// A polygon with its corners rounded by `radius`.
void RoundedPolygon(VectorCanvas& c, Pts pts, float radius, Color color) {
    // The outline is shrunk by `radius` and everything within `radius` of it is painted, which
    // puts the sides back in place and turns the corners into arcs: a square from 10 to 20 with
    // radius 2 shrinks to 12 to 18 and grows back. The winding has to be fixed first, since
    // OffsetLoop would push a clockwise outline outwards.
    MakeCounterClockwise(pts);
    Pts inset;
    OffsetLoop(pts, -radius, inset);
    // The bounds come from the original points, because that is where the sides end up. Needs at
    // least one point.
    Vector2 lo = pts[0], hi = pts[0];
    for (const Vector2& q : pts) {
        lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
        hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
    }
    c.Paint(lo, hi, color, [&](Vector2 p) { return sdf::Polygon(p, inset) - radius; });
}

Color Alpha(Color c, float a) {
    return c.WithAlpha(a);
}

// Both discs have their top at y = 4, but the dark one reaches down to 96 and the gold one only to
// 90, so the dark edge is thickest at the bottom.
void Coin(VectorCanvas& c, const StyleGuide& s) {
    c.Circle({50, 50}, 46, s.color("goldDark"));
    c.Circle({50, 47}, 43, s.color("gold"));
    c.Ring({50, 47}, 33, 4, s.color("goldDark"));
    c.Box({44, 30}, {56, 64}, 6, s.color("goldDark"));
    // Angles are in degrees and, with y down, run clockwise from the right, so 200 to 250 is a
    // highlight at the upper left.
    c.Arc({50, 47}, 37, 200, 250, 6, Alpha(s.color("white"), 0.7f));
}

// Painted from the dark silhouette up to translucent facets. The light upper part and the facets
// share the line y = 42 and the points x = 32 and 68 on it, so these have to move together.
void Gem(VectorCanvas& c, const StyleGuide& s) {
    Pts outline{{28, 18}, {72, 18}, {92, 42}, {50, 90}, {8, 42}};
    RoundedPolygon(c, outline, 3, s.color("cyanDark"));
    RoundedPolygon(c, {{31, 22}, {69, 22}, {86, 42}, {50, 84}, {14, 42}}, 2, s.color("cyan"));
    c.Polygon({{31, 22}, {69, 22}, {86, 42}, {14, 42}}, s.color("cyanLight"));
    c.Polygon({{38, 22}, {62, 22}, {68, 42}, {32, 42}}, Alpha(s.color("white"), 0.65f));
    c.Polygon({{32, 42}, {68, 42}, {50, 84}}, Alpha(s.color("white"), 0.25f));
}

void Gear(VectorCanvas& c, const StyleGuide& s) {
    Color w = s.color("white");
    for (int i = 0; i < 8; ++i) {
        // `d` points outwards along the tooth and `n` across it. A tooth runs from 28 to 46 units
        // from the centre, narrowing from 16 to 12 wide, and its inner end is covered by the disc
        // of radius 34.
        float a = static_cast<float>(i) * 45.0f * Mathf::Deg2Rad;
        Vector2 d{std::cos(a), std::sin(a)}, n{-d.y, d.x};
        Vector2 ctr{50, 50};
        Pts tooth{ctr + d * 28 + n * 8, ctr + d * 46 + n * 6, ctr + d * 46 - n * 6,
                  ctr + d * 28 - n * 8};
        RoundedPolygon(c, tooth, 2.5f, w);
    }
    c.Circle({50, 50}, 34, w);
    // The hole has to come after the disc, which would fill it again. The bounds leave one unit
    // around the radius of 13 for the soft edge.
    c.Erase({36, 36}, {64, 64}, [](Vector2 p) { return sdf::Circle(p, {50, 50}, 13); });
}

// Ends at x = 50, which leaves the right half free for the waves of SoundOn or the cross of
// SoundOff.
void Speaker(VectorCanvas& c, Color w) {
    RoundedPolygon(c, {{10, 36}, {28, 36}, {50, 16}, {50, 84}, {28, 64}, {10, 64}}, 4, w);
}

void SoundOn(VectorCanvas& c, const StyleGuide& s) {
    Color w = s.color("white");
    Speaker(c, w);
    c.Arc({50, 50}, 17, -48, 48, 8, w);
    c.Arc({50, 50}, 33, -52, 52, 8, w);
}

void SoundOff(VectorCanvas& c, const StyleGuide& s) {
    Color w = s.color("white");
    Speaker(c, w);
    c.Line({62, 36}, {86, 64}, 9, w);
    c.Line({86, 36}, {62, 64}, 9, w);
}

// The screen and the button are cut out rather than painted, so whatever lies behind the icon
// shows through.
void Phone(VectorCanvas& c, Color w) {
    c.Box({33, 12}, {67, 88}, 9, w);
    c.Erase({39, 22}, {61, 72}, [](Vector2 p) { return sdf::Box(p, {39, 22}, {61, 72}, 3); });
    c.Erase({46, 76}, {54, 84}, [](Vector2 p) { return sdf::Circle(p, {50, 80}, 3.5f); });
}

void VibrationOn(VectorCanvas& c, const StyleGuide& s) {
    Color w = s.color("white");
    Phone(c, w);
    // For each side of the phone, the x nearer to it and then the x farther away.
    const float xs[2][2] = {{22, 13}, {78, 87}};
    for (const auto& side : xs) {
        for (int i = 0; i < 4; ++i) {
            float y0 = 28 + 11.0f * static_cast<float>(i), y1 = y0 + 11;
            // Swapping the ends on every other step makes each stroke start where the last one
            // stopped: on the left x goes 22, 13, 22, 13, 22 while y goes from 28 to 72.
            float xa = (i % 2 == 0) ? side[0] : side[1], xb = (i % 2 == 0) ? side[1] : side[0];
            c.Line({xa, y0}, {xb, y1}, 5, w);
        }
    }
}

void VibrationOff(VectorCanvas& c, const StyleGuide& s) {
    Color w = s.color("white");
    Phone(c, w);
    // A wider band is erased before the slash is drawn, which leaves a clear gap between the slash
    // and the phone. In the other order the slash would be erased too.
    c.Erase({8, 8}, {92, 92}, [](Vector2 p) { return sdf::Segment(p, {14, 14}, {86, 86}, 18); });
    c.Line({14, 14}, {86, 86}, 8, w);
}

void Play(VectorCanvas& c, const StyleGuide& s) {
    // The corners average x = 48.7, so the triangle's weight is near the middle although its box
    // spans 30 to 86.
    RoundedPolygon(c, {{30, 16}, {86, 50}, {30, 84}}, 7, s.color("white"));
}

void Pause(VectorCanvas& c, const StyleGuide& s) {
    c.Box({24, 16}, {43, 84}, 6, s.color("white"));
    c.Box({57, 16}, {76, 84}, 6, s.color("white"));
}

void Close(VectorCanvas& c, const StyleGuide& s) {
    c.Line({24, 24}, {76, 76}, 17, s.color("white"));
    c.Line({76, 24}, {24, 76}, 17, s.color("white"));
}

void Check(VectorCanvas& c, const StyleGuide& s) {
    // Both strokes use the point (40, 74); move it in both or the tick comes apart.
    c.Line({18, 52}, {40, 74}, 17, s.color("white"));
    c.Line({40, 74}, {84, 28}, 17, s.color("white"));
}

void Lock(VectorCanvas& c, const StyleGuide& s) {
    Color shackle = s.color("grey");
    // The arc ends at x = 30 and 70, where the two legs carry on down to y = 52. The body starts
    // at 46 and is painted later, so it hides their lower ends.
    c.Arc({50, 40}, 20, 180, 360, 11, shackle);
    c.Line({30, 40}, {30, 52}, 11, shackle);
    c.Line({70, 40}, {70, 52}, 11, shackle);
    c.Box({16, 46}, {84, 92}, 11, s.color("goldDark"));
    // Stops 4 units above the dark box behind it, which shows as a lower edge.
    c.Box({16, 46}, {84, 88}, 11, s.color("gold"));
    c.Circle({50, 62}, 7, s.color("goldDark"));
    c.Box({46, 62}, {54, 78}, 3, s.color("goldDark"));
}

void Star(VectorCanvas& c, const StyleGuide& s) {
    RoundedPolygon(c, sdf::StarPoints({50, 54}, 48, 22, 5, 0), 4, s.color("goldDark"));
    RoundedPolygon(c, sdf::StarPoints({50, 53}, 41, 19, 5, 0), 3, s.color("gold"));
    RoundedPolygon(c, sdf::StarPoints({44, 42}, 10, 4.5f, 5, 0), 1.5f,
                   Alpha(s.color("white"), 0.6f));
}

void Gift(VectorCanvas& c, const StyleGuide& s) {
    Color ribbon = s.color("gold");
    c.Circle({37, 22}, 11, ribbon);
    c.Circle({63, 22}, 11, ribbon);
    // The smaller of the two distances joins the circles, so both bow loops are opened in one
    // pass; the bounds have to enclose both holes.
    c.Erase({30, 16}, {70, 28}, [](Vector2 p) {
        return std::min(sdf::Circle(p, {37, 22}, 4.5f), sdf::Circle(p, {63, 22}, 4.5f));
    });
    c.Box({14, 46}, {86, 92}, 6, s.color("redDark"));
    // The lid overlaps the box by 2 units and is painted over it, so no gap shows between them.
    c.Box({8, 30}, {92, 48}, 6, s.color("red"));
    c.Box({43, 28}, {57, 92}, 2, ribbon);
    c.Box({42, 18}, {58, 31}, 4, ribbon);
}

void Arrow(VectorCanvas& c, const StyleGuide& s) {
    Color w = s.color("white");
    // The shaft ends at x = 62, well inside the head that starts at 50, so the rounded back of the
    // head leaves no seam.
    c.Line({16, 50}, {62, 50}, 18, w);
    RoundedPolygon(c, {{50, 18}, {88, 50}, {50, 82}}, 6, w);
}

void Video(VectorCanvas& c, const StyleGuide& s) {
    Color w = s.color("white");
    c.Box({8, 26}, {64, 74}, 11, w);
    RoundedPolygon(c, {{66, 44}, {92, 28}, {92, 72}, {66, 56}}, 4, w);
}

void Trophy(VectorCanvas& c, const StyleGuide& s) {
    Color gold = s.color("gold"), dark = s.color("goldDark");
    c.Arc({24, 32}, 13, 90, 270, 7, dark);
    c.Arc({76, 32}, 13, -90, 90, 7, dark);
    // The bowl is the half of a circle below y = 34, joined to a rim box that ends at 35. The one
    // unit of overlap closes the seam, and both are 56 wide, so the sides run on. It is painted
    // after the handles to cover their inner ends.
    c.Paint({22, 10}, {78, 64}, gold, [](Vector2 p) {
        float bowl = std::max(sdf::Circle(p, {50, 34}, 28), 34 - p.y);
        return std::min(bowl, sdf::Box(p, {22, 10}, {78, 35}, 3));
    });
    // Starts at y = 60, inside the bowl, whose lowest point is 62.
    c.Box({44, 60}, {56, 76}, 2, dark);
    c.Box({28, 74}, {72, 90}, 4, dark);
    c.Box({34, 78}, {66, 84}, 2, gold);
    c.Arc({50, 30}, 20, 150, 200, 5, Alpha(s.color("white"), 0.6f));
}

void Shop(VectorCanvas& c, const StyleGuide& s) {
    Color w = s.color("white");
    c.Line({6, 18}, {20, 18}, 8, w);
    c.Line({20, 18}, {32, 64}, 8, w);
    RoundedPolygon(c, {{22, 28}, {92, 28}, {82, 62}, {30, 62}}, 4, w);
    c.Line({30, 64}, {80, 64}, 7, w);
    c.Circle({38, 80}, 8, w);
    c.Circle({74, 80}, 8, w);
}

// A medal: two ribbon tails behind a rimmed disc with a star.
void Medal(VectorCanvas& c, const StyleGuide& s, Color face, Color rim) {
    // The ribbons end at y = 52 and the disc starts at 28, so the disc has to be painted after
    // them to hide the ends.
    RoundedPolygon(c, {{26, 4}, {44, 4}, {58, 44}, {40, 52}}, 3, s.color("blue"));
    RoundedPolygon(c, {{56, 4}, {74, 4}, {60, 52}, {42, 44}}, 3, s.color("red"));
    c.Circle({50, 62}, 34, rim);
    c.Circle({50, 62}, 28, face);
    RoundedPolygon(c, sdf::StarPoints({50, 64}, 17, 8, 5, 0), 2, rim);
    c.Arc({50, 62}, 22, 200, 250, 4, Alpha(s.color("white"), 0.7f));
}

void MedalGold(VectorCanvas& c, const StyleGuide& s) {
    Medal(c, s, s.color("gold"), s.color("goldDark"));
}
// Silver and bronze use fixed face and rim colours; only the gold medal takes these two from the
// style guide.
void MedalSilver(VectorCanvas& c, const StyleGuide& s) {
    Medal(c, s, Color::FromBytes(0xD9, 0xDE, 0xE6), Color::FromBytes(0x8E, 0x97, 0xA6));
}
void MedalBronze(VectorCanvas& c, const StyleGuide& s) {
    Medal(c, s, Color::FromBytes(0xE0, 0x95, 0x5A), Color::FromBytes(0x9A, 0x5A, 0x2C));
}

// Three balls, the ball-count upgrade.
void Balls(VectorCanvas& c, const StyleGuide& s) {
    Color w = s.color("white");
    // The lower balls just touch at x = 50, as their centres are 40 apart and the radius is 20;
    // the upper one overlaps each by less than a unit.
    for (Vector2 p : {Vector2{30, 66}, Vector2{70, 66}, Vector2{50, 32}}) {
        c.Circle(p, 20, w);
        c.Arc(p, 13, 200, 250, 5, Alpha(s.color("ink"), 0.25f));
    }
}

// A ball trailing speed lines, the ball-speed upgrade.
void Speed(VectorCanvas& c, const StyleGuide& s) {
    Color w = s.color("white");
    c.Circle({66, 50}, 24, w);
    // The three lines stop at the same x, 6 units short of the ball's left edge at 42; only their
    // starts differ.
    c.Line({8, 34}, {36, 34}, 8, w);
    c.Line({16, 50}, {36, 50}, 8, w);
    c.Line({8, 66}, {36, 66}, 8, w);
}

// A clock face, the offline-earnings upgrade.
void Clock(VectorCanvas& c, const StyleGuide& s) {
    Color w = s.color("white");
    c.Ring({50, 50}, 38, 10, w);
    c.Line({50, 50}, {50, 26}, 8, w);
    c.Line({50, 50}, {68, 58}, 8, w);
    // The hub goes last so that it covers the joint of the two hands.
    c.Circle({50, 50}, 7, w);
}

// An open ring that spins while something loads.
void Loading(VectorCanvas& c, const StyleGuide& s) {
    // The arc covers 290 degrees and leaves 70 open. Its start at -90 degrees is the point (50,
    // 14), where the dot is placed, so changing the radius or the start means moving the dot.
    c.Arc({50, 50}, 36, -90, 200, 13, s.color("white"));
    c.Circle({50, 14}, 6.5f, s.color("white"));
}

using DrawFn = void (*)(VectorCanvas&, const StyleGuide&);

// Built on the first call and shared by IconIds and DrawIcon, so one new row both lists an icon
// and makes it drawable. The row order is the order of IconIds.
const std::vector<std::pair<std::string, DrawFn>>& Table() {
    static const std::vector<std::pair<std::string, DrawFn>> table = {
        {"coin", Coin},
        {"gem", Gem},
        {"settings", Gear},
        {"sound_on", SoundOn},
        {"sound_off", SoundOff},
        {"vibration_on", VibrationOn},
        {"vibration_off", VibrationOff},
        {"play", Play},
        {"pause", Pause},
        {"close", Close},
        {"check", Check},
        {"lock", Lock},
        {"star", Star},
        {"gift", Gift},
        {"arrow", Arrow},
        {"video", Video},
        {"trophy", Trophy},
        {"shop", Shop},
        {"medal_gold", MedalGold},
        {"medal_silver", MedalSilver},
        {"medal_bronze", MedalBronze},
        {"balls", Balls},
        {"speed", Speed},
        {"clock", Clock},
        {"loading", Loading},
    };
    return table;
}

}  // namespace

// Copied from the table once; the other names that DrawIcon accepts are not listed.
const std::vector<std::string>& IconIds() {
    static const std::vector<std::string> ids = [] {
        std::vector<std::string> v;
        for (const auto& [id, fn] : Table()) v.push_back(id);
        return v;
    }();
    return ids;
}

// Returns false for an unknown id before touching the canvas. The 100 by 100 design box is set
// here, so the drawing functions rely on being called through this one.
bool DrawIcon(std::string_view id, VectorCanvas& canvas, const StyleGuide& style) {
    // Other names are turned into table ids before the lookup; a new one must map to an id that
    // has a row.
    if (id == "gear") id = "settings";
    if (id == "x") id = "close";
    if (id == "camera") id = "video";
    for (const auto& [name, fn] : Table()) {
        if (name == id) {
            canvas.FitDesign(100, 100);
            fn(canvas, style);
            return true;
        }
    }
    return false;
}

// Kept by hand next to the tests in DrawShape, so a new shape has to be added in both places.
const std::vector<std::string>& ShapeIds() {
    static const std::vector<std::string> ids = {"circle", "soft", "square", "rounded", "ring"};
    return ids;
}

bool DrawShape(std::string_view id, VectorCanvas& c) {
    Color w = Color::white();
    if (id == "square") {
        // Works in pixels so that the box covers the canvas to its edges whatever its proportions.
        c.SetTransform(1, {});
        c.Box({0, 0}, {static_cast<float>(c.width()), static_cast<float>(c.height())}, 0, w);
        return true;
    }
    // Set before the id is known to match, so an unknown id returns false with the transform
    // already changed.
    c.FitDesign(100, 100);
    if (id == "circle") {
        c.Circle({50, 50}, 49, w);
    } else if (id == "ring") {
        c.Ring({50, 50}, 42, 12, w);
    } else if (id == "rounded") {
        c.Box({1, 1}, {99, 99}, 22, w);
    } else if (id == "soft") {
        // Falls off smoothly to the rim: particles and glows.
        const float scale = c.scale();
        // Edge coverage goes from full to none between -0.5 and 0.5 pixels, and dividing by the
        // scale turns that into design units. At the centre a = 1 gives -0.5, fully covered;
        // halfway out a = 0.5 gives 0, half covered; at the rim a = 0 gives 0.5, nothing.
        c.Paint({0, 0}, {100, 100}, w, [scale](Vector2 p) {
            float r = (p - Vector2{50, 50}).magnitude() / 50.0f;
            // The corners lie beyond the rim, at r = 1.41, and are clamped to zero so that the
            // curve does not rise again there.
            float a = std::clamp(1.0f - r, 0.0f, 1.0f);
            // A "distance" whose coverage comes out as smoothstep(a).
            return (0.5f - a * a * (3.0f - 2.0f * a)) / scale;
        });
    } else {
        return false;
    }
    return true;
}

}  // namespace engine::render_detail
