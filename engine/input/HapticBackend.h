#pragma once
// The device end of the game's haptics. A pulse rumbles the first game controller when one is
// connected (phones get their vibrator here later), and is always recorded, so tests and the
// simulator can check what the player would have felt.
#include <cstddef>
#include <deque>

#include "engine/core/SceneSystem.h"

namespace engine {

enum class HapticStrength { Light, Medium, Heavy };

struct HapticPulse {
    double time = 0;  // engine real time (Time::realtimeAsDouble) when it fired
    HapticStrength strength = HapticStrength::Light;
    bool rumbled = false;  // a controller took it
};

class HapticBackend final : public SceneSystem {
public:
    // The newest pulses kept; older ones are dropped so long simulations stay small.
    static constexpr size_t kMaxRecorded = 1024;

    explicit HapticBackend(Scene& scene);

    void Pulse(HapticStrength strength);

    // Oldest first.
    const std::deque<HapticPulse>& pulses() const { return m_pulses; }
    // Every pulse since the start (or ClearPulses), including dropped ones.
    size_t totalPulses() const { return m_total; }
    void ClearPulses();

private:
    bool Rumble(HapticStrength strength) const;

    std::deque<HapticPulse> m_pulses;
    size_t m_total = 0;
};

}  // namespace engine
