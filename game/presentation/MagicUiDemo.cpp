#include "game/presentation/MagicUiDemo.h"

#include "engine/ui/Button.h"
#include "game/presentation/MagicUIElement.h"

namespace game {

void MagicUiDemo::Start() {
    void (MagicUIElement::*const plays[])() = {&MagicUIElement::ShowAll, &MagicUIElement::HideAll,
                                               &MagicUIElement::IdleAll};
    for (size_t i = 0; i < std::size(plays) && i < SceneButtons.size(); ++i) {
        if (!SceneButtons[i]) continue;
        // The element is reached through its handle at each tap: it may be gone by then.
        SceneButtons[i]->onClick.Add([element = DemoUiElement, play = plays[i]] {
            if (auto* e = element.get()) (e->*play)();
        });
    }
}

}  // namespace game
