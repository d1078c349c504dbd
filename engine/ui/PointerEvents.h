#pragma once
// What the EventSystem sends to UI components. A component takes an event by deriving from its
// interface; the EventSystem sends it to the first active, enabled handler found on the object
// under the pointer or on its ancestors (enter and exit go to every object whose hover changed).
#include "engine/core/Math.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

struct PointerEventData {
    Vector2 position;       // screen pixels, origin top-left, y down
    Vector2 delta;          // since the previous pointer sample
    Vector2 pressPosition;  // where the current press began
    bool dragging = false;
    GameObject* hit = nullptr;  // top-most raycast target's object; valid during the call only
};

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& e) = 0;
};

class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& e) = 0;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};

// Sent to the handler that got the down, when the pointer goes up or a drag takes the press.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};

// Only when the pointer went down and up over the same handler and no drag took the press.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    // At pointer down, before any movement (a list stops its inertia here).
    virtual void OnInitializePotentialDrag(const PointerEventData& /*e*/) {}
    virtual void OnBeginDrag(const PointerEventData& e) = 0;
    virtual void OnDrag(const PointerEventData& e) = 0;
    virtual void OnEndDrag(const PointerEventData& e) = 0;
    // False: the drag begins with the first movement rather than past the drag threshold.
    virtual bool usesDragThreshold() const { return true; }
};

// Selection (keyboard focus) given and taken by EventSystem::SetSelectedGameObject.
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
    virtual void OnDeselect() = 0;
};

}  // namespace engine::ui
