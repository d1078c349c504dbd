#pragma once
// A tappable control: onClick fires when the pointer went down and came up over it, it is
// interactable (with its canvas groups) and no drag (a list scroll) took the press.
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class Button final : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;

    void OnPointerClick(const PointerEventData& e) override;
};

}  // namespace engine::ui
