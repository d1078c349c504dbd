#pragma once
// Pointer, keys and game controller, as the game reads them in Update.
//
// Frame contract: events queued between frames (Queue) are applied together in OnBeginUpdate,
// before any Update, so every component sees the same state for the whole frame. A "down" or
// "up" flag holds for exactly one frame. A press and release that both arrive within one frame
// are spread over two: this frame shows down (and held), the next shows up, so a quick tap is
// never lost. The same holds for a touch that begins and ends within a frame, and for keys and
// controller buttons. Input read in FixedUpdate sees the previous frame's state.
//
// Positions: events carry window pixels, origin top left, y down. mousePosition() and
// Touch::position give them with the origin at the bottom left, y up (as gameplay code and
// screen-to-world casts expect); pointerScreenPosition() and Touch::screenPosition keep the
// top-left origin the UI and the renderer use.
//
// The primary pointer is mouse button 0 or the first touch: while a finger is down with no
// other finger before it, GetMouseButton(0) holds and mousePosition() follows it. When that
// finger lifts, fingers still down do not take over; the next new touch does.
#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/SceneSystem.h"
#include "engine/input/InputEvents.h"

namespace engine {

struct Touch {
    int64_t fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vector2 position;        // bottom-left origin, y up
    Vector2 screenPosition;  // top-left origin, y down
    Vector2 deltaPosition;   // since the previous frame, y up
};

class Input final : public SceneSystem {
public:
    explicit Input(Scene& scene);

    // Any time; applied at the start of the next frame's update.
    void Queue(InputEvent event);
    // Window size in pixels, used at once for the bottom-left positions.
    void SetScreenSize(int width, int height);
    int screenWidth() const { return m_screenWidth; }
    int screenHeight() const { return m_screenHeight; }

    // Before everything else that reads the frame's input.
    int executionOrder() const override { return -100; }
    void OnBeginUpdate() override;

    // ---- pointer (button 0: left mouse button or the primary touch; 1 right; 2 middle)
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButton(int button) const;
    bool GetMouseButtonUp(int button) const;
    Vector2 mousePosition() const;
    Vector2 pointerScreenPosition() const { return m_pointer; }

    // Touches in the order they began, including those that ended this frame.
    int touchCount() const { return static_cast<int>(m_touches.size()); }
    // An index out of range is logged and gives a default touch.
    Touch GetTouch(int index) const;

    // ---- keys
    bool GetKeyDown(Key key) const { return m_keys.down[Index(key)]; }
    bool GetKey(Key key) const { return m_keys.held[Index(key)]; }
    bool GetKeyUp(Key key) const { return m_keys.up[Index(key)]; }

    // ---- game controller: the first one connected that is still there
    bool controllerConnected() const { return !m_controllers.empty(); }
    int controllerId() const { return m_controllers.empty() ? -1 : m_controllers.front().id; }
    std::string controllerName() const;
    bool GetButtonDown(GamepadButton b) const { return m_pad.down[Index(b)]; }
    bool GetButton(GamepadButton b) const { return m_pad.held[Index(b)]; }
    bool GetButtonUp(GamepadButton b) const { return m_pad.up[Index(b)]; }
    // Raw axis value (see GamepadAxis for ranges).
    float GetAxis(GamepadAxis axis) const { return m_axes[Index(axis)]; }
    // Left stick, x right and y up, with a radial dead zone rescaled so output starts at 0.
    Vector2 leftStick() const;
    float stickDeadZone() const { return m_deadZone; }
    void SetStickDeadZone(float radius);

private:
    template <size_t N>
    struct Buttons {
        std::bitset<N> held, down, up, changed;
        void BeginFrame() {
            down.reset();
            up.reset();
            changed.reset();
        }
        // False when the change must wait for the next frame.
        bool Apply(size_t i, bool press);
        void ReleaseAll();
    };
    // One input that has its own down/up history; its events stay in order.
    struct Control {
        uint8_t kind;
        int64_t id;
        bool operator==(const Control&) const = default;
    };
    struct Controller {
        int id;
        std::string name;
    };

    template <class E>
    static size_t Index(E e) {
        return static_cast<size_t>(e);
    }
    // Applies one event; false when it has to wait for the next frame.
    bool Apply(const InputEvent& event);
    bool ApplyTouch(const TouchEvent& e);
    void MoveTouch(Touch& touch, Vector2 screenPosition) const;
    void ApplyControllerAdded(const ControllerAddedEvent& e);
    void ApplyControllerRemoved(const ControllerRemovedEvent& e);
    static Control ControlOf(const InputEvent& event);
    Vector2 BottomLeft(Vector2 topLeft) const;

    std::vector<InputEvent> m_queue;
    int m_screenWidth = 0;
    int m_screenHeight = 0;

    Vector2 m_pointer;
    Buttons<3> m_mouse;
    std::vector<Touch> m_touches;
    std::vector<int64_t> m_touchesChanged;  // fingers with a phase change this frame
    int64_t m_primaryFinger = -1;
    bool m_hasPrimary = false;
    bool m_primaryDown = false, m_primaryHeld = false, m_primaryUp = false;

    Buttons<static_cast<size_t>(Key::Count)> m_keys;

    std::vector<Controller> m_controllers;
    Buttons<static_cast<size_t>(GamepadButton::Count)> m_pad;
    std::array<float, static_cast<size_t>(GamepadAxis::Count)> m_axes{};
    float m_deadZone = 0.15f;
};

}  // namespace engine
