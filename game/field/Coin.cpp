/*
 * Turns a coin and lets the first ball that touches it collect it. Collect spawns the effect,
 * raises the manager's count, has the current level update its score and then destroys the coin.
 */
#include "game/field/Coin.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider2D.h"
#include "game/common/Layers.h"
#include "game/match/GameManager.h"
#include "game/match/Level.h"
#include "game/match/LevelManager.h"
#include "game/match/PrefAndConst.h"

namespace game {

namespace {
constexpr float kCoinDepth = -0.5f;
}

void Coin::Start() {
    engine::Transform& t = transform();
    t.SetEulerAngles({0, 90, 0});
    const engine::Vector3 p = t.position();
    t.SetPosition({p.x, p.y, kCoinDepth});
}

void Coin::Update() {
    transform().Rotate({rotationSpeed * time().deltaTime(), 0, 0});
}

void Coin::OnTriggerEnter2D(engine::Collider2D& other) {
    if (other.CompareTag(Tags::Ball)) Collect();
}

void Coin::Collect() {
    // Several balls can touch the coin before its destruction takes effect; the flag makes it
    // count once.
    if (m_collected) return;
    m_collected = true;
    GameManager* gm = GameManager::instance().get();
    if (gm && gm->prefScript && gm->prefScript->coinFx.valid())
        scene().Instantiate(gm->prefScript->coinFx, transform().position(),
                            engine::Quaternion::identity());
    if (gm) {
        // Raised before UpdateCoinScore, so the level finds this coin already included.
        gm->collected += 1;
        if (gm->levelManager && gm->levelManager->actualLevel)
            gm->levelManager->actualLevel->UpdateCoinScore();
    }
    scene().Destroy(&gameObject());
}

}  // namespace game
