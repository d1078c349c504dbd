#pragma once
// Applies the physics stepping of the quality level in force: at start-up the device rank's
// asset, then the asset of every level AutoQuality announces. The parameters for level L are
// the first loaded asset whose qualityLevel is L; without one the values in force stay.
// Class-wide state, main thread only.
#include <vector>

#include "engine/core/Event.h"
#include "game/quality/PhysicsDeviceParameterData.h"

namespace engine {
class Scene;
}

namespace game {

class PhysicsDeviceParameter {
public:
    static inline std::vector<PhysicsDeviceParameterData> s_DeviceParameterDatas;

    // Start-up, once the first scene is up (the current scene): subscribes to quality changes
    // and app quitting, loads the assets, then applies the device rank's at once.
    static void Initialize();
    static void OnQualityChanged(int level);
    // Into the current scene's physics and time settings, in the asset's field order.
    static void RefreshPhysicsParameters(const PhysicsDeviceParameterData& data);
    static void OnApplicationQuitting();

    static void ResetStatics();

private:
    // Plain tokens, not scoped handlers: nothing here may touch an event at process exit.
    static inline engine::Event<int>::Token s_qualityToken = 0;
    static inline engine::Scene* s_quitScene = nullptr;
    static inline engine::Event<>::Token s_quitToken = 0;
};

}  // namespace game
