/*
 * Checks how queued input events become per-frame flags. Events go in through Queue and take
 * effect at a scene step, after which the tests read buttons, keys, touches and sticks. When one
 * frame brings several changes of the same control, the later ones wait for following frames, so a
 * press shorter than a frame is still seen. The first touch doubles as mouse button 0, and the
 * first controller added is the one that drives.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"

namespace {

using namespace engine;

class InputTest : public ::testing::Test {
protected:
    // The height is needed to turn top-left event positions into the bottom-left mousePosition: y
    // 300 becomes 1920 - 300 = 1620.
    InputTest() : input(scene.GetSystem<Input>()) { input.SetScreenSize(1080, 1920); }
    void Frame() { scene.Step(1.0f / 60.0f); }
    void Mouse(bool down, Vector2 at = {10, 20}) { input.Queue(MouseButtonEvent{0, down, at}); }
    void Finger(int64_t id, TouchPhase phase, Vector2 at) {
        input.Queue(TouchEvent{id, phase, at});
    }
    // Primary pointer flags as one string: "D" down, "H" held, "U" up.
    std::string Pointer() const {
        // A press frame reads "DH", since the button is already held in it. A release frame reads
        // "U" alone, since it is no longer held.
        std::string s;
        if (input.GetMouseButtonDown(0)) s += 'D';
        if (input.GetMouseButton(0)) s += 'H';
        if (input.GetMouseButtonUp(0)) s += 'U';
        return s;
    }

    // Must stay declared before input: members are initialised in this order, and input is fetched
    // from the scene.
    Scene scene;
    Input& input;
};

TEST_F(InputTest, ButtonIsDownOneFrameHeldThenUpOneFrame) {
    Mouse(true);
    Frame();
    EXPECT_EQ(Pointer(), "DH");
    Frame();
    EXPECT_EQ(Pointer(), "H");
    Mouse(false);
    Frame();
    EXPECT_EQ(Pointer(), "U");
    Frame();
    EXPECT_EQ(Pointer(), "");
}

TEST_F(InputTest, PressAndReleaseWithinAFrameSpanTwoFrames) {
    // Three changes of one button take three frames: press, release, press. The fourth frame has
    // nothing left to apply and shows just the hold.
    Mouse(true);
    Mouse(false);
    Mouse(true);  // a double tap inside one frame: every edge shows, in order
    Frame();
    EXPECT_EQ(Pointer(), "DH");
    Frame();
    EXPECT_EQ(Pointer(), "U");
    Frame();
    EXPECT_EQ(Pointer(), "DH");
    Frame();
    EXPECT_EQ(Pointer(), "H");
}

TEST_F(InputTest, WaitingEventsHoldBackOnlyTheirOwnControl) {
    input.Queue(KeyEvent{Key::F, true});
    input.Queue(KeyEvent{Key::F, false});
    input.Queue(KeyEvent{Key::M, true});
    input.Queue(MouseMoveEvent{{300, 400}});
    Frame();
    EXPECT_TRUE(input.GetKeyDown(Key::F));
    EXPECT_TRUE(input.GetKeyDown(Key::M));
    EXPECT_EQ(input.pointerScreenPosition().x, 300);
    Frame();
    // The release waited one frame, because F had already gone down in the last one. M and the
    // mouse move were queued behind it and still got through at once.
    EXPECT_TRUE(input.GetKeyUp(Key::F));
    EXPECT_FALSE(input.GetKey(Key::F));
    EXPECT_TRUE(input.GetKey(Key::M));
    EXPECT_FALSE(input.GetKeyDown(Key::M));
}

// Reads the pointer in Update, as game components do.
class PointerProbe : public Component {
public:
    // Must be set before the first frame, as Update uses it unchecked, and the vector must live
    // for as long as frames are run.
    std::vector<bool>* downs = nullptr;
    void Update() override { downs->push_back(scene().GetSystem<Input>().GetMouseButtonDown(0)); }
};

// Queues a click from inside Update: it belongs to the next frame.
class ClickInUpdate : public Component {
public:
    // Limits this to one click, so the probes should see exactly one down frame.
    bool fired = false;
    void Update() override {
        if (fired) return;
        fired = true;
        scene().GetSystem<Input>().Queue(MouseButtonEvent{0, true, {}});
    }
};

TEST_F(InputTest, EveryUpdateOfAFrameSeesTheSameFlags) {
    std::vector<bool> first, second;
    scene.CreateGameObject("a").AddComponent<PointerProbe>().downs = &first;
    // Created between the two probes. If a queued click took effect at once, one probe could see
    // it a frame before the other.
    scene.CreateGameObject("click").AddComponent<ClickInUpdate>();
    scene.CreateGameObject("b").AddComponent<PointerProbe>().downs = &second;
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(first, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(second, first);
}

TEST_F(InputTest, FirstTouchIsThePrimaryPointer) {
    Finger(7, TouchPhase::Began, {100, 300});
    Frame();
    EXPECT_EQ(Pointer(), "DH");
    // Events and pointerScreenPosition count y downwards from the top, mousePosition upwards from
    // the bottom.
    EXPECT_EQ(input.mousePosition(), (Vector2{100, 1620})) << "bottom-left origin";
    EXPECT_EQ(input.pointerScreenPosition(), (Vector2{100, 300}));
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);

    Finger(7, TouchPhase::Moved, {110, 250});
    Finger(8, TouchPhase::Began, {900, 900});
    Frame();
    EXPECT_EQ(Pointer(), "H");
    ASSERT_EQ(input.touchCount(), 2);
    Touch t = input.GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    // From (100,300) to (110,250): x grows by 10, and y falls by 50 on screen, which is +50 with y
    // up.
    EXPECT_EQ(t.deltaPosition, (Vector2{10, 50})) << "y up";
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Began);
    EXPECT_EQ(input.pointerScreenPosition(), (Vector2{110, 250})) << "second finger is not it";

    Finger(7, TouchPhase::Ended, {110, 250});
    Frame();
    EXPECT_EQ(Pointer(), "U");
    // An ended touch stays listed for the frame that reports its end, so finger 8 still has index
    // 1 here and moves to 0 in the next frame.
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Stationary);

    Frame();
    EXPECT_EQ(input.touchCount(), 1);
    EXPECT_EQ(Pointer(), "") << "a finger already down does not take over";

    // Finger 8 is still down, yet the new finger becomes the pointer: what counts is a touch
    // beginning while there is no primary one.
    Finger(9, TouchPhase::Began, {500, 500});
    Frame();
    EXPECT_EQ(Pointer(), "DH");
    EXPECT_EQ(input.pointerScreenPosition(), (Vector2{500, 500}));
}

TEST_F(InputTest, QuickTapShowsBeganThenEnded) {
    Finger(1, TouchPhase::Began, {50, 60});
    Finger(1, TouchPhase::Moved, {55, 60});
    Finger(1, TouchPhase::Ended, {55, 60});
    Frame();
    EXPECT_EQ(Pointer(), "DH");
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    // The move joins the frame of the beginning: the phase stays Began while the position is
    // already the later 55. The end has to wait a frame, or the tap would never show as down.
    EXPECT_EQ(input.GetTouch(0).screenPosition, (Vector2{55, 60}));
    Frame();
    EXPECT_EQ(Pointer(), "U");
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_EQ(Pointer(), "");
}

TEST_F(InputTest, KeysAreDownForOneFrameAndRepeatsAreIgnored) {
    for (Key k : {Key::F, Key::M, Key::N, Key::Escape, Key::Space, Key::LeftArrow, Key::Alpha5}) {
        input.Queue(KeyEvent{k, true});
        Frame();
        EXPECT_TRUE(input.GetKeyDown(k));
        // The key is already down, so this must not raise a second down edge; GetKey stays true.
        input.Queue(KeyEvent{k, true});  // auto-repeat
        Frame();
        EXPECT_FALSE(input.GetKeyDown(k));
        EXPECT_TRUE(input.GetKey(k));
        input.Queue(KeyEvent{k, false});
        Frame();
        EXPECT_TRUE(input.GetKeyUp(k));
        Frame();
        EXPECT_FALSE(input.GetKeyUp(k));
    }
    EXPECT_FALSE(input.GetKey(Key::Unknown));
}

TEST_F(InputTest, FirstControllerDrivesAndHandsOverWhenRemoved) {
    LogCapture log;
    input.Queue(ControllerAddedEvent{3, "Pad One"});
    input.Queue(ControllerAddedEvent{5, "Pad Two"});
    input.Queue(ControllerButtonEvent{3, GamepadButton::A, true});
    input.Queue(ControllerButtonEvent{5, GamepadButton::B, true});  // not the first: ignored
    input.Queue(ControllerAxisEvent{3, GamepadAxis::LeftX, 0.6f});
    input.Queue(ControllerAxisEvent{3, GamepadAxis::LeftY, 0.8f});
    Frame();
    EXPECT_TRUE(input.controllerConnected());
    EXPECT_EQ(input.controllerName(), "Pad One");
    // Both pads and their events were queued before the frame, so the order in the queue decides
    // which pad is first.
    EXPECT_TRUE(input.GetButtonDown(GamepadButton::A));
    EXPECT_FALSE(input.GetButton(GamepadButton::B));
    Vector2 stick = input.leftStick();  // magnitude 1, past the dead zone: unchanged
    EXPECT_NEAR(stick.x, 0.6f, 1e-5f);
    EXPECT_NEAR(stick.y, 0.8f, 1e-5f);

    // 0.1 lies inside the dead zone of 0.15, so the stick already reads zero by the time the pad
    // is removed.
    input.Queue(ControllerAxisEvent{3, GamepadAxis::LeftX, 0.1f});
    input.Queue(ControllerAxisEvent{3, GamepadAxis::LeftY, 0.0f});
    input.Queue(ControllerRemovedEvent{3});
    Frame();
    // No release event was sent for A. Removing the pad makes one, so a game waiting for the
    // button to come up is not left hanging.
    EXPECT_TRUE(input.GetButtonUp(GamepadButton::A)) << "held buttons are let go";
    EXPECT_EQ(input.controllerName(), "Pad Two");
    EXPECT_EQ(input.leftStick(), Vector2::zero());
    EXPECT_TRUE(log.Contains("Game controller disconnected: Pad One"));

    // A press followed by a removal in the same frame; with no pad left to take over, the id falls
    // back to -1.
    input.Queue(ControllerButtonEvent{5, GamepadButton::Start, true});
    input.Queue(ControllerRemovedEvent{5});
    Frame();
    EXPECT_FALSE(input.controllerConnected());
    EXPECT_EQ(input.controllerId(), -1);
}

TEST_F(InputTest, StickDeadZoneRescalesFromZero) {
    input.Queue(ControllerAddedEvent{1, "Pad"});
    input.Queue(ControllerAxisEvent{1, GamepadAxis::LeftX, 0.1f});
    Frame();
    EXPECT_EQ(input.leftStick(), Vector2::zero());
    input.Queue(ControllerAxisEvent{1, GamepadAxis::LeftX, 0.575f});  // halfway past 0.15
    Frame();
    // The range past the dead zone is stretched to 0..1: (0.575 - 0.15) / (1 - 0.15) = 0.5. The
    // stick therefore starts from zero at the edge instead of jumping to 0.15.
    EXPECT_NEAR(input.leftStick().x, 0.5f, 1e-5f);
}

TEST_F(InputTest, TouchIndexOutOfRangeIsLogged) {
    LogCapture log;
    Touch t = input.GetTouch(2);
    // A bad index gives a default Touch and a warning, so callers get a usable value rather than a
    // crash.
    EXPECT_EQ(t.fingerId, 0);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Input::GetTouch(2) with 0 touches"));
}

}  // namespace
