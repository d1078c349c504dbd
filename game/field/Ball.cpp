/*
 * Launches, moves, bounces and retires one pooled ball. Initialisation overwrites the state of the
 * previous use and raises m_inFlight last; from then on FixedUpdate carries the ball along
 * direction while Update runs its timers down. Collision and trigger contacts are reduced to the
 * other object's tag, which selects a bounce, a push of the bar, a score or a hand-back to the
 * owner. Once deathTimer has run out, BallAdvance is no longer called and a tween moves the ball
 * instead. The tag rules test m_inFlight first, so a ball that was already freed does not act on a
 * late contact.
 */
#include "game/field/Ball.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PoolManager.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/common/Layers.h"
#include "game/field/Multiplicator.h"
#include "game/field/Player.h"
#include "game/field/PlayerSkinData.h"
#include "game/framework/ICollectible.h"
#include "game/match/GameManager.h"
#include "game/match/LevelManager.h"
#include "game/match/RemoteConfigLoader.h"
#include "game/presentation/BallSkin.h"
#include "game/presentation/HapticManager.h"
#include "game/presentation/SkinLibrary.h"
#include "game/presentation/SoundManager.h"
#include "game/quality/AutoQuality.h"

namespace game {

using Tavory::Analysis::Optimization::AutoQuality;

namespace {
// Seconds. Longer than the return flight of kReturnSeconds (0.5), so the immunity is still running
// when the ball gets home.
constexpr float kReturnImmunity = 1.0f;
constexpr float kBounceRayLength = 5.0f;
}  // namespace

// The body is kinematic and without gravity because BallAdvance writes the position itself; a
// dynamic body would be moved by the solver as well.
void Ball::BuildBallObject(engine::GameObject& root) {
    root.SetTag(Tags::Ball);
    root.SetLayer(kLayerBall);
    auto& body = root.AddComponent<engine::Rigidbody2D>();
    body.SetBodyType(engine::RigidbodyType2D::Kinematic);
    body.SetOverlapOnly(true);
    body.SetGravityScale(0);
    auto& circle = root.AddComponent<engine::CircleCollider2D>();
    circle.SetRadius(kRadius);
    auto& ball = root.AddComponent<Ball>();
    ball.rigid = &body;
}

void Ball::Awake() {
    if (!rigid) rigid = GetComponent<engine::Rigidbody2D>();
    // The handler captures this and stays subscribed while the ball lies disabled in the pool, so
    // it has to be released in OnDestroy and not in OnDisable.
    m_qualityHandler = engine::ScopedHandler<int>(AutoQuality::qualityChanged(),
                                                  [this](int rank) { OnQualityChanged(rank); });
}

void Ball::OnDisable() {
    // A freed ball must not be pulled home by an old return tween when it is reused.
    m_returnTween.Kill();
}

void Ball::OnDestroy() {
    m_qualityHandler.Reset();
}

// Each field that a flight changes and the next one reads needs its reset here, since a pooled
// ball keeps its old values. A missing manager or prefs gives zero timers and no added speed, and
// the ball still flies.
void Ball::Initialisation(engine::Vector3 pos, engine::Vector3 dir, bool _isIA, float _SpeedFactor,
                          Tavory::Meta::Collectibles::ICollectible* _Collectible) {
    direction = dir.xy();
    m_faced = false;  // the pool may have moved it under another parent
    transform().SetPosition(pos);
    multiplicatorUsed.clear();
    deathTimer = kLifeSeconds;
    const GameManager* gm = Manager();
    const PrefAndConst* prefs = gm ? gm->prefScript.get() : nullptr;
    // Keeps the ball from being collected by a PlayerWall right after launch; HandleTriggerWith
    // ignores that wall until this reaches zero.
    immuneFiletTimer = prefs ? prefs->securityTime : 0.0f;
    m_addedSpeedToBall = prefs ? prefs->addedSpeedToBall : 0.0f;
    m_timeAddedSpeed = prefs ? prefs->TimeAddedSpeed : 0.0f;
    m_wallMask = prefs ? prefs->wallLayer : LayerBit(kLayerWall);
    // Left over from the previous use of this pooled ball otherwise.
    accelerationTimer = 0;
    immuneMultiplicatorTimer = 0;
    if (snowFx) snowFx->SetActive(false);
    // The skin comes first: ApplySideLook shows or hides the body according to whether m_Skin was
    // found.
    ApplySkin(_Collectible, _isIA);
    ApplySideLook(_isIA);
    speed = RemoteConfigLoader::RemoteBalancing().ballSpeed * _SpeedFactor;
    // The level in force, not the device rank: the check may have moved it since start-up.
    OnQualityChanged(AutoQuality::QualityLevel());
    m_inFlight = true;
}

void Ball::ApplySideLook(bool isIA) {
    // The skin covers the body; the body stands in for a missing skin.
    if (auto* body = GetComponent<engine::ShapeRenderer>()) {
        body->SetEnabled(!m_Skin);
        const auto& material = m_PlayerSkinData ? m_PlayerSkinData->PairFor(isIA).ballMat : nullptr;
        if (!m_Skin && material) body->SetSharedMaterial(material);
    }
    if (trail && m_PlayerSkinData)
        trail->SetColorGradient(isIA ? m_PlayerSkinData->AITrail : m_PlayerSkinData->playerTrail);
}

void Ball::ApplySkin(Tavory::Meta::Collectibles::ICollectible* collectible, bool isIA) {
    // Compared by id, so two collectible objects with the same id count as one skin. The test also
    // needs a live m_Skin, so a prefab that was not found last time is looked up again at the next
    // launch.
    const bool same =
        m_Collectible && collectible && m_Skin && m_Collectible->Id() == collectible->Id();
    if (!same) {
        // Pooled balls change sides all the time: a skin worn before is kept aside, hidden,
        // rather than built again.
        if (m_Skin) m_Skin->SetActive(false);
        m_Skin.reset();
        m_Collectible = collectible;
        if (!collectible) return;
        // Skins destroyed elsewhere leave empty references; dropping them keeps the lookup from
        // choosing one and stops them from filling the kept places.
        std::erase_if(m_keptSkins, [](const KeptSkin& k) { return !k.skin; });
        for (const KeptSkin& kept : m_keptSkins)
            if (kept.id == collectible->Id()) m_Skin = kept.skin;
        if (!m_Skin) {
            const engine::Prefab prefab =
                scene().GetSystem<SkinLibrary>().Find(collectible->Prefab());
            if (!prefab.valid()) return;
            m_Skin = &scene().Instantiate(prefab, m_Parent ? m_Parent.get() : &transform());
            // The list is in build order, so the skin built first goes: with A, B and C kept,
            // building D destroys A. The skin just taken off may be the one destroyed, but never
            // the new one, which is added afterwards.
            if (m_keptSkins.size() >= kKeptSkins) {
                if (m_keptSkins.front().skin) scene().Destroy(m_keptSkins.front().skin.get());
                m_keptSkins.erase(m_keptSkins.begin());
            }
            m_keptSkins.push_back({collectible->Id(), m_Skin});
        }
        m_Skin->SetActive(true);
    }
    // Done for a reused skin too, because the same collectible may now fly for the other side and
    // need its colours.
    auto* skin = m_Skin ? m_Skin->GetComponent<BallSkin>() : nullptr;
    if (skin && m_PlayerSkinData) skin->Initialize(m_PlayerSkinData->PairFor(isIA));
}

void Ball::MarkFreed() {
    m_inFlight = false;
    m_returnTween.Kill();
}

// A failed lookup leaves m_gm empty, so the next Manager() call tries again.
GameManager* Ball::FindManager() {
    m_gm = GameManager::instance();
    return m_gm.get();
}

bool Ball::OwnerFrozen() const {
    return parentScript && parentScript->freeze;
}

// Compares addresses, so two gates with equal settings still count as different gates.
bool Ball::HasUsed(const Multiplicator& target) const {
    return std::any_of(multiplicatorUsed.begin(), multiplicatorUsed.end(),
                       [&](const engine::Ref<Multiplicator>& m) { return m.get() == &target; });
}

// ---------------------------------------------------------------- motion

void Ball::Update() {
    const GameManager* gm = Manager();
    // All timers stand still while the game is off or the owner is frozen, so neither lifetime nor
    // immunity is used up then.
    if (!gm || !gm->gameOn || OwnerFrozen()) return;
    const float dt = time().deltaTime();
    if (accelerationTimer > 0) accelerationTimer -= dt;
    // Entered only while the timer is positive, so the return tween starts once, in the frame that
    // crosses zero. Bonus levels never age the ball.
    if (deathTimer > 0 && !gm->isBonusLevel) {
        deathTimer -= dt;
        if (deathTimer <= 0) {
            // Without an owner or spawn point the target is the ball's own place, and it simply
            // stays there.
            const engine::Vector3 home = parentScript && parentScript->spawnPoint
                                             ? parentScript->spawnPoint->position()
                                             : transform().position();
            m_returnTween = engine::tween::DOMove(transform(), home, kReturnSeconds);
            immuneMultiplicatorTimer = kReturnImmunity;
        }
    }
    if (immuneFiletTimer > 0) immuneFiletTimer -= dt;
    if (immuneMultiplicatorTimer > 0) immuneMultiplicatorTimer -= dt;
}

void Ball::FixedUpdate() {
    if (OwnerFrozen()) return;
    if (rigid) {
        // Movement comes from the transform alone; a velocity left on the body would add a second
        // motion to each step.
        rigid->SetVelocity(engine::Vector2::zero());
        rigid->SetAngularVelocity(0);
    }
    if (deathTimer > 0) BallAdvance();
}

void Ball::BallAdvance() {
    const GameManager* gm = Manager();
    const engine::Vector2 d = direction.normalized();
    float v = speed;
    // The boost fades linearly with the timer. With 2.5 added speed over 0.45 s, a timer at 0.45
    // adds 2.5, at 0.225 it adds 1.25 and at 0 nothing. The zero test avoids a division by zero
    // when no prefs were found.
    if (m_timeAddedSpeed != 0) v += m_addedSpeedToBall * (accelerationTimer / m_timeAddedSpeed);
    const float speedUp = gm ? gm->actualSpeedAugmentation : 1.0f;
    const engine::Vector2 step = d * (v * time().fixedDeltaTime() * speedUp);
    engine::Transform& t = transform();
    const engine::Vector3 p = t.position();
    t.SetPosition({p.x + step.x, p.y + step.y, p.z});
    FaceDirection();
}

void Ball::FaceDirection() {
    // Exact comparison is enough, since direction changes only when it is assigned. Initialisation
    // clears m_faced to force a new turn even for an equal direction.
    if (m_faced && direction == m_facing) return;
    m_faced = true;
    m_facing = direction;
    // The turn about z that takes up onto the direction, by half-angle identities: cos a is the
    // direction's y, and the side of x picks the sign.
    const float len = direction.magnitude();
    // Written as a negated test so that a NaN length also ends here instead of reaching the
    // rotation.
    if (!(len > 1e-7f)) {
        transform().SetRotation(engine::Quaternion::identity());
        return;
    }
    // Rounding can take the quotient just past 1, which would put a negative number under a square
    // root. For direction (1, 0), c is 0 and both halves are about 0.707, giving z = -0.707: a
    // quarter turn clockwise from up to right.
    const float c = std::clamp(direction.y / len, -1.0f, 1.0f);
    const float halfSin = std::sqrt(0.5f * (1.0f - c));
    const float halfCos = std::sqrt(0.5f * (1.0f + c));
    transform().SetRotation({0, 0, direction.x >= 0 ? -halfSin : halfSin, halfCos});
}

// ---------------------------------------------------------------- contacts

void Ball::OnCollisionEnter2D(const engine::Collision2D& collision) {
    if (collision.collider) HandleCollisionWith(collision.collider->gameObject().tagId());
}

// Stay rather than enter: a ball still inside the wall when its launch immunity ends is collected
// then, without having to leave and come back.
void Ball::OnTriggerStay2D(engine::Collider2D& other) {
    HandleTriggerWith(other.gameObject().tagId());
}

void Ball::HandleCollisionWith(uint64_t otherTag) {
    if (!m_inFlight) return;
    const bool central = otherTag == TagIds::Central;
    if (central || otherTag == TagIds::Wall) Bounce();
    if (central) {
        PushCentral();
        DestructionSequence();
        return;
    }
    if (otherTag == TagIds::Destructor) {
        DestructionSequence();
        return;
    }
    if (otherTag == TagIds::EndWall) {
        // Read before the ball is given back, so the side that scores does not depend on what the
        // release does to parentScript.
        const bool ownerIsIA = parentScript && parentScript->isIA;
        DestructionSequence();
        const GameManager* gm = Manager();
        if (gm && !gm->isBonusLevel && gm->levelManager)
            gm->levelManager->NotifyBallScoreBoard(m_BallScorePower, ownerIsIA);
    }
}

void Ball::HandleTriggerWith(uint64_t otherTag) {
    if (!m_inFlight || otherTag != TagIds::PlayerWall || immuneFiletTimer > 0) return;
    if (parentScript) parentScript->BallReturned(*this);
}

void Ball::Bounce() {
    const GameManager* gm = Manager();
    const PrefAndConst* prefs = gm ? gm->prefScript.get() : nullptr;
    const engine::Vector3 p = transform().position();
    // A contact reaches this point as a tag without a normal, so the surface is found by a ray
    // from the ball's centre along its path. If nothing is hit within range, the direction stays
    // as it was.
    const engine::RaycastHit2D hit = scene().GetSystem<engine::Physics2D>().Raycast(
        p.xy(), direction, kBounceRayLength, m_wallMask);
    if (!hit) return;
    const engine::Vector2 n = hit.normal;
    // Mirror reflection. Direction (0.6, 0.8) on a wall with normal (-1, 0) has dot product -0.6,
    // so (1.2, 0) is subtracted and (-0.6, 0.8) remains.
    const engine::Vector2 r = direction - n * (2.0f * engine::Vector2::Dot(direction, n));
    if (prefs && parentScript)
        direction = prefs->GoOnlyForward(*parentScript, engine::Vector3(r)).xy();
    else
        direction = r;
}

void Ball::PushCentral() {
    GameManager* gm = Manager();
    if (!gm || !gm->levelManager || !parentScript) return;
    LevelManager& lm = *gm->levelManager;
    float p = parentScript->freeze ? 0.0f : parentScript->pushPower * power;
    if (gm->level == 1) {
        const auto& ftue = RemoteConfigLoader::remoteFTUE();
        if (parentScript->isIA) {
            if (ftue.degressiveIABallPower && lm.playerScript && lm.playerScript->filet &&
                lm.centralBar) {
                const engine::Vector3 net = lm.playerScript->filet->position();
                const engine::Vector3 bar = lm.centralBar->transform().position();
                // On level 1 the AI's push can shrink as the bar nears the player's net. With the
                // net at y -4 and the bar at y -1 on the same x and z, the factor is 3 / 4, so a
                // push of 0.052 becomes 0.039. A net at height 0 skips the scaling, which would
                // divide by zero.
                if (net.y != 0) p *= engine::Vector3::Distance(net, bar) / std::fabs(net.y);
            }
        } else if (ftue.playerBallPowerUp) {
            p *= ftue.ballPowerMultiplier;
        }
    }
    const float barY = lm.centralBar ? lm.centralBar->transform().position().y : 0.0f;
    // The bar is pushed away from the ball: up when it is level with or above the ball, down when
    // it is below.
    const float s = barY >= transform().position().y ? 1.0f : -1.0f;
    lm.MoveCentralBar(p * s);
}

void Ball::DestructionSequence() {
    // Two contacts in the same step may both lead here; only the first one frees the ball and
    // plays the sound.
    if (!m_inFlight) return;
    const bool ownerIsIA = parentScript && parentScript->isIA;
    // With an owner the release is left to BallDestroyed; a ball without one marks itself freed
    // and goes straight to the pool.
    if (parentScript) {
        parentScript->BallDestroyed(*this);
    } else {
        MarkFreed();
        if (auto* pool = Tavory::Pattern::PoolManager::Instance())
            pool->FreeInstance("Ball", &gameObject());
    }
    const GameManager* gm = Manager();
    SoundManager* sound = gm ? gm->soundScript.get() : nullptr;
    if (ownerIsIA) {
        if (sound) sound->PlayIAPopSound();
    } else {
        if (sound) sound->PlayPlayerPopSound();
        HapticManager::Haptic(HapticForce::Light);
    }
}

void Ball::ContactMultiplicator(Multiplicator& target) {
    // A gate touched again during the same flight makes no second sound or entry; the list is
    // emptied at the next launch.
    if (HasUsed(target)) return;
    const GameManager* gm = Manager();
    if (SoundManager* sound = gm ? gm->soundScript.get() : nullptr) {
        if (parentScript && parentScript->isIA)
            sound->PlayIAXSound();
        else
            sound->PlayPlayerXSound();
    }
    multiplicatorUsed.emplace_back(&target);
}

void Ball::OnQualityChanged(int rank) {
    if (!trail) return;
    // Trails cost the most to draw: only the better levels (Medium and up) show them.
    const bool shown = rank >= 2;
    // A trail on the ball's own object is switched as a component, because deactivating that
    // object would switch off the whole ball.
    if (&trail->gameObject() == &gameObject())
        trail->SetEnabled(shown);
    else
        trail->gameObject().SetActive(shown);
}

}  // namespace game
