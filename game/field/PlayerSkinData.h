#pragma once
// The looks of the two sides: the player's pair of materials and the AI's (cannon, ball), and
// the trail colours of their balls. Skins are dressed in their side's pair; a ball without a
// skin object wears the ball material on its own body.
#include <memory>

#include "engine/core/Gradient.h"
#include "engine/render/Material.h"

namespace game {

struct PlayerSkinMaterial {
    std::shared_ptr<engine::Material> cannonMat;
    std::shared_ptr<engine::Material> ballMat;
};

class PlayerSkinData {
public:
    PlayerSkinMaterial playerSkinMaterial;
    PlayerSkinMaterial AISkinMaterial;
    engine::Gradient playerTrail;
    engine::Gradient AITrail;

    const PlayerSkinMaterial& PairFor(bool isIA) const {
        return isIA ? AISkinMaterial : playerSkinMaterial;
    }
};

}  // namespace game
