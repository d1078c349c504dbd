/*
 * Checks the record HapticBackend keeps of the pulses asked of it: strength, time, and whether a
 * controller rumbled. Pulses are made between scene steps, so their expected times are sums of the
 * step lengths. The record can be read without any haptic hardware.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/input/HapticBackend.h"
#include "engine/input/Input.h"

namespace {

using namespace engine;

TEST(HapticBackend, RecordsEachPulseWithEngineTime) {
    Scene scene;
    auto& haptics = scene.GetSystem<HapticBackend>();
    haptics.Pulse(HapticStrength::Light);
    scene.time().SetTimeScale(0.0f);  // paused game: haptics still use real time
    scene.StepSeconds(1.5f, 0.25f);
    // A controller known to Input but not opened through SDL: nothing to rumble, no crash.
    scene.GetSystem<Input>().Queue(ControllerAddedEvent{4, "Pad"});
    scene.Step(0.5f);
    haptics.Pulse(HapticStrength::Heavy);

    ASSERT_EQ(haptics.pulses().size(), 2u);
    // Pulsed before any step, so at time 0. The second follows 1.5 + 0.5 seconds of real time;
    // game time would still read 0 at scale 0.
    EXPECT_EQ(haptics.pulses()[0].time, 0.0);
    EXPECT_EQ(haptics.pulses()[0].strength, HapticStrength::Light);
    EXPECT_DOUBLE_EQ(haptics.pulses()[1].time, 2.0);
    EXPECT_EQ(haptics.pulses()[1].strength, HapticStrength::Heavy);
    EXPECT_FALSE(haptics.pulses()[1].rumbled);
}

TEST(HapticBackend, KeepsTheNewestPulsesAndCountsAll) {
    Scene scene;
    auto& haptics = scene.GetSystem<HapticBackend>();
    const size_t n = HapticBackend::kMaxRecorded + 10;
    for (size_t i = 0; i < n; ++i) {
        // The last pulse alone is Medium, which shows that the newest end is the one kept.
        haptics.Pulse(i + 1 == n ? HapticStrength::Medium : HapticStrength::Light);
        scene.Step(0.01f);
    }
    EXPECT_EQ(haptics.pulses().size(), HapticBackend::kMaxRecorded);
    EXPECT_EQ(haptics.totalPulses(), n);
    EXPECT_EQ(haptics.pulses().back().strength, HapticStrength::Medium);
    // Pulse i is made at i * 0.01 s. The ten oldest, 0 to 9, were dropped, so the front is pulse
    // 10 at 0.1 s.
    EXPECT_NEAR(haptics.pulses().front().time, 0.1, 1e-6);
    haptics.ClearPulses();
    EXPECT_TRUE(haptics.pulses().empty());
    // Clearing resets the running total as well as the list.
    EXPECT_EQ(haptics.totalPulses(), 0u);
}

}  // namespace
