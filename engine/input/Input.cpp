/*
 * Turns queued window, touch, key and controller events into state that holds still for a frame.
 * OnBeginUpdate clears last frame's flags, then passes each event to Apply, which either consumes
 * it or reports that its control has already changed this frame. Refused events go back into the
 * queue in order and are tried again next frame. Mouse and primary touch keep separate state and
 * are joined only when button 0 is read. Positions are stored with a top-left origin and flipped
 * with the current screen height.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine {

namespace {
// kNone covers moves, axes and controllers coming or going, which never wait.
enum ControlKind : uint8_t { kNone, kMouse, kTouch, kKey, kPad };
}

// Returns true when the event is used up, even if it did nothing. A press and release in one
// frame: the press sets held, down and changed; the release finds changed set and returns false.
// Next frame BeginFrame has cleared changed, so the release sets up.
template <size_t N>
bool Input::Buttons<N>::Apply(size_t i, bool press) {
    if (i >= N || held[i] == press) return true;  // key repeat, stray release: nothing happens
    if (changed[i]) return false;                 // a second change this frame waits
    held[i] = press;
    if (press)
        down[i] = true;
    else
        up[i] = true;
    changed[i] = true;
    return true;
}

template <size_t N>
void Input::Buttons<N>::ReleaseAll() {
    // Taken from held before it is reset, or the releases would be lost. Marking them changed
    // makes a new press of the same button wait for the next frame.
    up |= held;
    changed |= held;
    held.reset();
}

Input::Input(Scene& scene) : SceneSystem(scene) {}

void Input::Queue(InputEvent event) {
    m_queue.push_back(std::move(event));
}

void Input::SetScreenSize(int width, int height) {
    m_screenWidth = std::max(width, 0);
    m_screenHeight = std::max(height, 0);
}

void Input::OnBeginUpdate() {
    m_mouse.BeginFrame();
    m_keys.BeginFrame();
    m_pad.BeginFrame();
    m_primaryDown = m_primaryUp = false;
    // Ended touches stayed readable for one frame and go now, before new events, so the same
    // finger can begin again.
    std::erase_if(m_touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : m_touches) {
        t.phase = TouchPhase::Stationary;
        // Cleared here because MoveTouch adds up every move of the frame.
        t.deltaPosition = Vector2::zero();
    }
    m_touchesChanged.clear();

    // Once one event of a control waits, its later events wait behind it, in order.
    std::vector<InputEvent> pending = std::exchange(m_queue, {});
    std::vector<Control> waiting;
    for (auto& e : pending) {
        Control c = ControlOf(e);
        // Take press, release, press of one key in a frame. The release waits; without this test
        // the second press would look like a key repeat, since the key is still held, and be
        // dropped. Held back, it shows as down two frames after the first.
        bool blocked = c.kind != kNone && std::ranges::find(waiting, c) != waiting.end();
        if (!blocked && Apply(e)) continue;
        if (c.kind != kNone && !blocked) waiting.push_back(c);
        m_queue.push_back(std::move(e));
    }
}

Input::Control Input::ControlOf(const InputEvent& event) {
    if (auto* m = std::get_if<MouseButtonEvent>(&event)) return {kMouse, m->button};
    if (auto* t = std::get_if<TouchEvent>(&event)) return {kTouch, t->fingerId};
    if (auto* k = std::get_if<KeyEvent>(&event)) return {kKey, static_cast<int64_t>(k->key)};
    if (auto* b = std::get_if<ControllerButtonEvent>(&event))
        return {kPad, static_cast<int64_t>(b->id) * 64 + static_cast<int64_t>(b->button)};
    return {kNone, 0};
}

// True means the event is finished with, including events that are ignored; false makes
// OnBeginUpdate queue it again.
bool Input::Apply(const InputEvent& event) {
    if (auto* move = std::get_if<MouseMoveEvent>(&event)) {
        m_pointer = move->position;
    } else if (auto* mb = std::get_if<MouseButtonEvent>(&event)) {
        if (mb->button < 0 || mb->button >= 3) return true;
        if (!m_mouse.Apply(static_cast<size_t>(mb->button), mb->down)) return false;
        // Set only once the change is accepted, so a waiting click brings its own position along
        // in the frame it shows.
        m_pointer = mb->position;
    } else if (auto* touch = std::get_if<TouchEvent>(&event)) {
        return ApplyTouch(*touch);
    } else if (auto* key = std::get_if<KeyEvent>(&event)) {
        if (key->key == Key::Unknown) return true;
        return m_keys.Apply(Index(key->key), key->down);
    } else if (auto* added = std::get_if<ControllerAddedEvent>(&event)) {
        ApplyControllerAdded(*added);
    } else if (auto* removed = std::get_if<ControllerRemovedEvent>(&event)) {
        ApplyControllerRemoved(*removed);
    } else if (auto* button = std::get_if<ControllerButtonEvent>(&event)) {
        // Only the first connected controller drives the buttons and axes; events from the others
        // are dropped.
        if (button->id != controllerId()) return true;
        return m_pad.Apply(Index(button->button), button->down);
    } else if (auto* axis = std::get_if<ControllerAxisEvent>(&event)) {
        if (axis->id != controllerId() || axis->axis >= GamepadAxis::Count) return true;
        // clamp would let a NaN through, so non-finite values become 0 first. Triggers then run
        // from 0 to 1, sticks from -1 to 1.
        float v = std::isfinite(axis->value) ? axis->value : 0.0f;
        bool trigger =
            axis->axis == GamepadAxis::LeftTrigger || axis->axis == GamepadAxis::RightTrigger;
        m_axes[Index(axis->axis)] = std::clamp(v, trigger ? 0.0f : -1.0f, 1.0f);
    }
    return true;
}

// With a screen 100 high, a move from y 30 to y 20 in window pixels goes from 70 to 80 here,
// adding +10 to the delta.
void Input::MoveTouch(Touch& t, Vector2 screenPosition) const {
    Vector2 before = t.position;
    t.screenPosition = screenPosition;
    t.position = BottomLeft(screenPosition);
    t.deltaPosition += t.position - before;
}

bool Input::ApplyTouch(const TouchEvent& e) {
    auto it = std::ranges::find(m_touches, e.fingerId, &Touch::fingerId);
    bool changedThisFrame =
        std::ranges::find(m_touchesChanged, e.fingerId) != m_touchesChanged.end();
    bool isPrimary = m_hasPrimary && m_primaryFinger == e.fingerId;
    switch (e.phase) {
        case TouchPhase::Began: {
            if (it != m_touches.end()) {
                // Ended earlier this frame: the new touch begins next frame.
                bool ended = it->phase == TouchPhase::Ended || it->phase == TouchPhase::Canceled;
                // A finger that is still down makes this a duplicate begin, which is consumed
                // without effect.
                return !ended;
            }
            Touch t;
            t.fingerId = e.fingerId;
            t.phase = TouchPhase::Began;
            t.screenPosition = e.position;
            t.position = BottomLeft(e.position);
            m_touches.push_back(t);
            m_touchesChanged.push_back(e.fingerId);
            // Only a touch that begins while there is no primary can become it.
            if (!m_hasPrimary) {
                m_hasPrimary = true;
                m_primaryFinger = e.fingerId;
                m_primaryDown = m_primaryHeld = true;
                m_pointer = e.position;
            }
            return true;
        }
        case TouchPhase::Moved:
        case TouchPhase::Stationary: {
            if (it == m_touches.end() || it->phase == TouchPhase::Ended ||
                it->phase == TouchPhase::Canceled)
                return true;
            MoveTouch(*it, e.position);
            // A touch that began this frame keeps that phase, so readers do not miss the start;
            // the new position and delta still count.
            if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
            if (isPrimary) m_pointer = e.position;
            return true;
        }
        case TouchPhase::Ended:
        case TouchPhase::Canceled: {
            if (it == m_touches.end()) return true;
            if (changedThisFrame) return false;  // began this frame: end next frame
            MoveTouch(*it, e.position);
            it->phase = e.phase;
            m_touchesChanged.push_back(e.fingerId);
            if (isPrimary) {
                m_hasPrimary = false;
                m_primaryHeld = false;
                m_primaryUp = true;
                m_pointer = e.position;
            }
            return true;
        }
    }
    return true;
}

void Input::ApplyControllerAdded(const ControllerAddedEvent& e) {
    // A repeated id is ignored, and new controllers go to the back, so the active one stays in
    // front.
    if (std::ranges::find(m_controllers, e.id, &Controller::id) != m_controllers.end()) return;
    m_controllers.push_back({e.id, e.name});
    Log::Info(fmt::format("Game controller connected: {}", e.name.empty() ? "unnamed" : e.name));
}

void Input::ApplyControllerRemoved(const ControllerRemovedEvent& e) {
    auto it = std::ranges::find(m_controllers, e.id, &Controller::id);
    if (it == m_controllers.end()) return;
    // Only the front controller feeds m_pad and m_axes, so losing another one leaves them alone.
    if (it == m_controllers.begin()) {
        // Whatever was held on it is let go; the next controller starts from rest.
        m_pad.ReleaseAll();
        m_axes.fill(0.0f);
    }
    Log::Info(
        fmt::format("Game controller disconnected: {}", it->name.empty() ? "unnamed" : it->name));
    // Erased last, since the log line still reads the name. The next in connection order moves to
    // the front.
    m_controllers.erase(it);
}

bool Input::GetMouseButtonDown(int button) const {
    if (button < 0 || button >= 3) return false;
    // Either source is enough for button 0; the other buttons come from the mouse alone.
    return m_mouse.down[static_cast<size_t>(button)] || (button == 0 && m_primaryDown);
}

bool Input::GetMouseButton(int button) const {
    if (button < 0 || button >= 3) return false;
    return m_mouse.held[static_cast<size_t>(button)] || (button == 0 && m_primaryHeld);
}

bool Input::GetMouseButtonUp(int button) const {
    if (button < 0 || button >= 3) return false;
    return m_mouse.up[static_cast<size_t>(button)] || (button == 0 && m_primaryUp);
}

Vector2 Input::BottomLeft(Vector2 topLeft) const {
    // With a height of 720, y 20 from the top becomes 700 from the bottom.
    return {topLeft.x, static_cast<float>(m_screenHeight) - topLeft.y};
}

Vector2 Input::mousePosition() const {
    return BottomLeft(m_pointer);
}

Touch Input::GetTouch(int index) const {
    if (index < 0 || index >= touchCount()) {
        Log::Warning(fmt::format("Input::GetTouch({}) with {} touches; giving an empty touch",
                                 index, touchCount()));
        return {};
    }
    Touch t = m_touches[static_cast<size_t>(index)];
    // The bottom-left position follows the current screen height.
    t.position = BottomLeft(t.screenPosition);
    return t;
}

std::string Input::controllerName() const {
    return m_controllers.empty() ? std::string() : m_controllers.front().name;
}

// Works on the length of the stick vector, so the direction is kept. With a dead zone of 0.15,
// (0.5, 0) gives 0.35 / 0.85, about 0.41. A corner of (1, 1) is limited to length 1, about (0.71,
// 0.71).
Vector2 Input::leftStick() const {
    Vector2 v{GetAxis(GamepadAxis::LeftX), GetAxis(GamepadAxis::LeftY)};
    float mag = v.magnitude();
    // Returning here also keeps a zero length out of the divisions below.
    if (mag <= m_deadZone || mag <= 0.0f) return Vector2::zero();
    float scaled = std::min(1.0f, (mag - m_deadZone) / (1.0f - m_deadZone));
    return {v.x / mag * scaled, v.y / mag * scaled};
}

void Input::SetStickDeadZone(float radius) {
    // The cap of 0.95 keeps leftStick's divisor, one minus the radius, well above zero. A
    // non-finite radius falls back to the default.
    m_deadZone = std::isfinite(radius) ? std::clamp(radius, 0.0f, 0.95f) : 0.15f;
}

}  // namespace engine
