#pragma once
// The central bar's win explosion and its reset for the next level.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/TweenHandle.h"

namespace engine {
class ParticleSystem;
class Drawable;
class BoxCollider2D;
}  // namespace engine

namespace game {

class WallCentral : public engine::Behaviour {
public:
    engine::Ref<engine::ParticleSystem> m_DestructionFX;
    engine::Ref<engine::Drawable> m_Renderer;
    engine::Ref<engine::BoxCollider2D> m_Collider;  // found on the same object when created

    void Awake() override;
    void Explode();
    void Reset();

private:
    engine::TweenHandle m_deactivateCall;
};

}  // namespace game
