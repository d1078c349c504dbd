#pragma once
// The one door to the haptic motor. Every vibration of the game goes through the static
// Haptic(): requests closer together than the device's minimum interval are dropped, the
// player's haptics switch is honoured, and the three strengths map to the engine's pulses.
// The state is class-wide (the scene's) so the pacing survives across matches; one
// HapticManager in the scene loads the per-level intervals, follows quality changes and counts
// real time.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/common/GameContext.h"
#include "game/presentation/HapticDeviceParameterData.h"
#include "game/presentation/HapticForce.h"

namespace game {

class HapticManager : public engine::Behaviour {
public:
    // Class-wide members, one set per scene (GameContext).
    struct Statics {
        // Minimum seconds between two pulses on this device; 0 until the first quality change.
        float m_HapticStepTimer = 0;
        // Real seconds since the last accepted request.
        float m_CurrentHapticTimer = 0;
        // Per-quality-level settings; empty until a HapticManager starts.
        std::vector<HapticDeviceParameterData> s_HapticDeviceParameterData;
    };
    static Statics& statics() { return ClassWide<Statics>(); }
    static float& m_HapticStepTimer() { return statics().m_HapticStepTimer; }
    static float& m_CurrentHapticTimer() { return statics().m_CurrentHapticTimer; }
    static std::vector<HapticDeviceParameterData>& s_HapticDeviceParameterData() {
        return statics().s_HapticDeviceParameterData;
    }

    // Any strength, from anywhere on the main thread. Needs GameManager::instance() for the
    // switch and the light-pulse cooldown; without it the request only restarts the interval.
    static void Haptic(HapticForce force);
    // Takes the interval of the first asset of `level`; with none, the interval stays (logged).
    static void OnQualityChanged(int level);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::ScopedHandler<int> m_qualityHandler;
};

}  // namespace game
