#pragma once
// The world corner of the skin shop where the previews stand: each frame it places itself on
// the plane z = planeZ under the screen rect `area` (a transparent part of the shop screen) and
// scales itself so `unitsTall` of its own units fill the rect's height, undoing the slant the
// camera sees the plane at.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine::ui {
class RectTransform;
}

namespace game {

class ShopStage : public engine::Behaviour {
public:
    engine::Ref<engine::ui::RectTransform> area;
    float planeZ = -4.0f;
    float unitsTall = 3.0f;

    void OnEnable() override { Place(); }
    void LateUpdate() override { Place(); }

private:
    void Place();
};

}  // namespace game
