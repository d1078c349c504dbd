/*
 * Runs a gate's life: its value, its opening and closing, and what it does to balls. SetValue
 * copies a table row into id, skin, label and power; the activate and deactivate calls scale the
 * gate and switch its trigger. A ball in flight goes from OnTriggerEnter2D to BallEntered, which
 * filters repeats, and on to AddBalls, which has the ball's owner create the copies and then plays
 * a pooled effect. Initialisation must come before the gate is first shrunk, since it stores the
 * scale to grow back to.
 */
#include "game/field/Multiplicator.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PoolManager.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/common/Layers.h"
#include "game/field/Ball.h"
#include "game/field/Moving.h"
#include "game/field/Player.h"
#include "game/match/GameManager.h"
#include "game/match/Level.h"
#include "game/match/LevelManager.h"
#include "game/match/PrefAndConst.h"
#include "game/presentation/HapticManager.h"

namespace game {

namespace {
PrefAndConst* Prefs() {
    GameManager* gm = GameManager::instance().get();
    return gm ? gm->prefScript.get() : nullptr;
}
engine::Transform* LevelNode() {
    GameManager* gm = GameManager::instance().get();
    if (!gm || !gm->levelManager || !gm->levelManager->actualLevel) return nullptr;
    return &gm->levelManager->actualLevel->transform();
}
// Turns v clockwise (x right, y up) by `degrees`.
engine::Vector2 RotateClockwise(engine::Vector2 v, float degrees) {
    // Negated because the standard rotation matrix turns counterclockwise: (0, 1) by 90 degrees
    // gives (1, 0).
    const float a = -degrees * engine::Mathf::Deg2Rad;
    const float c = std::cos(a), s = std::sin(a);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
std::string ScaleId(const engine::GameObject& go) {
    return "MultiScale" + std::to_string(go.GetInstanceID());
}
}  // namespace

void Multiplicator::Initialisation() {
    if (multiX10Fx) multiX10Fx->SetActive(false);
    // Taken at full size; ActivateMultiplicator grows the gate back to this scale.
    baseScale = transform().localScale();
}

void Multiplicator::SetValue(int value) {
    const PrefAndConst* prefs = Prefs();
    if (!prefs || value < 0 || value >= static_cast<int>(prefs->mutiplicatorsData.size())) {
        engine::Log::Error("Multiplicator: no gate row " + std::to_string(value) + "; value kept");
        return;
    }
    const MultiplicatorPalier& row = prefs->mutiplicatorsData[static_cast<size_t>(value)];
    id = value;
    if (skin) skin->SetSharedMaterial(row.material);
    power = row.ballAdded;
    // The entering ball counts too, so power 2 reads x3.
    if (valueText) valueText->SetText("x" + std::to_string(power + 1));
}

void Multiplicator::ActivateMultiplicator() {
    const std::string tweenId = ScaleId(gameObject());
    // Both directions share one id, so a closing tween still running cannot shrink the gate after
    // it reopens.
    scene().GetSystem<engine::Tweens>().Kill(tweenId);
    engine::tween::DOScale(transform(), baseScale, kScaleSeconds).SetId(tweenId);
    if (colid) colid->SetEnabled(true);
    activated = true;
    if (mystery) mystery->SetActive(false);
    const GameManager* gm = GameManager::instance().get();
    // One shuttle per gate: a gate activated again keeps the one it has.
    if (gm && gm->movingMulti && random().Range(0, 2) == 1 && !GetComponent<Moving>())
        gameObject().AddComponent<Moving>();
}

void Multiplicator::DeactivateMultiplicator(bool immediate) {
    const std::string tweenId = ScaleId(gameObject());
    scene().GetSystem<engine::Tweens>().Kill(tweenId);
    if (immediate)
        transform().SetLocalScale(engine::Vector3::zero());
    else
        engine::tween::DOScale(transform(), 0.0f, kScaleSeconds).SetId(tweenId);
    // Off at once, while the shrink may still be running, so the closing gate's trigger takes no
    // more balls.
    if (colid) colid->SetEnabled(false);
    activated = false;
}

void Multiplicator::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!other.CompareTag(Tags::Ball)) return;
    if (Ball* ball = other.GetComponentInParent<Ball>(); ball && ball->inFlight())
        BallEntered(*ball);
}

void Multiplicator::BallEntered(Ball& ball) {
    if (ball.immuneMultiplicatorTimer <= 0 && !ball.HasUsed(*this)) {
        HapticManager::Haptic(HapticForce::Light);
        // Called before AddBalls, which copies the ball's used-gate list to the new balls, so a
        // gate recorded here is passed on to them.
        ball.ContactMultiplicator(*this);
        AddBalls(ball);
    }
    // Tested outside the block above, so even an immune ball uncovers a mystery gate.
    if (mystery && mystery->activeSelf()) {
        const PrefAndConst* prefs = Prefs();
        if (prefs && prefs->mysteryRevelationFx.valid())
            scene().Instantiate(prefs->mysteryRevelationFx, transform().position(),
                                engine::Quaternion::identity(), LevelNode());
        mystery->SetActive(false);
    }
}

void Multiplicator::AddBalls(Ball& origin) {
    const PrefAndConst* prefs = Prefs();
    Player* owner = origin.parentScript.get();
    if (prefs && owner) {
        for (int i = 0; i < power; ++i) {
            // Recounted on each pass because CreateBall parents the new ball to this container.
            const int held = owner->ballContainer ? owner->ballContainer->childCount() : 0;
            if (held > prefs->maxBallsPerPlayer) {
                engine::Log::Info("Too much balls");
                break;
            }
            // Copies alternate sides and move outward in pairs: for i = 0, 1, 2, 3 side * rank is
            // 1, -1, 2, -2, so 10 degrees per ball gives 10, -10, 20 and -20 clockwise.
            const float side = i % 2 == 0 ? 1.0f : -1.0f;
            const float rank = static_cast<float>((i + 2) / 2);
            const engine::Vector2 dir =
                RotateClockwise(origin.direction, side * rank * prefs->anglePerBall);
            const engine::Vector2 n = origin.direction.normalized();
            const engine::Vector2 across{n.y, -n.x};  // 90 degrees clockwise
            const engine::Vector3 pos = origin.transform().position() +
                                        engine::Vector3(across * (side * rank * prefs->ballDecal));
            Ball* copy = owner->CreateBall(pos, engine::Vector3(dir), &origin, this);
            if (!copy) break;
            copy->accelerationTimer = prefs->TimeAddedSpeed;
            copy->power = origin.power;
            // Appended, so entries the copy already holds stay in its list.
            copy->multiplicatorUsed.insert(copy->multiplicatorUsed.end(),
                                           origin.multiplicatorUsed.begin(),
                                           origin.multiplicatorUsed.end());
        }
    }

    // The effect is fetched even when power is 0 or the ball limit stopped the copies.
    auto* pool = Tavory::Pattern::PoolManager::Instance();
    engine::GameObject* fx = pool ? pool->GetInstance("MultiFX") : nullptr;
    if (!fx) return;
    if (engine::Transform* level = LevelNode()) fx->transform().SetParent(level);
    fx->transform().SetPosition(transform().position());
    if (fx->transform().childCount() == 0) return;
    engine::Transform& first = *fx->transform().GetChild(0);
    const float g = transform().localScale().x;
    const engine::Vector3 skinScale =
        skin ? skin->transform().localScale() : engine::Vector3::one();
    // The effect's first child is matched to the gate's current size: a skin scaled 3 in x on a
    // gate at scale 0.5 gives x = 1.5, while y follows the gate alone.
    first.SetLocalScale({skinScale.x * g, g, skinScale.z * g});
    if (auto* particles = first.gameObject().GetComponent<engine::ParticleSystem>();
        particles && prefs) {
        if (id >= 0 && id < static_cast<int>(prefs->mutiplicatorsData.size()))
            particles->SetSharedMaterial(
                prefs->mutiplicatorsData[static_cast<size_t>(id)].material);
    }
}

}  // namespace game
