#pragma once
// Applies the physics stepping of the quality level in force: at start-up the device rank's
// asset, then the asset of every level AutoQuality announces. The parameters for level L are
// the first loaded asset whose qualityLevel is L; without one the values in force stay.
// Main thread of its scene only.
#include <vector>

#include "engine/core/Event.h"
#include "game/common/GameContext.h"
#include "game/quality/PhysicsDeviceParameterData.h"

namespace game {

class PhysicsDeviceParameter {
public:
    // Class-wide members, one set per scene (GameContext).
    struct Statics {
        // The loaded assets, empty until start-up.
        std::vector<PhysicsDeviceParameterData> s_DeviceParameterDatas;
        engine::ScopedHandler<int> qualityHandler;
        engine::ScopedHandler<> quitHandler;
    };
    static Statics& statics() { return ClassWide<Statics>(); }
    static std::vector<PhysicsDeviceParameterData>& s_DeviceParameterDatas() {
        return statics().s_DeviceParameterDatas;
    }

    // Start-up, once the first scene is up (the current scene): subscribes to quality changes
    // and app quitting, loads the assets, then applies the device rank's at once.
    static void Initialize();
    static void OnQualityChanged(int level);
    // Into the current scene's physics and time settings, in the asset's field order.
    static void RefreshPhysicsParameters(const PhysicsDeviceParameterData& data);
    static void OnApplicationQuitting();
};

}  // namespace game
