#pragma once
// Routes the pointer to the UI: hover, down, up, click and drag, sent to the top-most raycast
// target under the pointer (canvas sorting order first, then hierarchy order: later siblings and
// children on top) or its ancestors' handlers. One pointer (the mouse, or the first finger).
//
// The runner feeds the pointer once per frame before Update with ProcessPointer, or queues
// samples with QueuePointer as input events arrive (a tap whose down and up land in one frame
// is kept); queued samples are handled at the start of the next frame's update.
// Text input for the focused InputField comes in through OnTextInput/OnBackspace/OnSubmit.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneSystem.h"
#include "engine/ui/PointerEvents.h"

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace engine::ui {

class InputField;

class EventSystem final : public SceneSystem {
public:
    explicit EventSystem(Scene& scene);

    // The pointer at `screenPos` (pixels, origin top-left), pressed or not; handled now.
    void ProcessPointer(Vector2 screenPos, bool isDown);
    // The same, handled at the start of the next frame's update, in arrival order.
    void QueuePointer(Vector2 screenPos, bool isDown);
    // The pointer left (mouse out of the window, finger lifted): hover ends, the over-UI query
    // answers false until the next sample.
    void PointerExit();

    // Whether the pointer is over any UI raycast target, transparent ones included, or the press
    // it is holding began over one.
    bool IsPointerOverGameObject();
    bool IsPointerOverGameObject(Vector2 screenPos);
    GameObject* RaycastTop(Vector2 screenPos);

    bool hasPointer() const { return m_hasPointer; }
    Vector2 pointerPosition() const { return m_event.position; }
    bool pointerDown() const { return m_down; }
    bool isDragging() const { return m_event.dragging; }
    GameObject* hoveredGameObject() const;
    // The handler that took the current press (null when none or a drag took it).
    GameObject* pressedGameObject() const;
    // Whether the latest press began over a UI raycast target; kept until the next press. A tap
    // whose press and release land in one frame has already clicked (and maybe closed its
    // control) when the game reads the frame's input, so the game asks this, not the position.
    bool pressBeganOverUI() const { return m_pressBeganOverUI; }

    // Screen pixels the pointer must travel before a drag begins.
    float dragThreshold() const { return m_dragThreshold; }
    void SetDragThreshold(float pixels);

    GameObject* currentSelectedGameObject() const { return m_selected.get(); }
    // Sends OnDeselect to the old selection and OnSelect to the new one.
    void SetSelectedGameObject(GameObject* go);

    // Whether a focused InputField wants text (the runner starts SDL text input / the keyboard).
    bool wantsTextInput() const;
    void OnTextInput(const std::string& utf8);
    void OnBackspace();
    void OnSubmit();

    void OnBeginUpdate() override;

private:
    struct Sample {
        Vector2 position;
        bool down;
    };
    void PressBegin(GameObject* hit);
    void PressMove(GameObject* hit);
    void PressEnd(GameObject* hit);
    void CancelPress();
    void UpdateHover(GameObject* hit);
    InputField* focusedField() const;

    PointerEventData m_event;
    bool m_hasPointer = false;
    bool m_down = false;
    float m_dragThreshold = 10;
    bool m_eligibleForClick = false;
    bool m_pressBeganOverUI = false;
    Ref<Component> m_pressHandler;
    Ref<Component> m_clickHandler;
    Ref<Component> m_dragHandler;
    std::vector<Ref<GameObject>> m_hovered;  // the object under the pointer, then its ancestors
    Ref<GameObject> m_selected;
    std::vector<Sample> m_queue;
};

}  // namespace engine::ui
