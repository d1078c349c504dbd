#pragma once
// Base of the controls (Button, InputField, Slider): the interactable switch, the pointer state
// and the colour tint it puts on its target graphic (the Graphic on its own object by default).
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEvents.h"

namespace engine::ui {

class EventSystem;
class Graphic;

struct ColorBlock {
    Color normal = Color::white();
    Color highlighted{0.96f, 0.96f, 0.96f, 1};
    Color pressed{0.78f, 0.78f, 0.78f, 1};
    Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

class Selectable : public Behaviour,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler {
public:
    enum class State : uint8_t { Normal, Highlighted, Pressed, Disabled };
    enum class Transition : uint8_t { None, ColorTint };

    bool interactable() const { return m_interactable; }
    void SetInteractable(bool on);
    // The own switch and every enclosing CanvasGroup's.
    bool IsInteractable() const;

    // Null when an explicitly set target was destroyed.
    Graphic* targetGraphic() const;
    void SetTargetGraphic(Graphic* graphic);
    const ColorBlock& colors() const { return m_colors; }
    void SetColors(const ColorBlock& colors);
    Transition transition() const { return m_transition; }
    void SetTransition(Transition t);

    State currentState() const { return StateFor(IsInteractable()); }
    bool isPointerInside() const { return m_pointerInside; }
    bool isPointerDown() const { return m_pointerDown; }

    void OnPointerEnter(const PointerEventData& e) override;
    void OnPointerExit(const PointerEventData& e) override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;

    // Called by the UI as it draws this object, with whether its canvas groups are interactable
    // (they may have changed since the last pointer event).
    void UpdateTint(bool groupsInteractable);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    Selectable() = default;
    void RefreshTint() { UpdateTint(IsInteractable()); }
    EventSystem& eventSystem() const;

private:
    State StateFor(bool interactable) const;

    bool m_interactable = true;
    bool m_pointerInside = false;
    bool m_pointerDown = false;
    bool m_targetSet = false;
    Ref<Graphic> m_target;
    ColorBlock m_colors;
    Transition m_transition = Transition::ColorTint;
};

}  // namespace engine::ui
