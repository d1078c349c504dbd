/*
 * Keeps a gate shut behind a block that has a random number of lives. Initialisation draws the
 * life, fits the collider to the skin and disables the gate's collider; each ball in flight that
 * hits then goes through BallHit, which takes a life and destroys the ball. ShowLife is the one
 * place that decides between updating the number and opening the gate through Deactivate.
 */
#include "game/field/DestructibleObstacle.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/common/Layers.h"
#include "game/field/Ball.h"
#include "game/field/Multiplicator.h"
#include "game/match/GameManager.h"
#include "game/match/PrefAndConst.h"

namespace game {

namespace {
constexpr float kHiddenGateHeight = 0.5f;
}

std::string DestructibleObstacle::TweenId() const {
    return "ScaleDestructibleImpactTween" + std::to_string(GetInstanceID());
}

void DestructibleObstacle::Start() {
    // Initialisation may already have been called from outside; running it again would draw a new
    // life.
    if (!m_initialised) Initialisation();
}

void DestructibleObstacle::Initialisation() {
    m_initialised = true;
    scaleBase = transform().localScale();
    const GameManager* gm = GameManager::instance().get();
    const int baseBalls = gm && gm->prefScript ? gm->prefScript->baseBalls : 0;
    const int a = baseBalls + (gm ? gm->ballLevel : 0);
    // The bounds grow with the player's stock: baseBalls 10 and ballLevel 5 give a = 15, so
    // minLife 2 and maxLife 4 draw between 30 and 60. Without a manager both bounds are 0.
    life = random().Range(minLife * a, maxLife * a);

    const engine::Vector3 skinScale =
        skin ? skin->transform().localScale() : engine::Vector3::one();
    if (colid) {
        colid->SetSize({skinScale.x, skinScale.y});
        colid->SetEnabled(true);
    }
    if (skin) skin->SetEnabled(true);
    if (lifeUI) lifeUI->SetEnabled(true);

    if (multi) {
        if (multi->skin) {
            engine::Transform& gateSkin = multi->skin->transform();
            const engine::Vector3 s = gateSkin.localScale();
            // The gate is flattened while it is covered, and its collider gets the same height so
            // that the two still match once the block opens.
            gateSkin.SetLocalScale({s.x, kHiddenGateHeight, s.z});
            if (multi->colid) multi->colid->SetSize({s.x, kHiddenGateHeight});
        }
        if (multi->colid) multi->colid->SetEnabled(false);
    }
    // Last, so a block drawn with no life opens its gate at once.
    ShowLife();
}

void DestructibleObstacle::ShowLife() {
    if (life <= 0) {
        Deactivate();
        return;
    }
    if (lifeUI) lifeUI->SetText(std::to_string(life));
}

void DestructibleObstacle::Deactivate() {
    if (destroyFx.valid())
        scene().Instantiate(destroyFx, transform().position(),
                            engine::Quaternion::Euler(-90, 0, 0));
    if (multi && multi->colid) multi->colid->SetEnabled(true);
    if (colid) colid->SetEnabled(false);
    if (skin) skin->SetEnabled(false);
    if (lifeUI) lifeUI->SetEnabled(false);
}

void DestructibleObstacle::OnCollisionEnter2D(const engine::Collision2D& collision) {
    if (!collision.collider || !collision.collider->CompareTag(Tags::Ball)) return;
    // A ball already freed by another contact must not cost a life.
    if (Ball* ball = collision.collider->GetComponentInParent<Ball>(); ball && ball->inFlight())
        BallHit(*ball);
}

void DestructibleObstacle::BallHit(Ball& ball) {
    life -= 1;
    ShowLife();
    ball.DestructionSequence();
    // Hits during a running pulse still cost lives but start no second tween.
    if (onTween) return;
    onTween = true;
    const engine::Ref<DestructibleObstacle> self(this);
    engine::tween::DOScale(transform(), scaleBase * percentScaleDestructibleImpact,
                           timeScaleDestructibleImpact)
        .SetEase(engine::Ease::Linear)
        .SetId(TweenId())
        .OnComplete([self] {
            // The block may be destroyed before the tween ends, so the callback holds a reference
            // it can test instead of a bare this.
            if (!self) return;
            self->transform().SetLocalScale(self->scaleBase);
            self->onTween = false;
        });
}

}  // namespace game
