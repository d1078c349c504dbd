/*
 * Spins an obstacle and removes it with an effect once the central bar comes within kBarReach of
 * its height. ActivateDestru and DeactivateDestru grow and shrink it with tweens that share one id
 * per object, so each call can cancel the one before.
 */
#include "game/field/Destructor.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/match/GameManager.h"
#include "game/match/LevelManager.h"

namespace game {

std::string Destructor::TweenId() const {
    return "DestruScale" + std::to_string(gameObject().GetInstanceID());
}

void Destructor::Update() {
    engine::Transform& t = transform();
    t.SetLocalEulerAngles(t.localEulerAngles() +
                          engine::Vector3{0, 0, rotationSpeed * time().deltaTime()});
    const GameManager* gm = GameManager::instance().get();
    if (!gm || !gm->levelManager || !gm->levelManager->centralBar) return;
    const float barY = gm->levelManager->centralBar->transform().position().y;
    // Only the height counts, above or below alike. Deactivating the object also stops Update, so
    // the effect is not spawned again in the next frame.
    if (std::fabs(barY - t.position().y) <= kBarReach) DestroyDestructor();
}

void Destructor::DestroyDestructor() {
    gameObject().SetActive(false);
    if (destructorDestroyedFx.valid())
        scene().Instantiate(destructorDestroyedFx, transform().position(),
                            engine::Quaternion::identity());
}

void Destructor::ActivateDestru() {
    const std::string id = TweenId();
    // A shrink still running would work against the growth and switch the object off at its end.
    scene().GetSystem<engine::Tweens>().Kill(id);
    gameObject().SetActive(true);
    transform().SetLocalScale(engine::Vector3::zero());
    engine::tween::DOScale(transform(), baseScale, apparitionTime).SetId(id);
}

void Destructor::DeactivateDestru() {
    const std::string id = TweenId();
    scene().GetSystem<engine::Tweens>().Kill(id);
    const engine::Ref<engine::GameObject> self(&gameObject());
    engine::tween::DOScale(transform(), 0.0f, apparitionTime).SetId(id).OnComplete([self] {
        // Switched off only after the shrink has finished, so it stays visible meanwhile; the
        // reference covers an object destroyed before then.
        if (self) self->SetActive(false);
    });
}

}  // namespace game
