/*
 * Drives a scrolling list of buttons with simulated drags, flicks and taps. The fixture's Pull
 * helper plays a gesture as pointer events with scene steps between them, so that the list can
 * follow the finger and pick up speed. The tests then read the content's vertical position, the
 * normalized position and the clicks counted per item. Distances are in screen pixels, and
 * dragging up raises the position from 0 at the top to 1200 at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/ScrollRect.h"

using namespace uitest;

// A 600x800 list at (100, 200) holding twenty 100-tall buttons in a 2000-tall content rect.
class ScrollRectTest : public UiFixture {
protected:
    void SetUp() override {
        Canvas& canvas = MakeCanvas();
        RectTransform& list = Box(canvas, {100, 200, 600, 800}, "List");
        AddImage(list, Color::clear());
        scroll = &list.gameObject().AddComponent<ScrollRect>();
        content = &RectTransform::Create(scene, "Content", &list);
        // Anchored to the list's top edge with its pivot there, the content hangs down from the
        // top and takes the list's width. The scroll range is 2000 - 800 = 1200.
        content->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 2000});
        scroll->SetContent(content);
        clicks.assign(20, 0);
        for (int i = 0; i < 20; ++i) {
            Button& item = AddButton(Box(*content, {0, 100.0f * static_cast<float>(i), 600, 100},
                                         "Item" + std::to_string(i)));
            item.onClick.Add([this, i] { ++clicks[static_cast<size_t>(i)]; });
        }
        scene.Step(kFrame);
    }

    // Pulls the pointer vertically by `dy` screen pixels: the drag begins 12 px in, then the
    // rest follows over `frames` frames.
    void Pull(Vector2 start, float dy, int frames = 6, bool release = true) {
        // 12 px is past the 10 px drag threshold, and copysign gives it the direction of the pull.
        // These pixels only start the drag and do not move the content, so a pull of -300 scrolls
        // by 288.
        const float begin = std::copysign(12.0f, dy);
        events.ProcessPointer(start, true);
        events.ProcessPointer(start + Vector2{0, begin}, true);
        for (int i = 1; i <= frames; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(frames);
            events.ProcessPointer(start + Vector2{0, begin + (dy - begin) * t}, true);
            scene.Step(kFrame);
        }
        // Released at the last drag point, so the release adds no movement. Without a release the
        // finger stays down and the caller has to lift it.
        if (release) events.ProcessPointer(start + Vector2{0, dy}, false);
    }
    int TotalClicks() const {
        int n = 0;
        for (int c : clicks) n += c;
        return n;
    }
    float y() const { return content->anchoredPosition().y; }

    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    std::vector<int> clicks;
};

TEST_F(ScrollRectTest, ClampedDragsStopAtBothEnds) {
    scroll->SetMovementType(ScrollRect::MovementType::Clamped);
    scroll->SetInertia(false);
    struct Case {
        const char* name;
        float dy;
        float y, normalized;
    };
    // The rows run in sequence on one list: each pull starts where the previous one ended.
    // Normalized position is 1 at the top and 0 at the end, so 288 gives 1 - 288 / 1200 = 0.76.
    const Case cases[] = {
        {"up a bit", -300, 288, 1 - 288.0f / 1200},
        {"up past the end", -3000, 1200, 0},
        {"back down past the top", 5000, 0, 1},
    };
    for (const Case& c : cases) {
        Pull({400, 600}, c.dy);
        scene.StepFrames(5);
        EXPECT_NEAR(y(), c.y, 0.01f) << c.name;
        EXPECT_NEAR(scroll->verticalNormalizedPosition(), c.normalized, 1e-4f) << c.name;
    }
    scroll->SetVerticalNormalizedPosition(0.25f);
    // (1 - 0.25) * 1200 = 900.
    EXPECT_NEAR(y(), 900, 0.01f);
    EXPECT_EQ(TotalClicks(), 0);
}

TEST_F(ScrollRectTest, ElasticOverscrollStretchesLessAndSpringsBack) {
    // The finger stays down, because the stretch can only be measured before the release lets it
    // spring back.
    Pull({400, 600}, 312, 6, false);  // 300 past the top
    EXPECT_LT(y(), -50);
    EXPECT_GT(y(), -300);  // rubber: less than the finger moved
    events.ProcessPointer({400, 912}, false);
    scene.StepSeconds(1);
    EXPECT_NEAR(y(), 0, 0.01f);
}

TEST_F(ScrollRectTest, AFlickGlidesOnThenStopsInBounds) {
    scroll->SetMovementType(ScrollRect::MovementType::Clamped);
    Pull({400, 900}, -400, 4);
    const float released = y();
    scene.StepFrames(10);
    const float gliding = y();
    // The finger is already up, so movement from here on comes from inertia alone.
    EXPECT_GT(gliding, released + 50);
    scene.StepSeconds(5);
    EXPECT_LE(y(), 1200.0f);
    EXPECT_EQ(scroll->velocity(), Vector2{});
    const float rest = y();
    scene.StepFrames(10);
    // Compared exactly: a list at rest must not creep by even a fraction.
    EXPECT_EQ(y(), rest);

    // A tap on a gliding list stops it, and still clicks the item.
    scroll->SetVerticalNormalizedPosition(1);
    Pull({400, 900}, -400, 4);
    Tap({400, 900});
    const float stopped = y();
    scene.StepFrames(10);
    EXPECT_EQ(y(), stopped);
    // The count covers the whole test, so it also shows that neither flick clicked an item.
    EXPECT_EQ(TotalClicks(), 1);
}

TEST_F(ScrollRectTest, OnlyADragBelowTheThresholdStillClicks) {
    struct Case {
        const char* name;
        float move;
        int clicks;
    };
    const Case cases[] = {{"tap", 0, 1}, {"wobble", 5, 1}, {"drag", 40, 0}};
    for (const Case& c : cases) {
        clicks.assign(20, 0);
        // The position, speed and clicks are shared by the rows and have to be reset, or Item3
        // might not be under the pointer.
        scroll->SetVerticalNormalizedPosition(1);
        scroll->StopMovement();
        events.ProcessPointer({400, 550}, true);  // Item3
        events.ProcessPointer({400, 550 - c.move}, true);
        EXPECT_EQ(events.isDragging(), c.move > 10) << c.name;
        Button& item = *scene.Find("Item3")->GetComponent<Button>();
        EXPECT_EQ(item.isPointerDown(), c.move < 10) << c.name;  // a drag takes the press
        // Even the 40 px move ends at y = 510, inside the area where Item3 began (500..600). The
        // click is lost because the drag took the press, not because the pointer left the button.
        events.ProcessPointer({400, 550 - c.move}, false);
        EXPECT_EQ(clicks[3], c.clicks) << c.name;
        EXPECT_EQ(TotalClicks(), c.clicks) << c.name;
        scene.StepFrames(2);
    }
}

TEST_F(ScrollRectTest, ItemsScrolledOutOfTheViewportCatchNothing) {
    EXPECT_EQ(events.RaycastTop({400, 1250}), nullptr);  // Item10, below the viewport
    scroll->SetVerticalNormalizedPosition(0);
    // At the end the content is shifted up by 1200, so Item19 moves from 1900 to 700 within the
    // list, which is y 900..1000 on screen.
    EXPECT_EQ(events.RaycastTop({400, 950})->name(), "Item19");
    EXPECT_EQ(events.RaycastTop({400, 150}), nullptr);  // Item7, above it now
}

TEST_F(ScrollRectTest, ShortContentStaysAtTheTop) {
    scroll->SetMovementType(ScrollRect::MovementType::Clamped);
    content->SetSizeDelta({0, 500});
    Pull({400, 600}, -300);
    scene.StepFrames(3);
    // Content of 500 in a viewport of 800 has no scroll range, so the pull moves nothing and the
    // normalized position reads 1, the top.
    EXPECT_NEAR(y(), 0, 0.01f);
    EXPECT_EQ(scroll->verticalNormalizedPosition(), 1);
}
