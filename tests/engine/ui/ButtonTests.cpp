/*
 * Feeds pointer samples to the event system and checks which buttons click, what blocks a click
 * and how the drawn tint follows the button state. A sample goes in directly through
 * ProcessPointer, which acts at once, or through QueuePointer, which waits for the next scene
 * step. Colours are read from the draw list of a fresh frame, so those checks cover the way from
 * input through button state to drawing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

using namespace uitest;

namespace {

// One reading of the pointer. Presses and releases are not given as events; they follow from how
// `down` changes between consecutive samples.
struct Sample {
    Vector2 at;
    bool down;
};

// The first two points lie inside the button boxes built in the click test, and the third lies
// outside both.
const Vector2 kOnA{150, 150}, kOnB{450, 150}, kOff{800, 800};

}  // namespace

// A click belongs to the button where the press began. Leaving and coming back before the release
// keeps it, while releasing on another button, or arriving with the pointer already down, gives
// neither button a click.
TEST_F(UiFixture, ClickNeedsDownAndUpOnTheSameButton) {
    struct Case {
        const char* name;
        std::vector<Sample> samples;
        int clicksA, clicksB;
    };
    const std::vector<Case> cases = {
        {"tap", {{kOnA, true}, {kOnA, false}}, 1, 0},
        {"released outside", {{kOnA, true}, {kOff, true}, {kOff, false}}, 0, 0},
        {"pressed outside", {{kOff, true}, {kOnA, true}, {kOnA, false}}, 0, 0},
        {"slid off and back", {{kOnA, true}, {kOff, true}, {kOnA, true}, {kOnA, false}}, 1, 0},
        {"slid to the other button", {{kOnA, true}, {kOnB, true}, {kOnB, false}}, 0, 0},
        {"hover only", {{kOnA, false}, {kOnB, false}}, 0, 0},
        {"two taps",
         {{kOnA, true}, {kOnA, false}, {kOnB, true}, {kOnB, false}, {kOnA, true}, {kOnA, false}},
         2,
         1},
    };
    for (const Case& c : cases) {
        // A new scene for each case keeps hover and press state left by one sequence from leaking
        // into the next.
        Scene s;
        EventSystem& es = s.GetSystem<EventSystem>();
        Canvas& canvas = Canvas::Create(s, "Canvas");
        int clicksA = 0, clicksB = 0;
        for (auto [name, x, counter] :
             {std::tuple{"A", 100.0f, &clicksA}, {"B", 400.0f, &clicksB}}) {
            RectTransform& rt = RectTransform::Create(s, name, &canvas.rectTransform());
            // The box hangs from the top left corner with y pointing up, so -100 means 100 down.
            // In pointer coordinates A covers x 100 to 300 and B x 400 to 600, both y 100 to 200.
            rt.Set({0, 1}, {0, 1}, {0, 1}, {x, -100}, {200, 100});
            rt.gameObject().AddComponent<Image>();
            // The lambda copies the pointer to the counter, because the loop variables are gone by
            // the time a click arrives.
            rt.gameObject().AddComponent<Button>().onClick.Add([counter] { ++*counter; });
        }
        for (const Sample& sample : c.samples) es.ProcessPointer(sample.at, sample.down);
        EXPECT_EQ(clicksA, c.clicksA) << c.name;
        EXPECT_EQ(clicksB, c.clicksB) << c.name;
    }
}

// A button can be switched off by its own flag or by a group above it. Either way it keeps
// receiving the pointer, so a tap does not fall through to the full-size button behind.
TEST_F(UiFixture, NonInteractableButtonsBlockButDoNotClick) {
    Canvas& canvas = MakeCanvas();
    int behind = 0, front = 0;
    AddButton(Fill(canvas.rectTransform(), "Behind"), &behind);
    RectTransform& panel = Box(canvas, {0, 0, 500, 500}, "Panel");
    CanvasGroup& group = panel.gameObject().AddComponent<CanvasGroup>();
    Button& button = AddButton(Box(panel, {100, 100, 200, 100}, "Front"), &front);

    button.SetInteractable(false);
    Tap({150, 150});
    EXPECT_EQ(front, 0);
    EXPECT_EQ(behind, 0);  // the disabled button still holds the tap
    EXPECT_EQ(button.currentState(), Selectable::State::Disabled);

    button.SetInteractable(true);
    // The button's own flag is true again here, so the Disabled state below comes from the group
    // alone.
    group.SetInteractable(false);
    Tap({150, 150});
    EXPECT_EQ(front, 0);
    EXPECT_EQ(behind, 0);
    EXPECT_EQ(button.currentState(), Selectable::State::Disabled);
    EXPECT_EQ(Frame().commands().back().color, ColorBlock{}.disabled);  // tinted by the group

    // Switching the group back is enough, since the button's own flag was not changed by it.
    group.SetInteractable(true);
    Tap({150, 150});
    EXPECT_EQ(front, 1);
}

// The drawn colour is the image colour times the tint of the current state, channel by channel:
// pressed gives 1 * 0.5, 0.5 * 0.5 and 0, so (0.5, 0.25, 0).
TEST_F(UiFixture, TintFollowsTheButtonState) {
    Canvas& canvas = MakeCanvas();
    RectTransform& rt = Box(canvas, {100, 100, 200, 100}, "Button");
    Button& button = AddButton(rt);
    Image& image = *rt.gameObject().GetComponent<Image>();
    image.SetColor({1, 0.5f, 0, 1});
    ColorBlock colors;
    colors.highlighted = {0.9f, 0.9f, 0.9f, 1};
    colors.pressed = {0.5f, 0.5f, 0.5f, 1};
    colors.disabled = {1, 1, 1, 0.25f};
    button.SetColors(colors);
    // A child label under the pointer still counts as over the button.
    RectTransform& labelRt = Box(rt, {0, 0, 200, 100}, "Label");
    labelRt.gameObject().AddComponent<Text>().SetText("Play");

    // Takes a new frame on each call so that the latest state is in the list. The button's image
    // is drawn before its child label, so it is the front command.
    const auto drawn = [&] { return Frame().commands().front().color; };
    EXPECT_EQ(drawn(), (Color{1, 0.5f, 0, 1}));
    events.ProcessPointer({150, 150}, false);
    EXPECT_EQ(events.hoveredGameObject()->name(), "Label");
    EXPECT_EQ(drawn(), (Color{0.9f, 0.45f, 0, 1}));
    events.ProcessPointer({150, 150}, true);
    EXPECT_EQ(drawn(), (Color{0.5f, 0.25f, 0, 1}));
    // The pointer is still held down, but away from the button the tint goes back to normal.
    events.ProcessPointer({800, 800}, true);  // dragged off: no longer pressed
    EXPECT_EQ(drawn(), (Color{1, 0.5f, 0, 1}));
    events.ProcessPointer({800, 800}, false);
    button.SetInteractable(false);
    EXPECT_EQ(drawn(), (Color{1, 0.5f, 0, 0.25f}));
    // A disabled component applies no tint at all, so the image shows its plain colour even though
    // the button is still not interactable.
    button.SetEnabled(false);
    EXPECT_EQ(drawn(), (Color{1, 0.5f, 0, 1}));
}

// Press and release arrive between two frames and must both be handled, in order, by one step.
// Keeping just the latest pointer state would lose the tap.
TEST_F(UiFixture, QueuedTapWithinOneFrameClicksDuringTheFrame) {
    Canvas& canvas = MakeCanvas();
    int clicks = 0;
    AddButton(Box(canvas, {0, 0, 200, 200}), &clicks);
    events.QueuePointer({50, 50}, true);
    events.QueuePointer({50, 50}, false);
    EXPECT_EQ(clicks, 0);
    scene.Step(kFrame);
    EXPECT_EQ(clicks, 1);
    // A second step shows that the queue was emptied and the tap is not played again.
    scene.Step(kFrame);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiFixture, DestroyedTargetsAreSkipped) {
    Canvas& canvas = MakeCanvas();
    RectTransform& rt = Box(canvas, {0, 0, 200, 200}, "Button");
    int clicks = 0;
    Button& button = AddButton(rt, &clicks);
    RectTransform& decoRt = Box(canvas, {500, 500, 10, 10}, "Deco");
    // The tint now goes to an image on another object, which can be destroyed while the button
    // lives on.
    button.SetTargetGraphic(&AddImage(decoRt));
    scene.DestroyImmediate(&decoRt.gameObject());
    events.ProcessPointer({50, 50}, true);
    scene.Step(kFrame);  // re-tints: the target is gone
    events.ProcessPointer({50, 50}, false);
    EXPECT_EQ(clicks, 1);

    // A button that destroys itself while pressed, and one destroyed by its own click.
    events.ProcessPointer({50, 50}, true);
    scene.DestroyImmediate(&rt.gameObject());
    // The release comes after the pressed button has gone, so the event system must not reach for
    // it.
    events.ProcessPointer({50, 50}, false);
    RectTransform& other = Box(canvas, {0, 0, 200, 200}, "SelfDestruct");
    Button& self = AddButton(other);
    // The object is destroyed while its own click callback is still running, so the code after the
    // callback must not touch the button any more.
    self.onClick.Add([&] { scene.DestroyImmediate(&other.gameObject()); });
    Tap({50, 50});
    EXPECT_EQ(scene.Find("SelfDestruct"), nullptr);
    scene.Step(kFrame);
    // The pointer still rests where the button was, so hover has to be worked out afresh or
    // dropped once the object is gone.
    EXPECT_FALSE(events.IsPointerOverGameObject());
}
