#pragma once
// The two looks of a ball: one for the player's balls, one for the AI's. A ball skin takes the
// one of its owner's side; a ball without a skin object wears it on its own body.
#include <memory>

#include "engine/core/Gradient.h"
#include "engine/render/Material.h"

namespace game {

class PlayerSkinData {
public:
    std::shared_ptr<engine::Material> playerSkinMaterial;
    std::shared_ptr<engine::Material> AISkinMaterial;
    engine::Gradient playerTrail;
    engine::Gradient AITrail;
};

}  // namespace game
