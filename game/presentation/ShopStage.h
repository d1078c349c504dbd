#pragma once
// A spot of the skin shop's stage: the previews stand in a corner of the world that only the
// shop's own camera (orthographic, facing it, drawn over the field) sees, so they read as
// facing the player. Each frame the spot moves under the centre of the screen rect `area` and
// scales itself so `unitsTall` of its units fill the rect's height.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
class GameObject;
namespace ui {
class RectTransform;
}
}  // namespace engine

namespace game {

class ShopStage : public engine::Behaviour {
public:
    engine::Ref<engine::ui::RectTransform> area;
    engine::Ref<engine::Camera> camera;
    float unitsTall = 3.0f;

    void OnEnable() override { Place(); }
    void LateUpdate() override { Place(); }

    // Puts `root` and everything under it on `layer` (copies built into the stage).
    static void SetLayerRecursively(engine::GameObject& root, int layer);

private:
    void Place();
};

}  // namespace game
