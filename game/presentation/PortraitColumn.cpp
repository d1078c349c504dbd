/*
 * Checks on enable and at each late update whether the canvas is wide, and rewrites the rect only
 * when that choice or the scale changes.
 */
#include "game/presentation/PortraitColumn.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace game {

void PortraitColumn::Refresh() {
    auto* rt = GetComponent<engine::ui::RectTransform>();
    const engine::ui::Canvas* canvas = rt ? rt->canvas() : nullptr;
    if (!canvas || referenceSize.y <= 0) return;
    const engine::Vector2 size = canvas->size();
    // With the defaults, a 1920x1080 canvas has aspect 1.78, so the column applies at scale 1080 /
    // 1920 = 0.5625. A zero height counts as tall.
    const int want = size.y > 0 && size.x / size.y >= wideAspect ? 1 : 0;
    const float scale = want ? std::min(1.0f, size.y / referenceSize.y) : 1.0f;
    if (want == m_applied && scale == m_scale) return;
    m_applied = want;
    m_scale = scale;
    if (want) {
        rt->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, referenceSize);
    } else {
        rt->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    }
    transform().SetLocalScale({scale, scale, 1});
}

}  // namespace game
