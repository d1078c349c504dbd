#pragma once
// One ball in flight. It moves itself every physics step along `direction` at a constant speed,
// computes its own bounces with a ray test, and decides the match through its contacts: the
// central bar is pushed, the own side's "PlayerWall" collects it, destructors and end walls
// destroy it. A ball that lives 6 seconds flies back to its cannon.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Interfaces.h"
#include "engine/core/Math.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"
#include "engine/core/TagId.h"
#include "engine/tween/TweenHandle.h"
#include "game/common/Layers.h"
#include "game/match/PrefAndConst.h"

namespace engine {
class GameObject;
class Transform;
class Rigidbody2D;
class TrailRenderer;
}  // namespace engine

namespace Tavory::Meta::Collectibles {
class ICollectible;
}

namespace game {

class GameManager;
class Player;
class Multiplicator;
class PlayerSkinData;

class Ball : public engine::Behaviour, public engine::IRestartForGame {
public:
    static constexpr float kLifeSeconds = 6.0f;
    static constexpr float kReturnSeconds = 0.5f;
    static constexpr float kRadius = 0.15f;

    engine::Ref<Player> parentScript;
    engine::Ref<engine::Rigidbody2D> rigid;
    engine::Ref<engine::TrailRenderer> trail;
    engine::Ref<engine::GameObject> snowFx;
    float speed = 0;
    engine::Vector2 direction;
    std::vector<engine::Ref<Multiplicator>> multiplicatorUsed;
    float power = 1;
    float accelerationTimer = 0;
    float deathTimer = kLifeSeconds;
    float immuneMultiplicatorTimer = 0;
    float immuneFiletTimer = 0;
    int m_BallScorePower = 0;
    engine::Ref<engine::Transform> m_Parent;
    std::shared_ptr<PlayerSkinData> m_PlayerSkinData;  // the two sides' looks; may be null
    Tavory::Meta::Collectibles::ICollectible* m_Collectible = nullptr;
    engine::Ref<engine::GameObject> m_Skin;
    ColorName colorData = ColorName::Blue;

    // Called by Player::CreateBall each time the ball leaves the pool. The collectible's
    // template (from the scene's skin library) becomes the ball's skin, dressed in its side's
    // colours; without one the ball's own body shows them.
    void Initialisation(engine::Vector3 pos, engine::Vector3 dir, bool _isIA, float _SpeedFactor,
                        Tavory::Meta::Collectibles::ICollectible* _Collectible);
    void BallAdvance();
    // A gate the ball entered (before the gate adds copies).
    void ContactMultiplicator(Multiplicator& target);
    bool HasUsed(const Multiplicator& target) const;
    void RestartForGame() override {}
    void OnQualityChanged(int rank);

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    void OnTriggerStay2D(engine::Collider2D& other) override;

    // The contact rules, by the other object's tag; public so a contact can be replayed.
    void HandleCollision(const std::string& otherTag) {
        HandleCollisionWith(engine::TagId(otherTag));
    }
    void HandleTrigger(const std::string& otherTag) { HandleTriggerWith(engine::TagId(otherTag)); }
    void HandleCollisionWith(uint64_t otherTagId);
    void HandleTriggerWith(uint64_t otherTagId);
    // Back to the pool through the owner, with the pop sound (and a light pulse for the player).
    void DestructionSequence();

    // True from Initialisation until the owner frees the ball; a freed ball reports nothing.
    bool inFlight() const { return m_inFlight; }
    void MarkFreed();

    // Fills a pooled ball object: tag "Ball", ball layer, kinematic overlap-only body, circle
    // collider of kRadius and this component. Looks (skin, trail, snow) are added by the scene.
    static void BuildBallObject(engine::GameObject& root);

private:
    // The scene's controller, looked up once (and again only if it went): every ball asks for
    // it every step.
    GameManager* Manager() {
        if (GameManager* gm = m_gm.get()) [[likely]]
            return gm;
        return FindManager();
    }
    GameManager* FindManager();
    bool OwnerFrozen() const;
    void Bounce();
    // Turns the ball to face `direction` (its up axis along it) when that changed.
    void FaceDirection();
    void PushCentral();
    void ApplySideLook(bool isIA);
    void ApplySkin(Tavory::Meta::Collectibles::ICollectible* collectible, bool isIA);

    // Skins this ball wore lately (the one worn among them), by collectible id.
    static constexpr size_t kKeptSkins = 3;
    struct KeptSkin {
        int id = 0;
        engine::Ref<engine::GameObject> skin;
    };
    std::vector<KeptSkin> m_keptSkins;
    engine::TweenHandle m_returnTween;
    engine::Ref<GameManager> m_gm;
    bool m_inFlight = false;
    engine::Vector2 m_facing{0.0f, 0.0f};  // the direction the rotation was last made for
    bool m_faced = false;
    // Tuning values the ball only reads, taken when it is launched.
    float m_addedSpeedToBall = 0;
    float m_timeAddedSpeed = 0;
    uint32_t m_wallMask = LayerBit(kLayerWall);
    engine::ScopedHandler<int> m_qualityHandler;
};

}  // namespace game
