// Pacing of the haptic motor: the per-device interval (real time), the light-pulse cooldown and
// the player's switch, against the shipped per-level intervals.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/HapticBackend.h"
#include "game/match/GameManager.h"
#include "game/presentation/HapticManager.h"
#include "game/quality/AutoQuality.h"

namespace game {
namespace {

using engine::HapticStrength;
using Tavory::Analysis::Optimization::AutoQuality;

class HapticTest : public ::testing::Test {
protected:
    void SetUp() override {
        gm = &scene.CreateGameObject("GameManager").AddComponent<GameManager>();
        gm->hapticActived = true;
        scene.CreateGameObject("HapticManager").AddComponent<HapticManager>();
        scene.Step(kFrame);  // starts: loads the per-level intervals
    }
    // Sets the quality level, then lets a full interval pass so the next request is accepted.
    void SetLevel(int level) {
        if (AutoQuality::QualityLevel() == level) AutoQuality::SetQualityLevel(level == 0 ? 1 : 0);
        AutoQuality::SetQualityLevel(level);
        Wait(0.25f);
    }
    // Advances real time in whole frames of kFrame.
    void Wait(float seconds) { scene.StepSeconds(seconds, kFrame); }
    const std::deque<engine::HapticPulse>& pulses() {
        return scene.GetSystem<engine::HapticBackend>().pulses();
    }

    static constexpr float kFrame = 0.01f;
    engine::Scene scene;
    GameManager* gm = nullptr;
};

TEST_F(HapticTest, ShippedIntervalsFollowTheQualityLevel) {
    ASSERT_EQ(HapticManager::s_HapticDeviceParameterData().size(), 6u);
    EXPECT_FLOAT_EQ(HapticManager::m_HapticStepTimer(), 0.2f)
        << "the level in force (0) applies at start, before any change";
    const float expected[] = {0.2f, 0.15f, 0.1f, 0.08f, 0.06f, 0.05f};
    for (int level : {3, 1, 5, 2, 4, 0}) {
        AutoQuality::SetQualityLevel(level);
        EXPECT_FLOAT_EQ(HapticManager::m_HapticStepTimer(), expected[level]) << "level " << level;
    }
}

TEST_F(HapticTest, LightPulsesKeepTheirCooldownWithoutInterval) {
    HapticManager::m_HapticStepTimer() = 0;
    HapticManager::Haptic(HapticForce::Light);
    Wait(0.05f);
    HapticManager::Haptic(HapticForce::Light);  // inside the 0.1 s cooldown
    ASSERT_EQ(pulses().size(), 1u);
    EXPECT_EQ(pulses()[0].strength, HapticStrength::Light);
    Wait(0.06f);
    HapticManager::Haptic(HapticForce::Light);
    EXPECT_EQ(pulses().size(), 2u);
}

TEST_F(HapticTest, DroppedRequestDoesNotRestartTheInterval) {
    SetLevel(0);  // 0.2 s
    HapticManager::Haptic(HapticForce::Light);
    Wait(0.05f);
    HapticManager::Haptic(HapticForce::Heavy);  // inside the interval: dropped
    EXPECT_EQ(pulses().size(), 1u);
    Wait(0.16f);  // 0.21 s after the accepted one, 0.16 s after the dropped one
    HapticManager::Haptic(HapticForce::Heavy);
    ASSERT_EQ(pulses().size(), 2u);
    EXPECT_EQ(pulses()[1].strength, HapticStrength::Heavy);
}

TEST_F(HapticTest, IntervalRunsInRealTimeWhilePaused) {
    SetLevel(1);  // 0.15 s
    scene.time().SetTimeScale(0);
    HapticManager::Haptic(HapticForce::Medium);
    Wait(0.16f);
    HapticManager::Haptic(HapticForce::Medium);
    ASSERT_EQ(pulses().size(), 2u);
    EXPECT_EQ(pulses()[1].strength, HapticStrength::Medium);
}

TEST_F(HapticTest, SwitchedOffRequestsRestartTheIntervalButNeverPulse) {
    SetLevel(1);  // 0.15 s
    gm->hapticActived = false;
    HapticManager::Haptic(HapticForce::Heavy);
    EXPECT_TRUE(pulses().empty());
    EXPECT_FLOAT_EQ(HapticManager::m_CurrentHapticTimer(), 0.0f);
    gm->hapticActived = true;
    Wait(0.1f);
    HapticManager::Haptic(HapticForce::Heavy);  // the silent one restarted the interval
    EXPECT_TRUE(pulses().empty());
    Wait(0.06f);
    HapticManager::Haptic(HapticForce::Heavy);
    EXPECT_EQ(pulses().size(), 1u);
}

TEST_F(HapticTest, UnknownLevelKeepsTheIntervalAndSaysSo) {
    AutoQuality::SetQualityLevel(2);
    engine::LogCapture log;
    HapticManager::OnQualityChanged(7);
    EXPECT_FLOAT_EQ(HapticManager::m_HapticStepTimer(), 0.1f);
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Warning, "No haptic parameters for quality level 7"));
}

TEST_F(HapticTest, WithoutControllerNothingPulses) {
    scene.DestroyImmediate(&gm->gameObject());
    HapticManager::Haptic(HapticForce::Heavy);
    EXPECT_TRUE(pulses().empty());
}

}  // namespace
}  // namespace game
