#include "game/scene/CylinderLook.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ShapeRenderer.h"

namespace game {

void CylinderLook::LateUpdate() {
    // A look only: nothing to keep up in a run that never draws.
    if (const auto* render = scene().FindSystem<engine::RenderSystem>();
        render && render->simulationOnly())
        return;
    // The node above turns with the roll the level manager writes; the look stays flat and
    // shows the roll through its stripes instead.
    if (auto* parent = transform().parent())
        transform().SetLocalRotation(engine::Quaternion::Inverse(parent->localRotation()));
    if (!bar || stripes.empty()) return;
    // Stripes show only with the tube (hidden when the bar explodes).
    const auto* tube = GetComponent<engine::ShapeRenderer>();
    const bool shown = !tube || tube->enabled();
    for (auto& s : stripes)
        if (s)
            if (auto* r = s->gameObject().GetComponent<engine::ShapeRenderer>())
                r->SetEnabled(shown);
    const float roll = bar->position().y * degreesPerUnit / 360.0f;
    const float count = static_cast<float>(stripes.size());
    const float spacing = 2.0f * halfWidth / count;
    for (size_t i = 0; i < stripes.size(); ++i) {
        if (!stripes[i]) continue;
        float x = -halfWidth +
                  spacing * (static_cast<float>(i) + (roll * count - std::floor(roll * count)));
        if (x > halfWidth) x -= 2.0f * halfWidth;
        auto p = stripes[i]->localPosition();
        p.x = x;
        stripes[i]->SetLocalPosition(p);
    }
}

}  // namespace game
