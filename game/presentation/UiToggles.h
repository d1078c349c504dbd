#pragma once
// The show/hide and click wiring the menus repeat on optional references: each does nothing for
// a missing object.
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"

namespace game::toggles {

inline void SetShown(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}

// Shows or hides the object's parent (buttons whose holder is what appears).
inline void SetParentShown(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (!go) return;
    if (auto* parent = go->transform().parent()) parent->gameObject().SetActive(shown);
}

// Adds a click listener to the object's Button.
inline void Bind(const engine::Ref<engine::GameObject>& go, std::function<void()> fn) {
    if (!go) return;
    if (auto* button = go->GetComponent<engine::ui::Button>()) button->onClick.Add(std::move(fn));
}

}  // namespace game::toggles
