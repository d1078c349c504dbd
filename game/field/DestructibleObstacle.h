#pragma once
// A breakable block over a gate. Every ball that hits it is destroyed and costs the block one
// life; when its life runs out the block opens and the gate under it can be used.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"

namespace engine {
class ShapeRenderer;
class BoxCollider2D;
class TextMesh;
}  // namespace engine

namespace game {

class Multiplicator;
class Ball;

class DestructibleObstacle : public engine::Behaviour {
public:
    engine::Ref<Multiplicator> multi;
    engine::Ref<engine::BoxCollider2D> colid;
    engine::Ref<engine::ShapeRenderer> skin;
    int life = 0;
    engine::Vector3 scaleBase = engine::Vector3::one();
    engine::Ref<engine::TextMesh> lifeUI;
    engine::Prefab destroyFx;
    int minLife = 0;  // per unit of the player's base stock
    int maxLife = 0;
    float percentScaleDestructibleImpact = 1;
    float timeScaleDestructibleImpact = 0;
    bool onTween = false;

    // Also run when the block is created (Start).
    void Initialisation();
    void Deactivate();
    void ShowLife();
    // A ball hit the block.
    void BallHit(Ball& ball);

    void Start() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;

    std::string TweenId() const;

private:
    bool m_initialised = false;
};

}  // namespace game
