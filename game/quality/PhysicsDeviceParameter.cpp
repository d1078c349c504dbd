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
    // A second start-up replaces the first one's handlers (another scene's are only forgotten).
    if (s_quitScene != scene) s_quitScene = nullptr;
    OnApplicationQuitting();
    s_qualityToken = AutoQuality::qualityChanged.Add([](int level) { OnQualityChanged(level); });
    s_quitScene = scene;
    s_quitToken = scene->applicationQuitting.Add([] { OnApplicationQuitting(); });
    s_DeviceParameterDatas =
        PhysicsDeviceParameterData::LoadAll(scene->GetSystem<engine::Storage>().resources());
    OnQualityChanged(AutoQuality::GetRank());
}

void PhysicsDeviceParameter::OnQualityChanged(int level) {
    for (const auto& data : s_DeviceParameterDatas) {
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
    if (s_qualityToken) AutoQuality::qualityChanged.Remove(s_qualityToken);
    if (s_quitScene) s_quitScene->applicationQuitting.Remove(s_quitToken);
    s_qualityToken = 0;
    s_quitScene = nullptr;
    s_quitToken = 0;
}

void PhysicsDeviceParameter::ResetStatics() {
    // The quit handler belongs to a scene that may be gone: forget it without touching it.
    if (s_qualityToken) AutoQuality::qualityChanged.Remove(s_qualityToken);
    s_qualityToken = 0;
    s_quitScene = nullptr;
    s_quitToken = 0;
    s_DeviceParameterDatas.clear();
}

}  // namespace game
