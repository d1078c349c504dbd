/*
 * Plans one sideways leg at a time and tweens the object along it. Initialisation reads the speed
 * and wall mask, then DetermineDestinationAndTweenTo casts a ray, starts the tween and flips sens;
 * the tween's completion calls it again for the way back. Ends breaks this loop through m_ended
 * and kills the tween by its id.
 */
#include "game/field/Moving.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics2D.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/common/Layers.h"
#include "game/match/GameManager.h"
#include "game/match/PrefAndConst.h"
#include "game/match/RemoteConfigLoader.h"

namespace game {

namespace {
constexpr float kWallRay = 10.0f;
constexpr float kWallMargin = 0.5f;
constexpr float kShortestLeg = 1.0f;
}  // namespace

std::string Moving::TweenId() const {
    return "Moving" + std::to_string(GetInstanceID());
}

void Moving::Start() {
    Initialisation();
}

void Moving::Initialisation() {
    speed = RemoteConfigLoader::RemoteBalancing().obstacleSpeed;
    const GameManager* gm = GameManager::instance().get();
    m_wallMask = gm && gm->prefScript ? gm->prefScript->wallLayer : LayerBit(kLayerWall);
    DetermineDestinationAndTweenTo();
}

void Moving::DetermineDestinationAndTweenTo() {
    if (m_ended) return;
    start = transform().position();
    m_planned = true;
    const float s = static_cast<float>(sens);
    const engine::RaycastHit2D hit = scene().GetSystem<engine::Physics2D>().Raycast(
        start.xy(), engine::Vector2::right() * s, kWallRay, m_wallMask);
    if (hit) {
        // Steps back from the wall against the direction of travel: a hit at x = 4 going right
        // ends the leg at 3.5.
        const engine::Vector2 p = hit.point + engine::Vector2::left() * (s * kWallMargin);
        end = {p.x, p.y, 0};
    }
    const float d = engine::Vector3::Distance(start, end);
    // A leg this short is turned round and planned once more; if that one is short too, the
    // counter reaches 2 and no tween starts, which bounds the recursion.
    if (d < kShortestLeg) {
        securityCounter += 1;
        if (securityCounter <= 1) {
            sens = -sens;
            DetermineDestinationAndTweenTo();
        }
        return;
    }
    if (speed <= 0) {
        engine::Log::Warning("Moving: speed " + std::to_string(speed) +
                             " is not positive; not moving");
        return;
    }
    securityCounter = 0;
    const GameManager* gm = GameManager::instance().get();
    const float speedUp = gm ? gm->actualSpeedAugmentation : 1.0f;
    engine::tween::DOMove(transform(), end, d / speed * speedUp)
        .SetEase(engine::Ease::Linear)
        .SetId(TweenId())
        .OnComplete([self = engine::Ref<Moving>(this)] {
            if (self) self->DetermineDestinationAndTweenTo();
        });
    sens = -sens;
}

void Moving::OnDisable() {
    Ends();
}

void Moving::Ends() {
    // A repeated call stops here, so the position is restored and the component destroyed once.
    if (m_ended) return;
    m_ended = true;
    scene().GetSystem<engine::Tweens>().Kill(TweenId());
    if (m_planned) transform().SetPosition(start);
    scene().Destroy(this);
}

}  // namespace game
