/*
 * Checks a slider's value rules, its pointer handling and the way its fill and handle follow the
 * value. The fixture builds a track with both parts and logs each change callback in a list. Tests
 * set values or send pointer events, then compare the value, the anchors or screen rects of the
 * parts, and that list. The track is 1000 pixels long from x = 40, so a pointer at x stands for
 * the fraction (x - 40) / 1000.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "UiFixture.h"
#include "engine/core/Log.h"
#include "engine/ui/Slider.h"

using namespace uitest;

// A 1000-wide slider at x 40..1040, y 500..560, with a fill and a 60-wide handle.
class SliderTest : public UiFixture {
protected:
    void SetUp() override {
        Canvas& canvas = MakeCanvas();
        RectTransform& rt = Box(canvas, {40, 500, 1000, 60}, "Volume");
        AddImage(rt);
        slider = &rt.gameObject().AddComponent<Slider>();
        fill = &Fill(rt, "Fill");
        // The fill is only for show; as a non-target it leaves presses to the track and the
        // handle.
        AddImage(*fill).SetRaycastTarget(false);
        RectTransform& area = Fill(rt, "HandleArea");
        handle = &Fill(area, "Handle");
        // The slider puts both horizontal anchors at the value, so the span is zero and 60 becomes
        // the full width. The height still stretches with the area.
        handle->SetSizeDelta({60, 0});
        AddImage(*handle);
        slider->SetFillRect(fill);
        slider->SetHandleRect(handle);
        slider->onValueChanged.Add([this](float v) { values.push_back(v); });
    }

    Slider* slider = nullptr;
    RectTransform* fill = nullptr;
    RectTransform* handle = nullptr;
    std::vector<float> values;
};

TEST_F(SliderTest, ValuesAreClampedAndRoundedToWholeNumbers) {
    struct Case {
        float min, max;
        bool whole;
        float set, expected;
    };
    // Ties round to the even number, so 2.5 gives 2 while 3.5 gives 4. A range given backwards is
    // put in order, which the min and max checks after the loop confirm.
    const Case cases[] = {
        {0, 10, true, 3.4f, 3},      {0, 10, true, 3.6f, 4},
        {0, 10, true, 2.5f, 2},      {0, 10, true, 3.5f, 4},
        {0, 10, true, -5, 0},        {0, 10, true, 12, 10},
        {0, 1, false, 0.25f, 0.25f}, {-1, 1, false, 2, 1},
        {10, 0, true, 7.2f, 7},  // reversed range
    };
    for (const Case& c : cases) {
        slider->SetRange(c.min, c.max);
        slider->SetWholeNumbers(c.whole);
        slider->SetValue(c.set);
        EXPECT_EQ(slider->value(), c.expected) << c.set << " in " << c.min << ".." << c.max;
    }
    EXPECT_EQ(slider->minValue(), 0);
    EXPECT_EQ(slider->maxValue(), 10);

    // The loop above also fired callbacks; clearing them leaves only the calls below. The value is
    // now 7, so 7.4 is no change.
    values.clear();
    slider->SetValue(7.4f);  // rounds to the value it has
    slider->SetValue(8);
    slider->SetValue(8);
    EXPECT_EQ(values, (std::vector<float>{8}));
    slider->SetWholeNumbers(false);
    slider->SetRange(0, 4);  // shrinking the range moves the value
    EXPECT_EQ(values, (std::vector<float>{8, 4}));

    LogCapture log;
    slider->SetValue(std::nanf(""));
    EXPECT_EQ(slider->value(), 4);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Slider 'Volume': ignored non-finite value"));
}

TEST_F(SliderTest, PressAndDragAlongTheTrack) {
    slider->SetRange(0, 10);
    slider->SetWholeNumbers(true);
    events.ProcessPointer({340, 530}, true);  // 30 % along
    EXPECT_EQ(slider->value(), 3);
    // (837 - 40) / 1000 is 0.797, or 7.97 on this range, which rounds to 8.
    events.ProcessPointer({837, 530}, true);  // drags with no threshold
    EXPECT_EQ(slider->value(), 8);
    events.ProcessPointer({2000, 900}, true);  // far off the track, still dragging
    EXPECT_EQ(slider->value(), 10);
    events.ProcessPointer({2000, 900}, false);
    // One entry per new value; the release adds none.
    EXPECT_EQ(values, (std::vector<float>{3, 8, 10}));

    ExpectRect(fill->screenRect(), {40, 500, 1000, 60});
    slider->SetValue(4);
    ExpectRect(fill->screenRect(), {40, 500, 400, 60});
    // At 4 of 10 the handle's centre is at 40 + 400 = 440, so its 60 pixels start at 410.
    ExpectRect(handle->screenRect(), {410, 500, 60, 60});

    slider->SetInteractable(false);
    Tap({900, 530});
    EXPECT_EQ(slider->value(), 4);
}

TEST_F(SliderTest, GrabbingTheHandleKeepsItsOffset) {
    slider->SetValue(0.5f);  // handle at 510..570
    // The press lands 20 pixels right of the handle's centre. Jumping to the pointer would give
    // 0.52; keeping the offset leaves 0.5, and dragging 100 pixels then adds exactly a tenth.
    events.ProcessPointer({560, 530}, true);
    EXPECT_EQ(slider->value(), 0.5f);
    events.ProcessPointer({660, 530}, true);
    EXPECT_NEAR(slider->value(), 0.6f, 1e-5f);
    events.ProcessPointer({660, 530}, false);
}

TEST_F(SliderTest, DirectionsMoveFillAndHandle) {
    struct Case {
        Slider::Direction direction;
        Vector2 fillMin, fillMax, handleAt;
    };
    const Case cases[] = {
        {Slider::Direction::LeftToRight, {0, 0}, {0.25f, 1}, {0.25f, 0}},
        {Slider::Direction::RightToLeft, {0.75f, 0}, {1, 1}, {0.75f, 0}},
        {Slider::Direction::BottomToTop, {0, 0}, {1, 0.25f}, {0, 0.25f}},
        {Slider::Direction::TopToBottom, {0, 0.75f}, {1, 1}, {0, 0.75f}},
    };
    slider->SetValue(0.25f);
    for (const Case& c : cases) {
        slider->SetDirection(c.direction);
        EXPECT_EQ(fill->anchorMin(), c.fillMin);
        EXPECT_EQ(fill->anchorMax(), c.fillMax);
        // A zero y marks the horizontal rows. This works because the vertical rows expect 0.25 and
        // 0.75; a vertical row expecting 0 would be taken for a horizontal one.
        const bool horizontal = c.handleAt.y == 0;
        EXPECT_EQ(horizontal ? handle->anchorMin().x : handle->anchorMin().y,
                  horizontal ? c.handleAt.x : c.handleAt.y);
    }
    // Right to left: pressing near the right end means a low value.
    slider->SetDirection(Slider::Direction::RightToLeft);
    // Measured from the right end: (1040 - 940) / 1000 = 0.1. The handle is centred at 790 here,
    // so the press misses it and the value jumps.
    Tap({940, 530});
    EXPECT_NEAR(slider->value(), 0.1f, 1e-5f);
}
