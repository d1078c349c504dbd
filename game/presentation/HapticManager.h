#pragma once
// The one door to the haptic motor. Every vibration of the game goes through the static
// Haptic(): requests closer together than the device's minimum interval are dropped, the
// player's haptics switch is honoured, and the three strengths map to the engine's pulses.
// The state is class-wide so the pacing survives across matches; one HapticManager in the
// scene loads the per-level intervals, follows quality changes and counts real time.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/presentation/HapticDeviceParameterData.h"
#include "game/presentation/HapticForce.h"

namespace game {

class HapticManager : public engine::Behaviour {
public:
    // Minimum seconds between two pulses on this device; 0 until the first quality change.
    static inline float m_HapticStepTimer = 0;
    // Real seconds since the last accepted request.
    static inline float m_CurrentHapticTimer = 0;
    // Per-quality-level settings; empty until a HapticManager starts.
    static inline std::vector<HapticDeviceParameterData> s_HapticDeviceParameterData;

    // Any strength, from anywhere on the main thread. Needs GameManager::instance for the
    // switch and the light-pulse cooldown; without it the request only restarts the interval.
    static void Haptic(HapticForce force);
    // Takes the interval of the first asset of `level`; with none, the interval stays (logged).
    static void OnQualityChanged(int level);

    static void ResetStatics();

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::ScopedHandler<int> m_qualityHandler;
};

}  // namespace game
