#pragma once
// The rolling look of the central bar: stripes that slide across a capsule as the bar moves, at
// the level manager's roll rate (degrees per unit of height).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Transform;
}

namespace game {

class CylinderLook : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> bar;
    float degreesPerUnit = 90;
    std::vector<engine::Ref<engine::Transform>> stripes;
    float halfWidth = 2.6f;

    void LateUpdate() override;
};

}  // namespace game
