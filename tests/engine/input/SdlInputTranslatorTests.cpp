/*
 * Checks the step from SDL events to the engine's own input events. A test fills in an SDL_Event
 * by hand and sends it through the translator, which queues the matching event on Input; after a
 * scene step the result is read from Input. The value Translate returns tells whether the event
 * was an input event, which can be true even when nothing is queued for it.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/SdlInputTranslator.h"

namespace {

using namespace engine;

class TranslatorTest : public ::testing::Test {
protected:
    TranslatorTest() : input(scene.GetSystem<Input>()) {}
    // The last two arguments are the screen size in pixels, which scales touches and flips y for
    // mousePosition.
    bool Send(const SDL_Event& e) { return translator.Translate(&e, input, 1080, 1920); }
    void Frame() { scene.Step(1.0f / 60.0f); }

    // Declared before input, which is fetched from it during construction.
    Scene scene;
    Input& input;
    SdlInputTranslator translator;
};

TEST_F(TranslatorTest, MouseButtonsAndMotion) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 10;
    e.button.y = 20;
    EXPECT_TRUE(Send(e));
    e.button.button = SDL_BUTTON_RIGHT;
    EXPECT_TRUE(Send(e));
    Frame();
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    // SDL numbers the right button 3 and the engine calls it 1, so the numbers must be mapped and
    // not merely shifted.
    EXPECT_TRUE(input.GetMouseButtonDown(1));
    EXPECT_EQ(input.pointerScreenPosition(), (Vector2{10, 20}));
    // 1920 - 20. The fixture never sets a size on Input itself; 1920 is the height given to
    // Translate.
    EXPECT_EQ(input.mousePosition(), (Vector2{10, 1900}));

    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    m.motion.x = 40;
    m.motion.y = 50;
    EXPECT_TRUE(Send(m));
    Frame();
    EXPECT_EQ(input.pointerScreenPosition(), (Vector2{40, 50}));
}

TEST_F(TranslatorTest, TouchesAreScaledAndTheirMouseCopiesDropped) {
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.fingerId = 42;
    f.tfinger.x = 0.5f;
    f.tfinger.y = 0.25f;
    EXPECT_TRUE(Send(f));
    SDL_Event copy{};  // what SDL sends beside a touch
    copy.type = SDL_MOUSEBUTTONDOWN;
    copy.button.which = SDL_TOUCH_MOUSEID;
    copy.button.button = SDL_BUTTON_LEFT;
    copy.button.x = 999;
    // Counts as handled but must not be queued. Had it got through, the pointer would show x 999
    // instead of the finger's 540.
    EXPECT_TRUE(Send(copy));
    Frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 42);
    // SDL gives touches as fractions of the window: 0.5 * 1080 = 540 and 0.25 * 1920 = 480.
    EXPECT_EQ(input.GetTouch(0).screenPosition, (Vector2{540, 480}));
    EXPECT_EQ(input.pointerScreenPosition(), (Vector2{540, 480}));

    f.type = SDL_FINGERUP;
    EXPECT_TRUE(Send(f));
    Frame();
    EXPECT_TRUE(input.GetMouseButtonUp(0));
}

TEST_F(TranslatorTest, KeysSkipRepeats) {
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = SDLK_f;
    EXPECT_TRUE(Send(k));
    k.key.keysym.sym = SDLK_ESCAPE;
    EXPECT_TRUE(Send(k));
    Frame();
    EXPECT_TRUE(input.GetKeyDown(Key::F));
    EXPECT_TRUE(input.GetKeyDown(Key::Escape));
    k.type = SDL_KEYUP;
    // Put on a key-up so that the effect can be seen: if the repeat flag were not looked at, F
    // would be released here.
    k.key.repeat = 1;
    k.key.keysym.sym = SDLK_f;
    EXPECT_TRUE(Send(k));
    Frame();
    EXPECT_TRUE(input.GetKey(Key::F)) << "a repeated event changes nothing";
}

TEST_F(TranslatorTest, ControllerAxesPointUp) {
    input.Queue(ControllerAddedEvent{7, "Pad"});  // SDL would need a real device to open one
    SDL_Event a{};
    a.type = SDL_CONTROLLERAXISMOTION;
    a.caxis.which = 7;
    a.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    // The lowest 16-bit value has no positive twin. Divided by 32767 it would give slightly more
    // than 1, and the check below asks for 1.0 after the sign is flipped.
    a.caxis.value = -32768;  // stick pushed forward
    EXPECT_TRUE(Send(a));
    SDL_Event b{};
    b.type = SDL_CONTROLLERBUTTONDOWN;
    b.cbutton.which = 7;
    b.cbutton.button = SDL_CONTROLLER_BUTTON_Y;
    EXPECT_TRUE(Send(b));
    Frame();
    EXPECT_FLOAT_EQ(input.GetAxis(GamepadAxis::LeftY), 1.0f);
    EXPECT_TRUE(input.GetButtonDown(GamepadButton::Y));
}

TEST_F(TranslatorTest, OtherEventsAreNotInput) {
    SDL_Event q{};
    q.type = SDL_QUIT;
    EXPECT_FALSE(Send(q));
    // A null event is answered like one that is not input.
    EXPECT_FALSE(translator.Translate(nullptr, input, 1, 1));
}

}  // namespace
