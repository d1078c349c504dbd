/*
 * Shrinks its object to fit the parent's rect less the paddings, and puts the designed position
 * back when no shrinking is needed. Fitting again each late frame follows a resized window;
 * m_started holds it off until Start has recorded that position.
 */
#include "game/presentation/FitToParent.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace game {

void FitToParent::Start() {
    if (auto* rt = gameObject().GetComponent<engine::ui::RectTransform>())
        m_designedPosition = rt->anchoredPosition();
    m_started = true;
    Fit();
}

void FitToParent::LateUpdate() {
    Fit();
}

void FitToParent::Fit() {
    auto* rt = gameObject().GetComponent<engine::ui::RectTransform>();
    auto* parentTransform = transform().parent();
    auto* parent = parentTransform
                       ? parentTransform->gameObject().GetComponent<engine::ui::RectTransform>()
                       : nullptr;
    if (!m_started || !rt || !parent) return;
    const engine::Rect own = rt->rect(), room = parent->rect();
    const float top =
        room.height > 0 && room.width / room.height >= wideAspect ? padTopWide : padTop;
    const float width = room.width - 2 * padSides, height = room.height - top - padBottom;
    // Skips the frame when a rect is empty or the paddings leave no room, which also keeps zero
    // out of the divisions.
    if (own.width <= 0 || own.height <= 0 || width <= 0 || height <= 0) return;
    // An 800 x 1000 object in a 600 x 900 space gets min(1, 0.75, 0.9) = 0.75; a smaller one is
    // not enlarged.
    const float scale = std::min({1.0f, width / own.width, height / own.height});
    transform().SetLocalScale({scale, scale, 1});
    rt->SetAnchoredPosition(scale < 1.0f ? engine::Vector2{0, (padBottom - top) * 0.5f}
                                         : m_designedPosition);
}

}  // namespace game
