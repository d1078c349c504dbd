/*
 * Chooses the one material the base mesh wears: a gate colour when the skin sits under a ball and
 * the match lets balls take gate colours, else the side's ball material. A missing material leaves
 * the mesh as it was.
 */
#include "game/presentation/BallSkin.h"

#include "engine/core/GameObject.h"
#include "engine/render/ShapeRenderer.h"
#include "game/field/Ball.h"
#include "game/field/PlayerSkinData.h"
#include "game/match/GameManager.h"
#include "game/match/PrefAndConst.h"

namespace game {

void BallSkin::Initialize(const PlayerSkinMaterial& pair) {
    if (!m_BaseMesh) return;
    GameManager* gm = GameManager::instance().get();
    Ball* ball = gameObject().GetComponentInParent<Ball>();
    if (ball && gm && gm->ballTakeMultiColor && gm->prefScript) {
        // A colour without an entry or without a material is not an error: the pair's material is
        // used instead.
        auto it = gm->prefScript->colorDictionary.find(ball->colorData);
        if (it != gm->prefScript->colorDictionary.end() && it->second.skinMaterial) {
            m_BaseMesh->SetSharedMaterial(it->second.skinMaterial);
            return;
        }
    }
    if (pair.ballMat) m_BaseMesh->SetSharedMaterial(pair.ballMat);
}

void BallSkin::ChangeBallColor(const std::shared_ptr<engine::Material>& material) {
    if (m_BaseMesh && material) m_BaseMesh->SetSharedMaterial(material);
}

}  // namespace game
