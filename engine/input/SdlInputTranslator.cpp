/*
 * Converts SDL events into the engine's event records and puts them on Input's queue, at most one
 * record per event. Translate switches on the event type and leaves codes and ranges to the small
 * functions above it, whose failure results mean the event has no engine counterpart and is
 * dropped. The only state kept between calls is the list of open controllers, which grows on a
 * device-added event, shrinks on a device-removed event and is closed by the destructor.
 */
#include "engine/input/SdlInputTranslator.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <utility>

#include "engine/input/Input.h"

namespace engine {

namespace {

// The three range checks depend on Key listing letters, digits and function keys in unbroken runs,
// in SDL's order. SDLK_c minus SDLK_a is 2, so Key::A plus 2 gives Key::C; an enumerator inserted
// inside a run would shift the keys after it.
Key KeyFromSdl(SDL_Keycode sym) {
    if (sym >= SDLK_a && sym <= SDLK_z)
        return static_cast<Key>(static_cast<int>(Key::A) + (sym - SDLK_a));
    if (sym >= SDLK_0 && sym <= SDLK_9)
        return static_cast<Key>(static_cast<int>(Key::Alpha0) + (sym - SDLK_0));
    if (sym >= SDLK_F1 && sym <= SDLK_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (sym - SDLK_F1));
    switch (sym) {
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_RETURN:
        // Keypad Enter shares a Key with the main Return, so listeners cannot tell them apart.
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_LEFT:
            return Key::LeftArrow;
        case SDLK_RIGHT:
            return Key::RightArrow;
        case SDLK_UP:
            return Key::UpArrow;
        case SDLK_DOWN:
            return Key::DownArrow;
        case SDLK_LSHIFT:
            return Key::LeftShift;
        case SDLK_RSHIFT:
            return Key::RightShift;
        case SDLK_LCTRL:
            return Key::LeftControl;
        case SDLK_RCTRL:
            return Key::RightControl;
        case SDLK_LALT:
            return Key::LeftAlt;
        case SDLK_RALT:
            return Key::RightAlt;
        // Android's back button arrives as AC_BACK; the game treats it as Escape.
        case SDLK_AC_BACK:
            return Key::Escape;
        default:
            return Key::Unknown;
    }
}

// Looks the button up by linear search. When it returns false, out is left untouched, so callers
// must test the result before reading it.
bool ButtonFromSdl(Uint8 b, GamepadButton& out) {
    static constexpr std::array<std::pair<int, GamepadButton>, 15> kMap{{
        {SDL_CONTROLLER_BUTTON_A, GamepadButton::A},
        {SDL_CONTROLLER_BUTTON_B, GamepadButton::B},
        {SDL_CONTROLLER_BUTTON_X, GamepadButton::X},
        {SDL_CONTROLLER_BUTTON_Y, GamepadButton::Y},
        {SDL_CONTROLLER_BUTTON_BACK, GamepadButton::Back},
        {SDL_CONTROLLER_BUTTON_GUIDE, GamepadButton::Guide},
        {SDL_CONTROLLER_BUTTON_START, GamepadButton::Start},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, GamepadButton::LeftStick},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, GamepadButton::RightStick},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, GamepadButton::LeftShoulder},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, GamepadButton::RightShoulder},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, GamepadButton::DPadUp},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, GamepadButton::DPadDown},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, GamepadButton::DPadLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, GamepadButton::DPadRight},
    }};
    for (auto [sdl, ours] : kMap)
        if (sdl == b) {
            out = ours;
            return true;
        }
    return false;
}

// Fills in axis and value but not id, which the caller sets.
bool AxisFromSdl(Uint8 a, Sint16 raw, ControllerAxisEvent& out) {
    // Sint16 reaches one step further down than up: -32768 / 32767 is just below -1, so the clamp
    // keeps the range symmetric.
    float v = std::max(-1.0f, static_cast<float>(raw) / 32767.0f);
    switch (a) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            out.axis = GamepadAxis::LeftX;
            break;
        case SDL_CONTROLLER_AXIS_LEFTY:
            out.axis = GamepadAxis::LeftY;
            // Flipping after the clamp stays within -1..1: a stick pulled fully down reads 32767
            // in SDL and comes out as -1.
            v = -v;
            break;  // up
        case SDL_CONTROLLER_AXIS_RIGHTX:
            out.axis = GamepadAxis::RightX;
            break;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            out.axis = GamepadAxis::RightY;
            v = -v;
            break;
        // SDL reports triggers as 0 to 32767, so the shared division already gives 0..1.
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            out.axis = GamepadAxis::LeftTrigger;
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            out.axis = GamepadAxis::RightTrigger;
            break;
        default:
            return false;
    }
    out.value = v;
    return true;
}

// SDL numbers the middle button before the right one, so the values are mapped one by one. Other
// buttons give -1.
int MouseButtonFromSdl(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

// Scales without clamping: x 0.25 in a window 800 wide becomes 200.
Vector2 TouchPixels(const SDL_TouchFingerEvent& f, int w, int h) {
    return {f.x * static_cast<float>(w), f.y * static_cast<float>(h)};
}

}  // namespace

// Device removal erases a handle from the list before closing it, so nothing is closed twice here.
// SDL's controller subsystem must still be running at this point.
SdlInputTranslator::~SdlInputTranslator() {
    for (void* c : m_controllers) SDL_GameControllerClose(static_cast<SDL_GameController*>(c));
}

bool SdlInputTranslator::Translate(const void* sdlEvent, Input& input, int windowW, int windowH) {
    if (!sdlEvent) return false;
    const SDL_Event& ev = *static_cast<const SDL_Event*>(sdlEvent);
    // Done before the switch so that Input knows the current size before a position from this
    // event is queued. It also runs for events that end up returning false.
    input.SetScreenSize(windowW, windowH);
    switch (ev.type) {
        case SDL_MOUSEMOTION:
            // Touches are read as touches; SDL's mouse copies of them would count twice.
            if (ev.motion.which == SDL_TOUCH_MOUSEID) return true;
            input.Queue(
                MouseMoveEvent{{static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)}});
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (ev.button.which == SDL_TOUCH_MOUSEID) return true;
            int b = MouseButtonFromSdl(ev.button.button);
            // An unmapped button still counts as an input event, hence true although nothing is
            // queued.
            if (b < 0) return true;
            input.Queue(MouseButtonEvent{
                b,
                ev.type == SDL_MOUSEBUTTONDOWN,
                {static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)}});
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            TouchPhase phase = ev.type == SDL_FINGERDOWN ? TouchPhase::Began
                               : ev.type == SDL_FINGERUP ? TouchPhase::Ended
                                                         : TouchPhase::Moved;
            input.Queue(TouchEvent{static_cast<int64_t>(ev.tfinger.fingerId), phase,
                                   TouchPixels(ev.tfinger, windowW, windowH)});
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Holding a key makes SDL send repeated downs; dropping them leaves one down per
            // press.
            if (ev.key.repeat) return true;
            Key key = KeyFromSdl(ev.key.keysym.sym);
            if (key != Key::Unknown) input.Queue(KeyEvent{key, ev.type == SDL_KEYDOWN});
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED: {
            // In the added event, which is a device index, so the lasting instance id has to be
            // read from the opened joystick.
            SDL_GameController* gc = SDL_GameControllerOpen(ev.cdevice.which);
            if (!gc) return true;
            int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
            // Opening a controller that is already open returns the same pointer with a higher
            // reference count, so comparing pointers finds duplicates.
            if (std::ranges::find(m_controllers, static_cast<void*>(gc)) != m_controllers.end()) {
                SDL_GameControllerClose(gc);  // opened twice: drop the extra reference
                return true;
            }
            m_controllers.push_back(gc);
            const char* name = SDL_GameControllerName(gc);
            // SDL may return null for the name, and a std::string must not be built from null.
            input.Queue(ControllerAddedEvent{id, name ? name : ""});
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            int id = ev.cdevice.which;  // an instance id here
            if (SDL_GameController* gc = SDL_GameControllerFromInstanceID(id)) {
                std::erase(m_controllers, static_cast<void*>(gc));
                SDL_GameControllerClose(gc);
            }
            // Queued even if no open controller has this id.
            input.Queue(ControllerRemovedEvent{id});
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            GamepadButton b;
            // b has no value until the lookup succeeds, so it is read only inside this branch.
            if (ButtonFromSdl(ev.cbutton.button, b))
                input.Queue(ControllerButtonEvent{ev.cbutton.which, b,
                                                  ev.type == SDL_CONTROLLERBUTTONDOWN});
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            ControllerAxisEvent a;
            a.id = ev.caxis.which;
            if (AxisFromSdl(ev.caxis.axis, ev.caxis.value, a)) input.Queue(a);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace engine
