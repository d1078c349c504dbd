#include "game/presentation/ShopStage.h"

#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/RectTransform.h"

namespace game {

void ShopStage::Place() {
    if (!area || unitsTall <= 0) return;
    auto* render = scene().FindSystem<engine::RenderSystem>();
    engine::Camera* camera = render ? render->mainCamera() : nullptr;
    if (camera == nullptr || camera->pixelHeight() <= 0) return;
    const engine::Rect r = area->screenRect();
    const float h = static_cast<float>(camera->pixelHeight());
    // Screen rects count from the top, camera points from the bottom.
    const float cx = r.x + r.width / 2;
    const std::optional<engine::Vector3> top = camera->ScreenToPlanePoint({cx, h - r.y}, planeZ);
    const std::optional<engine::Vector3> bottom =
        camera->ScreenToPlanePoint({cx, h - (r.y + r.height)}, planeZ);
    if (!top || !bottom) return;
    const engine::Vector3 at = (*top + *bottom) * 0.5f;
    // The plane is seen at a slant: stretch it so it reads as facing the player.
    const engine::Vector3 o = camera->WorldToScreenPoint(at);
    const float perX =
        (camera->WorldToScreenPoint(at + engine::Vector3{1, 0, 0}) - o).xy().magnitude();
    const float perY =
        (camera->WorldToScreenPoint(at + engine::Vector3{0, 1, 0}) - o).xy().magnitude();
    const float pixelsPerUnit = r.height / unitsTall;
    if (!(perX > 0) || !(perY > 0)) return;
    transform().SetPosition(at);
    transform().SetLocalScale({pixelsPerUnit / perX, pixelsPerUnit / perY, 1});
}

}  // namespace game
