#pragma once
// Demonstration of a MagicUIElement: three buttons play its Show, Hide and Idle lists.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine::ui {
class Button;
}

namespace game {

class MagicUIElement;

class MagicUiDemo : public engine::Behaviour {
public:
    // [0] Show, [1] Hide, [2] Idle; missing buttons are skipped.
    std::vector<engine::Ref<engine::ui::Button>> SceneButtons;
    engine::Ref<MagicUIElement> DemoUiElement;

    void Start() override;
};

}  // namespace game
