#pragma once
// What the window runner feeds the Input system: our own event records, so nothing above the
// runner sees SDL. Positions are window pixels with the origin at the top left, y down.
#include <cstdint>
#include <string>
#include <variant>

#include "engine/core/Math.h"

namespace engine {

enum class Key : uint8_t {
    Unknown,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Space,
    Escape,
    Return,
    Backspace,
    Tab,
    Delete,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count
};

enum class GamepadButton : uint8_t {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
    Count
};

// Sticks: -1..1 with x right and y UP (the translator flips SDL's y). Triggers: 0..1.
enum class GamepadAxis : uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct MouseMoveEvent {
    Vector2 position;
};
// button: 0 left, 1 right, 2 middle.
struct MouseButtonEvent {
    int button = 0;
    bool down = false;
    Vector2 position;
};
// Only Began, Moved, Ended and Canceled are sent; Stationary is what a frame without news shows.
struct TouchEvent {
    int64_t fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vector2 position;
};
struct KeyEvent {
    Key key = Key::Unknown;
    bool down = false;
};
struct ControllerAddedEvent {
    int id = 0;  // stays the same while the controller is connected
    std::string name;
};
struct ControllerRemovedEvent {
    int id = 0;
};
struct ControllerButtonEvent {
    int id = 0;
    GamepadButton button = GamepadButton::A;
    bool down = false;
};
struct ControllerAxisEvent {
    int id = 0;
    GamepadAxis axis = GamepadAxis::LeftX;
    float value = 0;
};
// The window's size in pixels changed (needed for the bottom-left positions).
struct ScreenSizeEvent {
    int width = 0;
    int height = 0;
};

using InputEvent = std::variant<MouseMoveEvent, MouseButtonEvent, TouchEvent, KeyEvent,
                                ControllerAddedEvent, ControllerRemovedEvent, ControllerButtonEvent,
                                ControllerAxisEvent, ScreenSizeEvent>;

}  // namespace engine
