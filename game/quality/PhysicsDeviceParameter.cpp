/*
 * Copies the physics and time values of one quality level into the current scene. Initialize
 * subscribes, loads the asset list and then calls OnQualityChanged itself, so start-up and later
 * announcements take the same path through the lookup to RefreshPhysicsParameters. The handlers
 * and the list live in the per-scene Statics block; quitting drops the handlers and leaves the
 * list.
 */
#include "game/quality/PhysicsDeviceParameter.h"

#include "engine/core/Scene.h"
#include "engine/physics/Physics2D.h"
#include "engine/storage/Storage.h"
#include "game/quality/AutoQuality.h"

namespace game {

using Tavory::Analysis::Optimization::AutoQuality;

void PhysicsDeviceParameter::Initialize() {
    engine::Scene* scene = engine::Scene::Current();
    if (!scene) return;
    // The event's block first, so this block (and its handlers) goes before it.
    auto& changed = AutoQuality::qualityChanged();
    Statics& s = statics();
    s.qualityHandler =
        engine::ScopedHandler<int>(changed, [](int level) { OnQualityChanged(level); });
    s.quitHandler =
        engine::ScopedHandler<>(scene->applicationQuitting, [] { OnApplicationQuitting(); });
    s.s_DeviceParameterDatas =
        PhysicsDeviceParameterData::LoadAll(scene->GetSystem<engine::Storage>().resources());
    // Has to follow the load, because the lookup walks the stored list and an empty list applies
    // nothing.
    OnQualityChanged(AutoQuality::GetRank());
}

void PhysicsDeviceParameter::OnQualityChanged(int level) {
    for (const auto& data : s_DeviceParameterDatas()) {
        if (data.qualityLevel == level) {
            RefreshPhysicsParameters(data);
            return;
        }
    }
}

void PhysicsDeviceParameter::RefreshPhysicsParameters(const PhysicsDeviceParameterData& data) {
    engine::Scene* scene = engine::Scene::Current();
    if (!scene) return;
    auto& physics = scene->GetSystem<engine::Physics2D>();
    // Works on a copy of the settings in force, so the fields an asset does not carry go back
    // unchanged.
    engine::Physics2DSettings settings = physics.settings();
    settings.velocityIterations = data.velocityIterations;
    settings.positionIterations = data.positionIterations;
    settings.timeToSleep = data.timeToSleep;
    settings.useMultithreading = data.useMultithreading;  // the other job options kept
    physics.ApplySettings(settings);
    engine::Time& time = scene->time();
    time.SetFixedDeltaTime(data.fixedTimeStep);
    time.SetMaximumParticleDeltaTime(data.maximumParticleTimeStep);
    time.SetMaximumDeltaTime(data.maximumAllowedTimeStep);
}

void PhysicsDeviceParameter::OnApplicationQuitting() {
    statics().qualityHandler.Reset();
    statics().quitHandler.Reset();
}

}  // namespace game
