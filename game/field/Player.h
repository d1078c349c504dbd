#pragma once
// One cannon: its ball stock and labels, the aim pivot, the volley that fires the stock one
// ball at a time, pooled ball creation, returned-ball counting, the freeze boost and the ball
// skin. The player's cannon aims by dragging; the AI cannon (isIA) aims by itself.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Interfaces.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/tween/TweenHandle.h"
#include "game/field/MultiplierBag.h"
#include "game/field/PercentAndBallPower.h"
#include "game/framework/View.h"

namespace engine {
class GameObject;
class Transform;
class TextMesh;
class ParticleSystem;
}  // namespace engine

namespace Tavory::Meta::Collectibles {
class ICollectible;
}
namespace Tavory::Meta::Shop {
class Shop;
}
namespace Tavory::Meta::Shop::UI {
class CannonCollectibleViewer;
}

namespace game {

class Ball;
class Multiplicator;
class PlayerSkin;

class Player : public Tavory::Pattern::View {
public:
    // Upgrade values come from the scene's Seams::upgrades, read only with the remote
    // `incremental` switch on; without it injected they read as 1 (speed), 0 (count and maximum).

    // Editor references.
    engine::Ref<engine::GameObject> pointerContainer;  // aim pivot; local up = firing direction
    engine::Ref<engine::Transform> spawnPoint;
    engine::Ref<engine::Transform> filet;  // this side's net line
    engine::Ref<engine::GameObject> pointerShow;
    engine::Ref<engine::Transform> trailContainer;
    engine::Ref<engine::GameObject> snowFx;
    engine::Ref<engine::TextMesh> ballNumberText;
    engine::Ref<engine::TextMesh> ballRecoltedText;  // its parent is the "+N" badge
    engine::Ref<engine::GameObject> m_CannonBase;
    engine::Ref<engine::ParticleSystem> m_UpgradeParticleFx;
    int mainLabel = 0;
    float angleMax = 0;     // degrees
    float rotateSpeed = 0;  // aim range units per full screen-width drag
    float pushPower = 0;    // bar push per unit of ball power

    // Run-time state.
    bool isIA = false;
    float actualPercent = 0;
    engine::Vector3 lastPos;
    int ballNumber = 0;
    int ballRecolted = 0;
    bool canShoot = true;
    bool allBallReturned = true;
    int activeBalls = 0;
    bool freeze = false;
    float freezeTimer = 15;
    float timeBetweenBalls = 0.1f;
    float minTimeBeforeShooting = 0;
    float maxTimeBeforeShooting = 0;
    float timeToAim = 0;
    engine::Vector3 lastRotation{0, 0, 1};
    MultiplierBag multiplicatorAvaible;
    std::vector<engine::Ref<Multiplicator>> multiplicatorOnSide;
    engine::Ref<engine::Transform> ballContainer;
    engine::Ref<Tavory::Meta::Shop::UI::CannonCollectibleViewer> m_CannonCollectibleViewer;
    Tavory::Meta::Shop::Shop* m_Shop = nullptr;
    Tavory::Meta::Collectibles::ICollectible* m_BallSkinCollectible = nullptr;  // may be null
    engine::TweenHandle m_UpgradeFXTween;

    // Match cycle.
    void Initialisation();
    // From the level manager at every level (re)start; not an IRestartForGame, so the controller
    // never restarts a cannon a second time.
    void RestartForGame();
    void StartGame();
    void ActivateCanon();
    void DeactivateCanon();
    void FreezeState(bool state);
    void UpdateBallNumber();
    void PlayerInput();
    engine::Sequence LaunchBalls();

    // Balls. CreateBall never fails while the "Ball" pool exists (unlimited); null otherwise.
    Ball* CreateBall(engine::Vector3 pos, engine::Vector3 dir, Ball* origin, Multiplicator* multi);
    void BallReturned(Ball& ball);
    void BallDestroyed(Ball& ball);
    void CheckIfAllBallReturned();
    int GetIABalls();
    float GetBallSpeedFactor(bool _IA) const;

    // AI.
    engine::Sequence WaitBeforeShoot();
    engine::Sequence ShootSequence();
    // Predicted multiplication for a ball fired from spawnPoint along dir.
    int PathPower(engine::Vector3 dir);

    // Skins and upgrade feedback.
    // A new cannon skin was built: its spawn point and whether the cannon base shows. Null (no
    // skin model): the cannon's own spawn point and base.
    void OnSkinInitialized(PlayerSkin* skin);
    // The AI dresses up again for each level: a random owned cannon and ball skin.
    void RerollIASkins();
    void OnUpgrade();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

protected:
    void OnInitialization(Tavory::Pattern::FabricRetailer& retailer) override;
    void OnViewModelsReady() override;
    void DisposeManaged() override {}

private:
    // The trajectory preview: the bounce points, then the product of the gates along them.
    std::vector<engine::Vector3> PreviewPath(engine::Vector3 dir);
    int GatesPower(const std::vector<engine::Vector3>& points);
    void AimAdaptive();
    void AimSimple();
    void SetPivotAngle(float degrees);
    // The ball skin this cannon wears now (the shop is known).
    Tavory::Meta::Collectibles::ICollectible* BallSkinNow() const;
    engine::Vector3 PivotUp() const;
    engine::TweenHandle m_aimTween;
    bool m_warnedScreenWidth = false;
    engine::Ref<engine::Transform> m_ownSpawnPoint;  // the cannon's, for when no skin gives one
    engine::Event<PlayerSkin*>::Token m_skinToken = 0;
    engine::ScopedHandler<> m_restartHandler;
    engine::ScopedHandler<> m_upgradeHandler;
};

}  // namespace game
