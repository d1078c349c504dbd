/*
 * Returns a particle effect's object to its pool once it has played out. A system on the root
 * reports through OnParticleSystemStopped; for one below it, Awake subscribes to the stopped event
 * and OnDestroy unsubscribes, because the handler captures `this`. Both routes end in Reset.
 */
#include "game/presentation/PoolFX.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PoolManager.h"

namespace game {

void PoolFX::Awake() {
    auto* system = GetComponentInChildren<engine::ParticleSystem>(true);
    // A root system already reports by itself; subscribing too would free the instance twice.
    if (!system || &system->gameObject() == &gameObject()) return;
    if (system->stopAction != engine::ParticleSystem::StopAction::Callback) return;
    m_childSystem = system;
    m_childToken = system->stopped.Add([this](engine::ParticleSystem&) { Reset(); });
}

void PoolFX::OnDestroy() {
    // The child may already be gone when the whole effect is destroyed.
    if (m_childSystem) m_childSystem->stopped.Remove(m_childToken);
    m_childSystem.reset();
}

void PoolFX::Reset() {
    auto* pool = Tavory::Pattern::PoolManager::Instance();
    if (!pool) {
        engine::Log::Warning("PoolFX '" + gameObject().name() + "': no PoolManager in the scene; " +
                             "the effect is not returned to " + m_PoolID);
        return;
    }
    pool->FreeInstance(m_PoolID, &gameObject());
}

}  // namespace game
