#pragma once
// One zone of the world: the skies it cycles through and the field's ground. Designer data.
#include <memory>
#include <vector>

#include "engine/render/Material.h"

namespace game {

struct ZoningData {
    std::vector<std::shared_ptr<engine::Material>> SkyMaterial;
    std::shared_ptr<engine::Material> GroundMaterial;
};

}  // namespace game
