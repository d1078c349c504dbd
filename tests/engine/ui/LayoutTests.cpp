/*
 * Checks how anchors, pivots, offsets, canvas scaling and transforms turn into rectangles on
 * screen. Layout values are in canvas units with y pointing up from the parent's bottom-left,
 * while the expected screen rects are in pixels with y pointing down from the top. The tests set
 * values and read the rects straight back, often after changing a parent or the screen size, so
 * stale layout would show up as a wrong number. One table of placements runs on three screen sizes
 * and is compared with the draw list too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "UiFixture.h"
#include "engine/core/Log.h"

using namespace uitest;

namespace {

struct Screen {
    const char* name;
    Vector2 size;
};
const Screen kSmall{"540x960", {540, 960}};
const Screen kReference{"1080x1920", {1080, 1920}};
const Screen kWide{"1920x1080", {1920, 1080}};

// The position moves the pivot away from the anchor point, and sizeDelta is added to the span
// between the anchors. The stretched top bar on 1080 units has a span of 1080 and a delta of -100,
// so it is 980 wide and, with its pivot in the middle, starts at x = 50.
struct Placement {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, position, sizeDelta;
    // The bottom-right row shows the flip of y: its bottom edge is 40 units up, at 1920 - 40 =
    // 1880 on the reference screen, so its top is at 1780. The small screen halves all four
    // numbers.
    Rect small, reference, wide;  // expected screen rects
};

// The canvas is 1080x1920 units on the portrait screens (scale 0.5 and 1) and, matching width
// and height half-way, 1920x1080 units at scale 1 on the wide one.
// clang-format off
const std::vector<Placement> kPlacements = {
    {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {20, -30}, {200, 100},
     {10, 15, 100, 50}, {20, 30, 200, 100}, {20, 30, 200, 100}},
    {"bottom-right corner", {1, 0}, {1, 0}, {1, 0}, {-20, 40}, {200, 100},
     {430, 890, 100, 50}, {860, 1780, 200, 100}, {1700, 940, 200, 100}},
    {"centre, moved up", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 100}, {300, 200},
     {195, 380, 150, 100}, {390, 760, 300, 200}, {810, 340, 300, 200}},
    {"pivot at its bottom-right", {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0}, {0, 0}, {100, 50},
     {220, 455, 50, 25}, {440, 910, 100, 50}, {860, 490, 100, 50}},
    {"top bar stretched across", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {-100, 150},
     {25, 0, 490, 75}, {50, 0, 980, 150}, {50, 0, 1820, 150}},
    {"stretched both ways with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-10, -10}, {-40, -60},
     {5, 20, 520, 930}, {10, 40, 1040, 1860}, {10, 40, 1880, 1020}},
};
// clang-format on

class AnchoredLayout : public UiFixture, public ::testing::WithParamInterface<Screen> {};

}  // namespace

TEST_P(AnchoredLayout, PlacesCornersStretchesAndPivots) {
    const Screen screen = GetParam();
    ui.SetScreenSize(screen.size);
    Canvas& canvas = MakeCanvas();
    for (const Placement& p : kPlacements) {
        RectTransform& rt = RectTransform::Create(scene, p.name, &canvas.rectTransform());
        rt.Set(p.anchorMin, p.anchorMax, p.pivot, p.position, p.sizeDelta);
        // The screen is recognised by its size, and any size other than the first two takes the
        // wide column. A new screen needs a column and a branch here and in the loop below.
        const Rect& expected = screen.size == kSmall.size       ? p.small
                               : screen.size == kReference.size ? p.reference
                                                                : p.wide;
        ExpectRect(rt.screenRect(), expected, p.name);
        // The draw list places the element where the query says.
        AddImage(rt);
    }
    const DrawList& list = Frame();
    // The images are siblings added in table order, so command i belongs to row i. Ending here on
    // a wrong count keeps the indexing below in range.
    ASSERT_EQ(list.size(), kPlacements.size());
    for (size_t i = 0; i < kPlacements.size(); ++i) {
        const Placement& p = kPlacements[i];
        ExpectRect(list.commands()[i].rect,
                   screen.size == kSmall.size       ? p.small
                   : screen.size == kReference.size ? p.reference
                                                    : p.wide,
                   p.name);
    }
}

// Googletest needs a unique name for each parameter. A further portrait screen at least 1000 wide,
// such as 1440x2560, would also become "Reference" and clash.
static std::string ScreenName(const ::testing::TestParamInfo<Screen>& param) {
    return param.param.size.x > param.param.size.y ? "Wide"
           : param.param.size.x < 1000             ? "Small"
                                                   : "Reference";
}
INSTANTIATE_TEST_SUITE_P(Screens, AnchoredLayout, ::testing::Values(kSmall, kReference, kWide),
                         ScreenName);

TEST_F(UiFixture, ScaleFactorBlendsWidthAndHeightInLogSpace) {
    struct Case {
        Vector2 screen;
        float match;
        float scale;
    };
    // The width ratio (over 1080) and the height ratio (over 1920) are blended by their
    // logarithms, with match 0 using width alone and match 1 height alone. At 1920x1080 the ratios
    // are 16/9 and 9/16; half-way their logs cancel and the scale is 1, where a plain average
    // would give about 1.17.
    const Case cases[] = {
        {{540, 960}, 0.5f, 0.5f},         {{1080, 1920}, 0.5f, 1.0f},
        {{1440, 2560}, 0.0f, 4.0f / 3},   {{1920, 1080}, 0.5f, 1.0f},
        {{1920, 1080}, 0.0f, 16.0f / 9},  {{1920, 1080}, 1.0f, 0.5625f},
        {{1080, 2400}, 0.5f, 1.1180340f},  // a tall phone: sqrt(1 * 1.25)
    };
    Canvas& canvas = MakeCanvas();
    for (const Case& c : cases) {
        ui.SetScreenSize(c.screen);
        canvas.SetMatchWidthOrHeight(c.match);
        EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-4f) << c.screen.x << "x" << c.screen.y;
        // Whatever the scale, the canvas in units times the scale must fill the screen.
        EXPECT_NEAR(canvas.size().x * canvas.scaleFactor(), c.screen.x, 0.01f);
        ExpectRect(canvas.rectTransform().screenRect(), {0, 0, c.screen.x, c.screen.y});
    }
    ui.SetScreenSize({1920, 1080});
    canvas.SetScaleMode(Canvas::ScaleMode::ConstantPixelSize);
    canvas.SetConstantScaleFactor(2);
    // A constant factor ignores the reference resolution: 1920x1080 divided by 2.
    EXPECT_EQ(canvas.size(), (Vector2{960, 540}));
}

TEST_F(UiFixture, ChildrenFollowTheirParentWhenItOrTheScreenChanges) {
    Canvas& canvas = MakeCanvas();
    RectTransform& panel = RectTransform::Create(scene, "Panel", &canvas.rectTransform());
    panel.Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
    RectTransform& leftHalf = RectTransform::Create(scene, "Left", &panel);
    leftHalf.Set({0, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    RectTransform& badge = RectTransform::Create(scene, "Badge", &leftHalf);
    badge.Set({1, 1}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {20, 20});
    // The panel covers x 340..740, so its left half is 340..540. The badge is centred on that
    // half's top-right corner, (540, 860).
    ExpectRect(leftHalf.screenRect(), {340, 860, 200, 200});
    ExpectRect(badge.screenRect(), {530, 850, 20, 20});

    // The panel grows evenly about its centre to x 240..840. The left half gets wider, but its
    // right edge stays at 540, so the badge must not move.
    panel.SetSizeDelta({600, 200});
    ExpectRect(leftHalf.screenRect(), {240, 860, 300, 200});
    ExpectRect(badge.screenRect(), {530, 850, 20, 20});

    ui.SetScreenSize({540, 960});
    ExpectRect(leftHalf.screenRect(), {120, 430, 150, 100});
    ExpectRect(badge.screenRect(), {265, 425, 10, 10});

    // Re-parenting lays the element out against its new parent.
    badge.transform().SetParent(&canvas.rectTransform().transform(), false);
    ExpectRect(badge.screenRect(), {535, -5, 10, 10});  // centred on the top-right corner
}

TEST_F(UiFixture, OffsetsAndSizeAreAnotherWayToSetTheSameRect) {
    Canvas& canvas = MakeCanvas();
    RectTransform& rt = RectTransform::Create(scene, "Stretch", &canvas.rectTransform());
    rt.SetAnchors({0, 0}, {1, 1});
    rt.SetSizeDelta({0, 0});
    rt.SetOffsetMin({10, 20});
    rt.SetOffsetMax({-30, -40});
    // offsetMin is measured from the parent's bottom-left and offsetMax from its top-right. The
    // right edge is at 1080 - 30 = 1050, so the width is 1040; the height is 1920 - 20 - 40 =
    // 1860.
    ExpectRect(rt.screenRect(), {10, 40, 1040, 1860});
    EXPECT_EQ(rt.offsetMin(), (Vector2{10, 20}));
    EXPECT_EQ(rt.offsetMax(), (Vector2{-30, -40}));

    rt.SetAnchors({0, 0}, {0.5f, 0});
    // SetSize gives the final size whatever the anchors span. The span here is 540 wide, so a
    // width of 300 needs a sizeDelta of -240.
    rt.SetSize({300, 100});
    EXPECT_EQ(rt.rect().width, 300);
    EXPECT_EQ(rt.rect().height, 100);
}

TEST_F(UiFixture, RotationAndScaleComeFromTheTransform) {
    Canvas& canvas = MakeCanvas();
    RectTransform& rt = Box(canvas, {440, 860, 200, 100});  // centre (540, 910)
    rt.SetPivot({0.5f, 0.5f});
    // The position places the pivot, so once the pivot is the centre it has to be set to the box's
    // centre for the box to stay put.
    rt.SetAnchoredPosition({540, -910});
    rt.transform().SetLocalEulerAngles({0, 0, 90});  // a quarter turn counter-clockwise

    const ScreenQuad q = rt.screenQuad();
    // The sign flips because y points down on screen.
    EXPECT_NEAR(q.rotationDeg, -90, 1e-3f);
    ExpectRect(q.rect, {440, 860, 200, 100});
    EXPECT_NEAR(q.pivot.x, 540, 1e-3f);
    EXPECT_NEAR(q.pivot.y, 910, 1e-3f);
    // The quad keeps the unturned rect plus an angle, while screenRect is the box around the
    // turned shape: 200x100 becomes 100x200 about (540, 910).
    ExpectRect(rt.screenRect(), {490, 810, 100, 200});
    EXPECT_TRUE(rt.ContainsScreenPoint({540, 1000}));  // inside the turned box only
    EXPECT_FALSE(rt.ContainsScreenPoint({630, 910}));

    // A child of a scaled parent scales with it.
    rt.transform().SetLocalEulerAngles({0, 0, 0});
    rt.transform().SetLocalScale({2, 2, 1});
    RectTransform& child = RectTransform::Create(scene, "Child", &rt);
    child.Set({0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10});
    // Doubling about the centre makes the parent 400x200, from (340, 810) to (740, 1010). The
    // child sits in its bottom-left corner at 20 pixels a side, so its top is at 990.
    ExpectRect(child.screenRect(), {340, 990, 20, 20});
    EXPECT_NEAR(child.screenQuad().pixelScale, 2, 1e-5f);

    // Collapsed to nothing (a pop-in tween's first frame): no hits, no trouble.
    rt.transform().SetLocalScale({0, 0, 1});
    EXPECT_FALSE(rt.ContainsScreenPoint({540, 910}));
    // A scale of zero cannot be inverted, so the conversion reports failure through its return
    // value.
    Vector2 local;
    EXPECT_FALSE(child.ScreenToLocal({540, 910}, local));
}

TEST_F(UiFixture, BadLayoutInputIsLoggedAndIgnored) {
    LogCapture log;
    Canvas& canvas = MakeCanvas();
    RectTransform& rt = Box(canvas, {0, 0, 100, 100});
    rt.SetAnchoredPosition({std::nanf(""), 0});
    // One bad component rejects the whole vector. The valid 5 is dropped too, and the height stays
    // 100 in the check below.
    rt.SetSizeDelta({INFINITY, 5});
    ui.SetScreenSize({0, 960});
    canvas.SetReferenceResolution({-1, 1920});
    ExpectRect(rt.screenRect(), {0, 0, 100, 100});
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "RectTransform 'Box': ignored non-finite anchoredPosition"));
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "RectTransform 'Box': ignored non-finite sizeDelta"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "UI: ignored screen size 0x960"));
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "Canvas 'Canvas': ignored reference resolution -1x1920"));
}
