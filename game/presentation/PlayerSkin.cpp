/*
 * Dresses the listed renderers of a cannon skin in its side's material, if there is one, and
 * enlarges the copy to display scale.
 */
#include "game/presentation/PlayerSkin.h"

#include "engine/core/GameObject.h"
#include "engine/render/ShapeRenderer.h"
#include "game/field/PlayerSkinData.h"

namespace game {

void PlayerSkin::Initialize(const PlayerSkinMaterial& pair) {
    if (pair.cannonMat)
        for (auto& renderer : m_Renderers)
            if (renderer) renderer->SetSharedMaterial(pair.cannonMat);
    transform().SetLocalScale({kScale, kScale, kScale});
}

}  // namespace game
