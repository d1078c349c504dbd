/*
 * Drives one cannon, the player's or the AI's, through rounds of aiming, firing a salvo and
 * waiting for the balls. Update hands the player's drag to PlayerInput, whose release starts
 * LaunchBalls, while the AI goes through ShootSequence. CreateBall takes a ball from the pool and
 * raises activeBalls; BallReturned and BallDestroyed lower it, and at zero CheckIfAllBallReturned
 * sets the next ball count and asks for new gates. canShoot and allBallReturned together gate the
 * next salvo. RestartForGame must run after Initialisation, because in incremental mode it
 * replaces the firing interval set there.
 */
#include "game/field/Player.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PoolManager.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/EventSystem.h"
#include "game/common/Seams.h"
#include "game/field/Ball.h"
#include "game/field/Multiplicator.h"
#include "game/framework/Shop.h"
#include "game/match/GameManager.h"
#include "game/match/Level.h"
#include "game/match/LevelManager.h"
#include "game/match/MenuManager.h"
#include "game/match/PrefAndConst.h"
#include "game/match/RemoteConfigLoader.h"
#include "game/presentation/CannonCollectibleViewer.h"
#include "game/presentation/PlayerSkin.h"
#include "game/progression/IncrementalManager.h"

namespace game {

namespace {
constexpr float kCanonScaleSeconds = 0.25f;
constexpr float kFreezeSeconds = 15.0f;

GameManager* Gm() {
    return GameManager::instance().get();
}
PrefAndConst* Prefs() {
    GameManager* gm = Gm();
    return gm ? gm->prefScript.get() : nullptr;
}
LevelManager* Levels() {
    GameManager* gm = Gm();
    return gm ? gm->levelManager.get() : nullptr;
}
}  // namespace

// ---------------------------------------------------------------- match cycle

void Player::Initialisation() {
    if (m_CannonCollectibleViewer) m_CannonCollectibleViewer->m_IsIA = isIA;
    const auto& bal = RemoteConfigLoader::RemoteBalancing();
    if (isIA) {
        const GameManager* gm = Gm();
        const int level = gm ? gm->level : 1;
        // Integer division followed by Clamp01 makes a step, not a ramp: with a threshold of 10,
        // level 9 gives 0 and levels 10 and 25 both give 1. A final modifier of 0.3 then cuts the
        // AI's times to 70 percent. A threshold of 0 turns the cut off.
        const int q = bal.reactivityIALevelNumber != 0 ? level / bal.reactivityIALevelNumber : 0;
        const float f =
            1.0f - bal.reactivityIAFinalModifier * engine::Mathf::Clamp01(static_cast<float>(q));
        minTimeBeforeShooting = bal.timeIAShootMin * f;
        maxTimeBeforeShooting = bal.timeIAShootMax * f;
        timeToAim = bal.timeIAAim * f;
        timeBetweenBalls = bal.enemiCanonSpeed;
    } else {
        timeBetweenBalls = bal.playerCanonSpeed;
    }
}

void Player::RestartForGame() {
    const GameManager* gm = Gm();
    const PrefAndConst* prefs = Prefs();
    const int baseBalls = prefs ? prefs->baseBalls : 0;
    ballRecolted = 0;
    ballNumber = (isIA ? GetIABalls() : (gm ? gm->ballLevel : 0)) + baseBalls;

    if (IncrementalManager::Enabled()) {
        const IUpgradeValues* upgrades = Seams::Current().upgrades.get();
        const float maxValue = upgrades ? upgrades->BallCountMax() : 0.0f;
        const float t = maxValue != 0 ? static_cast<float>(ballNumber) / maxValue : 0.0f;
        // Replaces the interval from Initialisation: more balls fire faster, from 0.1 s at none
        // down to 0.01 s at the maximum; half the maximum gives 0.055 s.
        timeBetweenBalls = t < 0 ? 0.1f : 0.1f - 0.09f * std::min(t, 1.0f);
    }

    canShoot = true;
    freeze = false;
    allBallReturned = true;
    freezeTimer = kFreezeSeconds;
    UpdateBallNumber();
    activeBalls = 0;

    // Balls still in flight leave play uncounted; deactivate first so none reports this frame.
    if (ballContainer) {
        ballContainer->gameObject().SetActive(false);
        scene().Destroy(&ballContainer->gameObject());
    }
    // A new container also restarts the child count that Multiplicator::AddBalls holds against the
    // ball limit.
    ballContainer = &scene().CreateGameObject("Ball Container", &transform()).transform();

    lastRotation = {0, 0, 1};
    m_aimTween.Kill();
    if (pointerContainer)
        pointerContainer->transform().SetLocalRotation(engine::Quaternion::identity());
    if (pointerShow) pointerShow->SetActive(false);
    if (snowFx) snowFx->SetActive(false);

    // Ends a salvo or AI wait left from the last game, which would otherwise go on firing into
    // this one.
    StopAllSequences();
    ActivateCanon();
}

void Player::StartGame() {
    if (isIA) StartSequence(WaitBeforeShoot());
}

void Player::ActivateCanon() {
    actualPercent = 0;
    if (!pointerContainer) return;
    engine::Transform& pivot = pointerContainer->transform();
    pivot.SetLocalRotation(engine::Quaternion::identity());
    const std::string id = "CanonScale" + std::to_string(gameObject().GetInstanceID());
    // DeactivateCanon uses the same id, so a shrink still running is stopped before the cannon
    // grows.
    scene().GetSystem<engine::Tweens>().Kill(id);
    engine::tween::DOScale(pivot, 1.0f, kCanonScaleSeconds).SetId(id);
}

void Player::DeactivateCanon() {
    if (!pointerContainer) return;
    const std::string id = "CanonScale" + std::to_string(gameObject().GetInstanceID());
    scene().GetSystem<engine::Tweens>().Kill(id);
    engine::tween::DOScale(pointerContainer->transform(), 0.0f, kCanonScaleSeconds).SetId(id);
}

void Player::FreezeState(bool state) {
    freeze = state;
    if (ballContainer) {
        for (Ball* ball : ballContainer->gameObject().GetComponentsInChildren<Ball>(true))
            if (ball->snowFx) ball->snowFx->SetActive(state);
    }
    if (LevelManager* lm = Levels(); lm && lm->freezeFx) lm->freezeFx->SetActive(state);
    if (snowFx) snowFx->SetActive(state);
}

void Player::UpdateBallNumber() {
    if (ballNumberText) ballNumberText->SetText(std::to_string(ballNumber));
    if (ballRecoltedText) {
        if (engine::Transform* badge = ballRecoltedText->transform().parent())
            badge->gameObject().SetActive(ballRecolted != 0);
        ballRecoltedText->SetText("+" + std::to_string(ballRecolted));
    }
}

void Player::Update() {
    GameManager* gm = Gm();
    if (!gm || !gm->gameOn) return;
    if (freeze) {
        freezeTimer -= time().deltaTime();
        if (freezeTimer <= 0) FreezeState(false);
        return;
    }
    if (isIA) {
        if (canShoot && allBallReturned) StartSequence(ShootSequence());
    } else if (gm->firstClickTimer <= 0 && canShoot && allBallReturned) {
        PlayerInput();
    }
}

void Player::PlayerInput() {
    auto* input = scene().FindSystem<engine::Input>();
    if (!input) return;
    // A press that began on a control (the freeze offer, the return button) is the control's.
    auto* events = scene().FindSystem<engine::ui::EventSystem>();
    if (events && events->pressBeganOverUI()) return;
    const engine::Vector2 mouse = input->mousePosition();
    // Without this the first drag step would be measured from where the last drag ended and the
    // aim would jump.
    if (input->GetMouseButtonDown(0)) lastPos = {mouse.x, mouse.y, 0};
    if (input->GetMouseButton(0)) {
        const int width = input->screenWidth();
        if (width > 0) {
            // Drag is measured as a share of the screen width, so the aim feels the same whatever
            // the resolution: 100 pixels left on a 1000 pixel screen with rotateSpeed 2 adds 0.2.
            actualPercent = engine::Mathf::Clamp(
                actualPercent + rotateSpeed * (lastPos.x - mouse.x) / static_cast<float>(width),
                -1.0f, 1.0f);
        } else if (!m_warnedScreenWidth) {
            m_warnedScreenWidth = true;
            engine::Log::Warning("Player: the screen width is 0; dragging does not turn the aim");
        }
        SetPivotAngle(angleMax * actualPercent);
        lastPos = {mouse.x, mouse.y, 0};
        if (pointerShow) pointerShow->SetActive(true);
        if (GameManager* gm = Gm(); gm && gm->menuScript) {
            if (gm->menuScript->tuto) gm->menuScript->tuto->SetActive(false);
            if (gm->menuScript->tutoAlternativ) gm->menuScript->tutoAlternativ->SetActive(false);
        }
    }
    if (input->GetMouseButtonUp(0)) {
        if (pointerShow) pointerShow->SetActive(false);
        // LaunchBalls clears canShoot and allBallReturned, which keeps Update out of PlayerInput
        // until both are set again.
        StartSequence(LaunchBalls());
    }
}

engine::Sequence Player::LaunchBalls() {
    canShoot = false;
    allBallReturned = false;
    GameManager* gm = Gm();
    // The shot is paid for at launch; CheckIfAllBallReturned ends the bonus level when the balls
    // of the last one are gone.
    if (gm && gm->isBonusLevel && gm->shotNumber >= 1) gm->shotNumber -= 1;

    if (trailContainer) {
        for (engine::Transform* child : trailContainer->children())
            scene().Destroy(&child->gameObject());
    }
    UpdateBallNumber();

    const auto& bal = RemoteConfigLoader::RemoteBalancing();
    const PrefAndConst* prefs = Prefs();
    const int baseBalls = prefs ? prefs->baseBalls : 0;
    // Fixed before the loop, which counts ballNumber down, so the whole salvo shares one power.
    // With a loss of 0.01 and 20 balls above the base it is 0.8; powerBallLossMax is the floor.
    const float m = engine::Mathf::Clamp(
        1.0f - bal.powerPercentLossPerBall * static_cast<float>(ballNumber - baseBalls),
        bal.powerBallLossMax, 1.0f);

    while (ballNumber > 0) {
        const engine::Vector3 pos = spawnPoint ? spawnPoint->position() : transform().position();
        if (Ball* ball = CreateBall(pos, PivotUp(), nullptr, nullptr)) ball->power = m;
        ballNumber -= 1;
        UpdateBallNumber();
        // A freeze halts the salvo between two balls, and the balls left are fired after it.
        if (freeze) co_await engine::WaitUntil([this] { return !freeze; });
        const float speedUp = gm ? gm->actualSpeedAugmentation : 1.0f;
        // Equals the interval times (2 - speedUp): at 1.5 a gap of 0.1 s becomes 0.05 s.
        co_await engine::Wait(timeBetweenBalls - timeBetweenBalls * (speedUp - 1.0f));
    }
    // Of the two flags, the player's next shot now waits on allBallReturned; the AI's canShoot is
    // left false here.
    if (!isIA) canShoot = true;
}

// ---------------------------------------------------------------- balls

Ball* Player::CreateBall(engine::Vector3 pos, engine::Vector3 dir, Ball* origin,
                         Multiplicator* multi) {
    auto* pool = Tavory::Pattern::PoolManager::Instance();
    if (!pool) {
        engine::Log::Error("Player: no PoolManager in the scene; no ball created");
        return nullptr;
    }
    engine::GameObject* go = pool->GetInstance("Ball");
    if (!go) return nullptr;
    Ball* ball = go->GetComponent<Ball>();
    if (!ball) {
        engine::Log::Error("Player: the \"Ball\" pool's object has no Ball component");
        pool->FreeInstance("Ball", go);
        return nullptr;
    }
    go->transform().SetParent(ballContainer ? ballContainer.get() : &transform());

    GameManager* gm = Gm();
    PrefAndConst* prefs = Prefs();
    // The ball that entered the gate takes the gate's colour too, not just its copy.
    if (gm && gm->ballTakeMultiColor && multi && prefs) {
        const auto& rows = prefs->mutiplicatorsData;
        if (multi->id >= 0 && multi->id < static_cast<int>(rows.size())) {
            const ColorName c = rows[static_cast<size_t>(multi->id)].ballColor;
            ball->colorData = c;
            if (origin) {
                origin->colorData = c;
                prefs->ChangeBallColor(*origin, c);
            }
            prefs->ChangeBallColor(*ball, c);
        }
    }
    ball->parentScript = this;
    ball->Initialisation(pos, dir, isIA, GetBallSpeedFactor(false), m_BallSkinCollectible);
    // Matched by one decrement in BallReturned or BallDestroyed, so zero means no ball of this
    // cannon is left in play.
    activeBalls += 1;
    return ball;
}

// The argument is ignored, so both sides get the same factor; it is 1 unless incremental mode is
// on and upgrades exist.
float Player::GetBallSpeedFactor(bool /*_IA*/) const {
    const IUpgradeValues* upgrades = Seams::Current().upgrades.get();
    if (IncrementalManager::Enabled() && upgrades) return upgrades->BallSpeedValue();
    return 1.0f;
}

void Player::BallReturned(Ball& ball) {
    // A ball reported twice must not count twice, or activeBalls would reach zero while others
    // still fly.
    if (!ball.inFlight()) return;
    ball.MarkFreed();
    if (auto* pool = Tavory::Pattern::PoolManager::Instance())
        pool->FreeInstance("Ball", &ball.gameObject());
    // Raised before the check, which folds it into the next salvo and clears it.
    ballRecolted += 1;
    activeBalls -= 1;
    CheckIfAllBallReturned();
    UpdateBallNumber();
}

void Player::BallDestroyed(Ball& ball) {
    if (!ball.inFlight()) return;
    ball.MarkFreed();
    // Read before the ball is freed, since the pool may then hand the object out again.
    const engine::Vector3 where = ball.transform().position();
    const ColorName color = ball.colorData;
    auto* pool = Tavory::Pattern::PoolManager::Instance();
    if (pool) pool->FreeInstance("Ball", &ball.gameObject());
    activeBalls -= 1;
    CheckIfAllBallReturned();
    UpdateBallNumber();

    engine::GameObject* fx = pool ? pool->GetInstance("BallExplosionFX") : nullptr;
    if (!fx) return;
    if (LevelManager* lm = Levels(); lm && lm->actualLevel)
        fx->transform().SetParent(&lm->actualLevel->transform());
    if (PrefAndConst* prefs = Prefs()) prefs->ChangeFxBallColor(*fx, color);
    fx->transform().SetPosition(where);
}

void Player::CheckIfAllBallReturned() {
    if (activeBalls != 0) return;
    GameManager* gm = Gm();
    if (!gm) return;
    // With the game over nothing is refilled; the player's last ball marks the match finished, the
    // AI's does not.
    if (!gm->gameOn) {
        if (!isIA) gm->gameFinished = true;
        return;
    }
    allBallReturned = true;
    if (gm->isBonusLevel && gm->shotNumber == 0) {
        gm->gameFinished = true;
        gm->GameWin();
    }
    const PrefAndConst* prefs = Prefs();
    const int base = isIA ? GetIABalls() : gm->ballLevel;
    // Rebuilt from the base, so returned balls count for one round and do not pile up: 5 from
    // ballLevel, 10 base balls and 3 returned give 18.
    ballNumber = base + (prefs ? prefs->baseBalls : 0) + ballRecolted;
    ballRecolted = 0;
    if (canShoot) ActivateCanon();
    if (LevelManager* lm = Levels()) lm->GetNewMultiplicators(*this);
}

int Player::GetIABalls() {
    if (IncrementalManager::Enabled()) {
        const IUpgradeValues* upgrades = Seams::Current().upgrades.get();
        const float value = upgrades ? upgrades->BallCountValue() : 0.0f;
        // Drawn anew on each call, so the AI's salvo varies by round: a value of 10 gives 10 to 14
        // balls.
        const float r = random().Range(1.0f, 1.4f);
        return engine::Mathf::RoundToInt(r * value);
    }
    const GameManager* gm = Gm();
    const PrefAndConst* prefs = Prefs();
    if (!gm || !prefs) return 0;
    // A divisor of 0 reads as "no growth limit": the cap applies at once.
    const float perLevel =
        static_cast<float>(gm->level) / static_cast<float>(prefs->addBallEveryLevelIA);
    const float grown = std::floor(perLevel);
    // The negated test also catches infinity and NaN from a zero divisor, which must not reach the
    // int cast. Level 25 with a ball every 10 levels gives 2.
    if (!(grown < static_cast<float>(prefs->maxBallsIA))) return prefs->maxBallsIA;
    return static_cast<int>(grown);
}

// ---------------------------------------------------------------- skins and upgrades

void Player::OnInitialization(Tavory::Pattern::FabricRetailer& retailer) {
    m_Shop = retailer.GetViewModel<Tavory::Meta::Shop::Shop>();
    SetVisibilityState(Tavory::Pattern::Visibility::Visible);
}

void Player::OnViewModelsReady() {
    if (!m_Shop) return;
    m_BallSkinCollectible = BallSkinNow();
}

// Needs m_Shop set; the callers test it first. The AI's skin is a random pick, so calling this
// again may change it.
Tavory::Meta::Collectibles::ICollectible* Player::BallSkinNow() const {
    // The balls follow the cannons: the default skin while the skin features are off.
    const GameManager* gm = Gm();
    if (gm && !gm->skinShop) return m_Shop->GetDefaultCollectibleFor(mainLabel);
    return isIA ? m_Shop->GetRandomUsedCollectibleFor(mainLabel)
                : m_Shop->GetCurrentlyUsedCollectibleFor(mainLabel);
}

void Player::Awake() {
    m_upgradeHandler =
        engine::ScopedHandler<>(IncrementalManager::EventOnUpgrade(), [this] { OnUpgrade(); });
    // Kept as the fallback before a skin can replace spawnPoint; OnSkinInitialized returns to it
    // when a skin brings none.
    m_ownSpawnPoint = spawnPoint;
    m_CannonCollectibleViewer = GetComponent<Tavory::Meta::Shop::UI::CannonCollectibleViewer>();
    if (m_CannonCollectibleViewer)
        m_skinToken = m_CannonCollectibleViewer->EventOnSkinInitialized.Add(
            [this](PlayerSkin* skin) { OnSkinInitialized(skin); });
    m_restartHandler = engine::ScopedHandler<>(GameManager::EventOnGameRestart(), [this] {
        if (isIA) RerollIASkins();
    });
}

void Player::OnDestroy() {
    // The handlers capture this, so they have to be gone before the object is.
    if (m_CannonCollectibleViewer)
        m_CannonCollectibleViewer->EventOnSkinInitialized.Remove(m_skinToken);
    m_restartHandler.Reset();
    m_upgradeHandler.Reset();
    View::OnDestroy();
}

void Player::OnSkinInitialized(PlayerSkin* skin) {
    engine::Transform* skinSpawn = skin ? skin->SpawnPoint() : nullptr;
    spawnPoint = skinSpawn ? skinSpawn : m_ownSpawnPoint.get();
    if (m_CannonBase) m_CannonBase->SetActive(skin ? skin->ShouldBaseBeActive() : true);
    // Left out for the AI, whose random ball skin would be drawn again with every cannon skin;
    // RerollIASkins does that on restart.
    if (!isIA && m_Shop) m_BallSkinCollectible = BallSkinNow();
}

void Player::RerollIASkins() {
    if (!m_Shop || !m_Shop->IsReady()) return;
    if (m_CannonCollectibleViewer) m_CannonCollectibleViewer->ForceUpdate();
    m_BallSkinCollectible = BallSkinNow();
}

void Player::OnUpgrade() {
    if (isIA) return;
    // Stops the earlier timer, which would otherwise hide the effect in the middle of a new play.
    m_UpgradeFXTween.Kill(true);
    if (!m_UpgradeParticleFx) return;
    m_UpgradeParticleFx->gameObject().SetActive(true);
    m_UpgradeParticleFx->Play();
    // The callback holds this handle and not the player, so it does not depend on the player still
    // existing.
    engine::Ref<engine::ParticleSystem> fx = m_UpgradeParticleFx;
    m_UpgradeFXTween = scene()
                           .GetSystem<engine::Tweens>()
                           .DelayedCall(fx->duration,
                                        [fx] {
                                            if (fx) fx->gameObject().SetActive(false);
                                        })
                           .SetUpdate(true);
}

// ---------------------------------------------------------------- aim pivot

void Player::SetPivotAngle(float degrees) {
    if (pointerContainer)
        pointerContainer->transform().SetLocalRotation(engine::Quaternion::Euler(0, 0, degrees));
}

// Gives the firing direction: SetPivotAngle turns the pivot about z and its up axis follows;
// without a pivot the object's own up is used.
engine::Vector3 Player::PivotUp() const {
    return pointerContainer ? pointerContainer->transform().up() : transform().up();
}

}  // namespace game
