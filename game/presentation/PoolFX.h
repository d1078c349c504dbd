#pragma once
// Lets a pooled particle effect go back to its pool by itself when it has played out. Put it on
// the root of the effect's template with the pool's name; the effect's particle system (on the
// root or below it) must have StopAction::Callback.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"

namespace game {

class PoolFX : public engine::Behaviour, public engine::IParticleSystemStopped {
public:
    // Name of the PoolManager pool the effect's root belongs to (editor value).
    std::string m_PoolID;

    // Frees the effect's object to its pool. Also called by the level manager for every effect
    // still under a level it destroys. Logged and ignored without a PoolManager.
    void Reset();

    void Awake() override;
    void OnDestroy() override;
    void OnParticleSystemStopped() override { Reset(); }

private:
    // A particle system below the root notifies its own object only; listen to it directly.
    engine::Ref<engine::ParticleSystem> m_childSystem;
    engine::Event<engine::ParticleSystem&>::Token m_childToken = 0;
};

}  // namespace game
