/*
 * Passes a pointer click on to onClick, unless the button isn't interactable.
 */
#include "engine/ui/Button.h"

namespace engine::ui {

void Button::OnPointerClick(const PointerEventData& /*e*/) {
    if (IsInteractable()) onClick.Invoke();
}

}  // namespace engine::ui
