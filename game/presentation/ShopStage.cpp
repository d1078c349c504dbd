#include "game/presentation/ShopStage.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

namespace game {

void ShopStage::SetLayerRecursively(engine::GameObject& root, int layer) {
    root.SetLayer(layer);
    engine::Transform& t = root.transform();
    for (int i = 0; i < t.childCount(); ++i)
        SetLayerRecursively(t.GetChild(i)->gameObject(), layer);
}

void ShopStage::Place() {
    if (!area || !camera || unitsTall <= 0 || camera->pixelHeight() <= 0) return;
    const engine::Rect r = area->screenRect();
    const float h = static_cast<float>(camera->pixelHeight());
    // Screen rects count from the top, camera points from the bottom; the stage is the plane
    // ten units in front of its camera.
    const engine::Vector3 centre =
        camera->ScreenToWorldPoint({r.x + r.width / 2, h - (r.y + r.height / 2), 10});
    const engine::Vector3 top = camera->ScreenToWorldPoint({r.x + r.width / 2, h - r.y, 10});
    const float scale = (top.y - centre.y) * 2 / unitsTall;
    if (!(scale > 0)) return;
    transform().SetPosition(centre);
    transform().SetLocalScale({scale, scale, scale});
}

}  // namespace game
