#pragma once
// A multiplier gate. An active gate adds `power` copies of each ball that enters it for the
// first time; copies fan out to both sides, start faster, and inherit the origin's power and
// used-gate list so no ball family is multiplied twice by the same gate.
#include "engine/core/Component.h"
#include "engine/core/Interfaces.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class ShapeRenderer;
class BoxCollider2D;
class TextMesh;
}  // namespace engine

namespace game {

class Ball;

class Multiplicator : public engine::Behaviour, public engine::IRestartForGame {
public:
    static constexpr float kScaleSeconds = 0.25f;

    engine::Ref<engine::ShapeRenderer> skin;
    engine::Ref<engine::BoxCollider2D> colid;  // trigger; enabled only while active
    engine::Ref<engine::GameObject> multiX10Fx;
    engine::Ref<engine::GameObject> mystery;
    int id = 0;     // row of PrefAndConst::mutiplicatorsData
    int power = 0;  // copies added per entering ball
    engine::Ref<engine::TextMesh> valueText;
    bool activated = false;
    engine::Vector3 baseScale = engine::Vector3::one();

    // Once, from the level's set-up (followed there by DeactivateMultiplicator(true)).
    void Initialisation();
    // Takes row `value` of the gate table; an unknown row is logged and ignored.
    void SetValue(int value);
    void ActivateMultiplicator();
    void DeactivateMultiplicator(bool immediate);
    void AddBalls(Ball& origin);
    void RestartForGame() override {}

    void OnTriggerEnter2D(engine::Collider2D& other) override;
    // The gate's rule for a ball entering it.
    void BallEntered(Ball& ball);
};

}  // namespace game
