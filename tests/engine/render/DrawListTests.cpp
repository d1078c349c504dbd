// The UI draw list painted over a frame: rounded rectangles with outlines, fill amounts, tinted
// sprites, aligned and wrapped text, clip rectangles; on both backends.
#include "RenderFixture.h"
#include "engine/core/Log.h"

using namespace engine;
using K = ui::DrawCommand::Kind;

namespace {
// Its channels add up to 0.6, well below the 2.0 that InkBounds needs, so the background never
// counts as ink.
constexpr Color kBg{0.1f, 0.2f, 0.3f, 1.0f};

// Each TEST_P below runs once per backend, and both must meet the same pixel expectations.
class DrawListPaint : public ::testing::TestWithParam<RendererOptions::Backend> {
protected:
    FrameCapture Paint(const ui::DrawList& list) {
        RendererOptions o;
        o.backend = GetParam();
        // A new 200 by 200 target for every call, so nothing carries over between paints and list
        // coordinates can be read as pixels, with y growing downwards. The capture is taken only
        // after EndFrame.
        auto r = Renderer::CreateOffscreen(200, 200, o);
        r->BeginFrame();
        r->Clear(kBg);
        r->DrawUi(list);
        r->EndFrame();
        return r->Capture();
    }
};

// The returned reference lets the caller set further fields. The tests finish with one command
// before adding the next, so no reference has to outlive a later Add.
ui::DrawCommand& AddRect(ui::DrawList& l, Rect r, Color c, float radius = 0) {
    auto& d = l.Add(K::Rect);
    d.rect = r;
    d.color = c;
    d.cornerRadius = radius;
    return d;
}

// Bounds of the pixels brighter than the background in a region.
Rect InkBounds(const FrameCapture& f, Rect region) {
    // The minimums start above any pixel and the maximums below any, so x1 is still -1 when
    // nothing bright was found and the result is an empty rectangle.
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
    for (int y = static_cast<int>(region.y); y < region.y + region.height; ++y)
        for (int x = static_cast<int>(region.x); x < region.x + region.width; ++x) {
            Color c = f.At(x, y);
            if (c.r + c.g + c.b < 2.0f) continue;
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
    if (x1 < 0) return {};
    // Both ends are inclusive, hence the 1: ink in columns 10 to 19 is 10 wide.
    return {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0 + 1),
            static_cast<float>(y1 - y0 + 1)};
}
}  // namespace

TEST_P(DrawListPaint, RoundedRectWithOutline) {
    ui::DrawList l;
    auto& r = AddRect(l, {40, 60, 120, 80}, Color::red(), 24);
    r.outlineWidth = 5;
    r.outlineColor = Color::white();
    FrameCapture f = Paint(l);
    EXPECT_COLOR(f.At(100, 100), Color::red());
    // The outline lies inside the rectangle, over x 40 to 45: 42 is white, 50 is already fill, and
    // 38 further down is untouched background.
    EXPECT_COLOR(f.At(42, 100), Color::white());  // left outline
    EXPECT_COLOR(f.At(50, 100), Color::red());    // inside the outline
    // The corner circle has its centre at (64, 84) and radius 24; this pixel is about 32 away from
    // it.
    EXPECT_COLOR(f.At(41, 61), kBg);              // cut off by the rounded corner
    EXPECT_COLOR(f.At(38, 100), kBg);
    EXPECT_COLOR(f.At(100, 62), Color::white());  // top outline
}

TEST_P(DrawListPaint, RadialAndLinearFills) {
    ui::DrawList l;
    // A quarter from the top, clockwise: the top-right quadrant.
    auto& radial = AddRect(l, {10, 10, 80, 80}, Color::green(), 40);
    radial.fillMethod = ui::FillMethod::Radial360;
    radial.fillAmount = 0.25f;
    // Three quarters anticlockwise from the right: everything but the bottom-right quadrant.
    auto& ccw = AddRect(l, {110, 10, 80, 80}, Color::yellow());
    ccw.fillMethod = ui::FillMethod::Radial360;
    ccw.fillAmount = 0.75f;
    // Origin 1 is the right side. Going anticlockwise from there, 270 degrees cover the top-right,
    // top-left and bottom-left quadrants.
    ccw.fillOrigin = 1;
    ccw.fillClockwise = false;
    auto& bar = AddRect(l, {10, 120, 180, 20}, Color::blue());
    bar.fillMethod = ui::FillMethod::Horizontal;
    // Half of 180 pixels from x 10 ends at 100, between the samples at 50 and 150.
    bar.fillAmount = 0.5f;
    auto& rising = AddRect(l, {10, 150, 40, 40}, Color::white());
    rising.fillMethod = ui::FillMethod::Vertical;
    // A quarter of 40 pixels is 10, so only y 180 to 190 is painted.
    rising.fillAmount = 0.25f;
    auto& empty = AddRect(l, {100, 150, 40, 40}, Color::white());
    empty.fillMethod = ui::FillMethod::Radial360;
    // Zero has to paint nothing; a start angle equal to the end angle must not be taken for a full
    // turn.
    empty.fillAmount = 0;
    FrameCapture f = Paint(l);
    EXPECT_COLOR(f.At(70, 30), Color::green());
    EXPECT_COLOR(f.At(30, 30), kBg);
    EXPECT_COLOR(f.At(70, 70), kBg);
    EXPECT_COLOR(f.At(30, 70), kBg);
    EXPECT_COLOR(f.At(170, 30), Color::yellow());
    EXPECT_COLOR(f.At(130, 30), Color::yellow());
    EXPECT_COLOR(f.At(130, 70), Color::yellow());
    EXPECT_COLOR(f.At(170, 70), kBg);
    EXPECT_COLOR(f.At(50, 130), Color::blue());
    EXPECT_COLOR(f.At(150, 130), kBg);
    EXPECT_COLOR(f.At(30, 185), Color::white());  // vertical fills from the bottom
    EXPECT_COLOR(f.At(30, 160), kBg);
    EXPECT_COLOR(f.At(120, 170), kBg);
}

TEST_P(DrawListPaint, TextIsAlignedAndWrappedInItsRect) {
    ui::DrawList l;
    auto& centred = l.Add(K::Text);
    // No alignment is set on this command, so the checks on its centre, (100, 30), also pin
    // centring as the default both ways.
    centred.rect = {0, 0, 200, 60};
    centred.text = "PLAY";
    centred.fontSizePx = 32;
    centred.bold = true;
    auto& left = l.Add(K::Text);
    left.rect = {10, 70, 180, 40};
    left.text = "Coins";
    left.fontSizePx = 24;
    left.hAlign = ui::HAlign::Left;
    auto& wrapped = l.Add(K::Text);
    wrapped.rect = {10, 110, 90, 90};
    wrapped.text = "tap to fire your balls";
    wrapped.fontSizePx = 18;
    wrapped.wrap = true;
    wrapped.vAlign = ui::VAlign::Top;
    FrameCapture f = Paint(l);
    Rect c = InkBounds(f, {0, 0, 200, 60});
    EXPECT_NEAR(c.center().x, 100, 3);
    EXPECT_NEAR(c.center().y, 30, 5);
    EXPECT_GT(c.width, 50);
    Rect lb = InkBounds(f, {0, 70, 200, 40});
    EXPECT_NEAR(lb.x, 11, 3);
    // The region is wider than the text's own box, which ends at x 100, so a line running past the
    // box would be measured and not cut off.
    Rect wb = InkBounds(f, {0, 110, 200, 90});
    EXPECT_LE(wb.x + wb.width, 101);  // wrapped inside its 90 pixels
    EXPECT_GT(wb.height, 30);         // over two lines at least
    EXPECT_NEAR(wb.y, 114, 4);
}

TEST_P(DrawListPaint, ClipsNestAndSpritesAreTinted) {
    ui::DrawList l;
    l.PushClip({0, 0, 100, 200});
    l.PushClip({50, 0, 100, 100});  // intersected: 50..100 x 0..100
    AddRect(l, {0, 0, 200, 200}, Color::red());
    l.PopClip();
    // Only the outer clip is left after the first pop, so this paints x 0 to 100 of the full width
    // asked for.
    AddRect(l, {0, 150, 200, 50}, Color::green());
    l.PopClip();
    auto& s = l.Add(K::Sprite);
    // Lies outside both earlier clips, so it shows only if the two pops really lifted them.
    s.rect = {150, 150, 40, 40};
    s.sprite = "shape/square";
    s.color = Color::blue();
    l.PopClip();  // one too many: logged, ignored
    // Starts after the list is complete, so the message counted below comes from painting the
    // list, not from the PopClip call.
    LogCapture log;
    FrameCapture f = Paint(l);
    EXPECT_COLOR(f.At(75, 50), Color::red());
    EXPECT_COLOR(f.At(25, 50), kBg);
    EXPECT_COLOR(f.At(125, 50), kBg);
    EXPECT_COLOR(f.At(25, 175), Color::green());
    EXPECT_COLOR(f.At(125, 175), kBg);
    EXPECT_COLOR(f.At(170, 170), Color::blue());
    EXPECT_EQ(log.Count("UI draw list pops a clip it never pushed"), 1);
}

TEST_P(DrawListPaint, FlagSpriteKeepsItsAspectAtFractionalPositions) {
    ui::DrawList l;
    // 60 wide at 5:3 is 36 tall, centred in 44: the edges fall between pixels.
    auto& flag = l.Add(K::Sprite);
    // The box is centred on y 52.6, so the flag covers 34.6 to 70.6 in three stripes of 12. Rows
    // 41 and 65 fall well inside the black and gold ones; 33 and 72 are in the box but off the
    // flag.
    flag.rect = {4.3f, 30.6f, 60, 44};
    flag.sprite = "flag/DE";
    flag.preserveAspect = true;
    FrameCapture f = Paint(l);
    EXPECT_COLOR(f.At(34, 41), Color::black());
    EXPECT_COLOR(f.At(34, 65), Color::FromBytes(0xFF, 0xCE, 0x00));
    EXPECT_COLOR(f.At(34, 33), kBg);  // above the flag, inside the box
    EXPECT_COLOR(f.At(34, 72), kBg);
}

TEST_P(DrawListPaint, RotationTurnsAboutThePivot) {
    ui::DrawList l;
    auto& bar = AddRect(l, {50, 95, 100, 10}, Color::white());
    bar.rotationDeg = 90;
    // The pivot is given in frame pixels, not as a fraction of the rectangle. It is the bar's
    // centre here, so the turned bar covers x 95 to 105 and y 50 to 150, and turning either way
    // would look the same.
    bar.pivot = {100, 100};
    FrameCapture f = Paint(l);
    EXPECT_COLOR(f.At(100, 60), Color::white());
    EXPECT_COLOR(f.At(60, 100), kBg);
}

INSTANTIATE_TEST_SUITE_P(Backends, DrawListPaint,
                         ::testing::Values(RendererOptions::Backend::Software,
                                           RendererOptions::Backend::SdlGeometry),
                         [](const ::testing::TestParamInfo<RendererOptions::Backend>& p) {
                             // Anything but Software is named SdlGeometry, and test names must be
                             // unique, so a further backend in the list needs its own name here.
                             return p.param == RendererOptions::Backend::Software ? "Software"
                                                                                  : "SdlGeometry";
                         });
