// Device rank, the level setter, the periodic frame-rate check on the scene clock, the far clip,
// the settings resource and the per-level parameter assets.
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/storage/Resources.h"
#include "engine/storage/Storage.h"
#include "game/presentation/HapticDeviceParameterData.h"
#include "game/quality/AutoQuality.h"
#include "game/quality/GameplayDeviceParameterData.h"
#include "game/quality/PhysicsDeviceParameterData.h"
#include "support/TempDir.h"

namespace {

using Tavory::Analysis::Optimization::AutoQuality;
using Tavory::Analysis::Optimization::AutoQualityData;

// These tests drive the quality level from three sides: the rank worked out from a device profile,
// direct calls to the setter, and frame-rate samples taken while the scene steps. AutoQuality is
// called statically but keeps its state with the scene, so a scene must exist before the first
// call and a new one begins from the start level. The fixture puts in default data and records
// announced levels in heard, which lets a test tell a silent call from a real change. The
// remaining tests cover parsing of the thresholds and of the per-level assets.
class AutoQualityTest : public ::testing::Test {
protected:
    // The fixture's scene holds this test's own quality state.
    void SetUp() override {
        AutoQuality::SetData({});
        AutoQuality::qualityChanged().Add([this](int level) { heard.push_back(level); });
    }
    // Frames of `frameSeconds` for `seconds` of real time: the check samples every 2 s.
    void Run(float seconds, float frameSeconds) { scene.StepSeconds(seconds, frameSeconds); }

    engine::Scene scene;
    std::vector<int> heard;
};

TEST_F(AutoQualityTest, RankIsTheHighestEntryPassedWhole) {
    struct Case {
        const char* what;
        engine::DeviceProfile device;
        int rank;
    };
    // The row names count entries from 0, and the rank is the index of the highest passed entry
    // plus one. Passing entry 1 therefore gives rank 2, and passing none gives 0. One missed value
    // is enough to fail an entry: the strong device drops to rank 1 for lack of multithreaded
    // rendering alone.
    const Case cases[] = {
        {"entry 2 fails on memory, entry 1 passes", {3000, 8, 2000, 3000, true, 50, ""}, 2},
        {"a strong device without multithreaded rendering",
         {8000, 8, 3000, 8000, false, 60, ""},
         1},
        {"every entry passed", {6000, 8, 2400, 4096, true, 50, ""}, 3},
        {"too weak for anything", {1024, 2, 1400, 256, false, 35, ""}, 0},
    };
    const AutoQualityData defaults;
    for (const Case& c : cases) EXPECT_EQ(defaults.GetRank(c.device), c.rank) << c.what;

    // Only the GPU table is emptied. The device is the one that ranked 3 above, so the 0 comes
    // from the missing table and not from the hardware.
    AutoQualityData empty;
    empty.gpuThresholds.clear();
    EXPECT_EQ(empty.GetRank(cases[2].device), 0) << "empty threshold arrays rank 0";
}

TEST_F(AutoQualityTest, StartUpTakesTheDeviceRankAndRankZeroStaysSilent) {
    auto& platform = scene.GetSystem<engine::Platform>();
    engine::DeviceOverrides weak;
    weak.ram = 1000, weak.cpus = 2, weak.cpuMHz = 1000, weak.vram = 256, weak.multithreaded = false;
    weak.model = "Budget phone";
    platform.device().SetOverrides(weak);
    engine::LogCapture log;
    // False leaves the periodic check off. The weak phone ranks 0, which is already the start
    // level, so there is no change to announce or log.
    AutoQuality::AssessQuality(false);
    EXPECT_EQ(AutoQuality::QualityLevel(), 0);
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(log.entries().empty());
    EXPECT_EQ(platform.quality().GetQualityLevel(), 0)
        << "the engine's preset agrees with level 0, not its own default";

    // The same figures as the first row of the rank test, so the expected level is 2. This time it
    // differs from the current level and has to reach the listener, the engine preset and the log.
    engine::DeviceOverrides mid;
    mid.ram = 3000, mid.cpus = 8, mid.cpuMHz = 2000, mid.vram = 3000, mid.multithreaded = true;
    mid.shaderLevel = 50, mid.model = "Mid phone";
    platform.device().SetOverrides(mid);
    AutoQuality::AssessQuality(false);
    EXPECT_EQ(heard, std::vector<int>{2});
    EXPECT_EQ(platform.quality().GetQualityLevel(), 2);
    EXPECT_EQ(log.Count("quality changed to 2"), 1);
}

TEST_F(AutoQualityTest, SetterAnnouncesOnlyChangesAndStopsAtTheEnds) {
    auto& quality = scene.GetSystem<engine::Platform>().quality();
    const int top = quality.count() - 1;
    engine::LogCapture log;

    // Both calls would end at level 0, where the state already is: the first asks for it and the
    // second cannot go below it.
    AutoQuality::SetQualityLevel(0);  // the start level
    AutoQuality::DecreaseQuality();
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(log.entries().empty());

    // Four calls, two announcements: the repeated level is dropped, the first increase reaches the
    // top, and the second has nowhere to go.
    AutoQuality::SetQualityLevel(top - 1);
    AutoQuality::SetQualityLevel(top - 1);
    AutoQuality::IncreaseQuality();
    AutoQuality::IncreaseQuality();  // already at the last preset
    EXPECT_EQ(heard, (std::vector<int>{top - 1, top}));
    EXPECT_EQ(log.Count("quality changed to " + std::to_string(top)), 1);
    EXPECT_EQ(quality.GetQualityLevel(), top);

    // An out-of-range level is clamped and not ignored: the level was at the top before this call
    // and is 0 after it.
    AutoQuality::SetQualityLevel(-5);
    EXPECT_EQ(AutoQuality::QualityLevel(), 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Quality level -5 is out of range"));
}

TEST_F(AutoQualityTest, SamplesStepAfterRunsOnTheSameSideOfAThreshold) {
    struct Case {
        const char* what;
        std::vector<float> fps;   // one per sample
        std::vector<int> levels;  // announced, from level 3
    };
    // A sample that begins a run on one side only marks that side, and the next three count. Seven
    // slow samples from level 3 thus step at the fourth and the seventh, giving 2 and 1. In the
    // row with the zero, that frame is passed over without breaking the run, so the fifth entry is
    // the fourth slow sample.
    const Case cases[] = {
        {"first step down at the fourth slow sample, then every third",
         {10, 10, 10, 10, 10, 10, 10},
         {2, 1}},
        {"first step up at the fourth fast sample", {90, 90, 90, 90, 90, 90, 90}, {4, 5}},
        {"one sample between the thresholds resets the run", {10, 10, 10, 30, 10, 10, 10}, {}},
        {"the thresholds themselves are neither slow nor fast",
         {16, 16, 16, 16, 64, 64, 64, 64},
         {}},
        {"a fast sample after a slow one counts for neither",
         {10, 10, 90, 10, 90, 90, 90, 90},
         {4}},
        {"a frame of no length is not a sample", {10, 10, 10, 0, 10}, {2}},
    };
    AutoQualityData data;  // thresholds a float frame time hits exactly
    // 1/16 and 1/64 are powers of two, so the frame time and its inverse are exact in float. With
    // the default 15 and 60, rounding could push a sample meant to sit on the threshold to one
    // side of it.
    data.fpsLowerThreshold = 16;
    data.fpsUpperThreshold = 64;
    for (const Case& c : cases) {
        engine::Scene fresh;  // each case from the start state
        AutoQuality::SetData(data);
        // Moving to level 3 is preparation. The list is cleared after it and the listener added
        // last, so heard holds only the steps caused by the samples.
        AutoQuality::SetQualityLevel(3);
        heard.clear();
        AutoQuality::qualityChanged().Add([this](int level) { heard.push_back(level); });
        // The samples are written as frame rates but passed as frame times. Zero is passed on as a
        // frame of zero length, which also avoids the division.
        for (float fps : c.fps) AutoQuality::RefreshSample(fps > 0 ? 1.0f / fps : 0.0f);
        EXPECT_EQ(heard, c.levels) << c.what;
    }
}

TEST_F(AutoQualityTest, PeriodicCheckRunsOnTheSceneClock) {
    AutoQuality::AssessQuality(true, 3);
    EXPECT_FALSE(AutoQuality::refreshLoopRunning()) << "a forced level never starts the check";
    heard.clear();
    // 20 s at 10 fps is far longer than the four slow samples a step needs, so silence here shows
    // that the check is really off.
    Run(20.0f, 0.1f);
    EXPECT_TRUE(heard.empty());

    // Without a forced level the device rank is used and the check starts. The rank depends on the
    // machine running the test, hence the fixed level set next.
    AutoQuality::AssessQuality(true, std::nullopt);
    AutoQuality::SetQualityLevel(3);  // from a known level, whatever this machine ranks
    heard.clear();
    // 10 fps frames: samples after the first frame, then every 2 s (0.1, 2.1, 4.1, 6.1 s).
    Run(6.0f, 0.1f);
    EXPECT_TRUE(heard.empty());
    // The first 6 s hold three samples, one short of a step. These two frames carry the clock past
    // 6.1 s, where the fourth slow sample lowers the level from 3 to 2.
    Run(0.2f, 0.1f);
    EXPECT_EQ(heard, std::vector<int>{2});
    EXPECT_NEAR(AutoQuality::fps(), 10.0f, 0.01f);

    scene.NotifyQuit();
    EXPECT_FALSE(AutoQuality::refreshLoopRunning());
    Run(20.0f, 0.1f);
    EXPECT_EQ(heard, std::vector<int>{2}) << "quitting ends the check";
}

TEST_F(AutoQualityTest, HeadlessRunsKeepTheCheckOff) {
    AutoQuality::AssessQuality(false);
    const int level = AutoQuality::QualityLevel();
    // Time for ten samples. With the check running, the fourth, seventh and tenth would each lower
    // the level, as far as it could still fall.
    Run(20.0f, 0.1f);
    EXPECT_FALSE(AutoQuality::refreshLoopRunning());
    EXPECT_EQ(AutoQuality::QualityLevel(), level);
}

TEST_F(AutoQualityTest, FarClipFollowsTheLevelOnChangesAndSceneLoads) {
    AutoQualityData data;
    data.updateFarclip = true;
    AutoQuality::SetData(data);
    // The factory runs on each load and makes a new camera, so the second load below cannot
    // inherit the far clip set on the first one.
    scene.RegisterScene(0, "Field", [](engine::Scene& s) {
        s.CreateGameObject("Main Camera").AddComponent<engine::Camera>();
    });
    scene.LoadScene(0);
    AutoQuality::AssessQuality(false, 1);
    auto* camera = scene.FindObjectOfType<engine::Camera>();
    ASSERT_NE(camera, nullptr);
    // The default distances are 50, 100, 250 and 500, indexed by level, so level 1 gives 100.
    // Level 5 is past the end and takes the last entry, 500.
    EXPECT_FLOAT_EQ(camera->farClipPlane(), 100.0f);
    AutoQuality::SetQualityLevel(5);  // beyond the table's last index
    EXPECT_FLOAT_EQ(camera->farClipPlane(), 500.0f);

    // The level stays at 5 here, so no change is announced and the new camera can get its distance
    // only from the scene load. The load finishes during the step, and the camera must be looked
    // up again because the earlier pointer belongs to the replaced scene.
    scene.LoadSceneAsync(0);
    scene.Step(0.02f);
    camera = scene.FindObjectOfType<engine::Camera>();
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->farClipPlane(), 500.0f) << "a freshly loaded scene's camera";
}

TEST(AutoQualityDataTest, ResourceReplacesOnlyTheMembersItHas) {
    engine::LogCapture log;
    const auto data = AutoQualityData::FromJsonText(
        R"({"fpsLowerThreshold": 20, "gpuThresholds": [{"ram": 512, "isMultiThreaded": false,
            "shaderLevel": 30}], "updateFarclip": true, "countBeforeAction": 0,
            "refreshSpanMilliseconds": "often"})",
        "AutoQualityData");
    EXPECT_EQ(data.fpsLowerThreshold, 20);
    EXPECT_EQ(data.fpsUpperThreshold, 60);
    // A table in the resource replaces the default one whole and is not merged entry by entry. The
    // CPU table is absent from the text and keeps its three entries.
    ASSERT_EQ(data.gpuThresholds.size(), 1u);
    EXPECT_EQ(data.gpuThresholds[0].ram, 512);
    EXPECT_EQ(data.cpuThresholds.size(), 3u);
    EXPECT_TRUE(data.updateFarclip);
    EXPECT_EQ(data.countBeforeAction, 3) << "a run of 0 is refused";
    EXPECT_EQ(data.refreshSpanMilliseconds, 2000) << "a member of the wrong type";
    EXPECT_TRUE(log.Contains("countBeforeAction 0 is below 1; keeping 3"));
    // Only the smaller table counts: one GPU entry caps the rank at 1.
    EXPECT_EQ(data.GetRank({8000, 8, 3000, 8000, false, 60, ""}), 1);

    log.Clear();
    // Text that does not parse yields the full defaults, so the caller still gets usable
    // thresholds.
    const auto broken =
        AutoQualityData::FromJsonText("{\"fpsLowerThreshold\": ", "AutoQualityData");
    EXPECT_EQ(broken.fpsLowerThreshold, 15);
    EXPECT_EQ(broken.cpuThresholds.size(), 3u);
    EXPECT_EQ(log.entries().size(), 1u) << "one line for a malformed resource";

    // An empty directory stands for an installation without the resource. Unlike malformed text,
    // this gives the defaults without a log line.
    cctest::TempDir dir;
    engine::Resources none(dir.path());
    log.Clear();
    EXPECT_EQ(AutoQualityData::Load(none).farclipDistances, (std::vector<int>{50, 100, 250, 500}));
    EXPECT_TRUE(log.entries().empty()) << "the resource is optional";
}

TEST(DeviceParameterDataTest, ShippedAssetsCoverEveryLevelInOrder) {
    engine::Scene scene;
    const auto& resources = scene.GetSystem<engine::Storage>().resources();
    const auto gameplay = game::GameplayDeviceParameterData::LoadAll(resources);
    const auto haptic = game::HapticDeviceParameterData::LoadAll(resources);
    const auto physics = game::PhysicsDeviceParameterData::LoadAll(resources);
    // The number of engine presets sets how many assets of each kind must exist. The two tables
    // below are indexed by level and have six values each, so a new preset needs a new value in
    // both as well as new assets.
    const size_t levels = engine::QualitySettings::DefaultPresets().size();
    ASSERT_EQ(gameplay.size(), levels);
    ASSERT_EQ(haptic.size(), levels);
    ASSERT_EQ(physics.size(), levels);
    const int balls[] = {150, 250, 400, 600, 800, 1000};
    const float steps[] = {0.2f, 0.15f, 0.1f, 0.08f, 0.06f, 0.05f};
    for (int i = 0; i < static_cast<int>(levels); ++i) {
        // The position in the loaded list must equal the level, so this checks the load order and
        // also finds a duplicated or missing level.
        EXPECT_EQ(physics[static_cast<size_t>(i)].qualityLevel, i);
        // One physics step for every device, so a match plays out the same everywhere.
        EXPECT_FLOAT_EQ(physics[static_cast<size_t>(i)].fixedTimeStep, 0.02f);
        EXPECT_EQ(gameplay[static_cast<size_t>(i)].qualityLevel, i);
        EXPECT_EQ(gameplay[static_cast<size_t>(i)].maxBallCount, balls[i]);
        EXPECT_EQ(haptic[static_cast<size_t>(i)].qualityLevel, i);
        EXPECT_FLOAT_EQ(haptic[static_cast<size_t>(i)].hapticStepTime, steps[i]);
    }
}

TEST(DeviceParameterDataTest, BadAssetsAreLoggedAndSkippedOrDefaulted) {
    cctest::TempDir dir;
    std::filesystem::create_directories(dir.path() / "DeviceParameters/Gameplay");
    std::filesystem::create_directories(dir.path() / "Haptic");
    auto write = [&](const char* name, const char* text) {
        std::ofstream(dir.path() / name) << text;
    };
    // Three faults with different outcomes: a wrong type falls back to the default 0, a negative
    // count drops the asset, and a huge count is lowered to 5000.
    write("DeviceParameters/Gameplay/A.json", R"({"qualityLevel": 1, "maxBallCount": "many"})");
    write("DeviceParameters/Gameplay/B.json", R"({"qualityLevel": 2, "maxBallCount": -4})");
    write("DeviceParameters/Gameplay/C.json", R"({"qualityLevel": 3, "maxBallCount": 2000000000})");
    write("Haptic/A.json", R"({"qualityLevel": 0, "hapticStepTime": -0.5})");
    write("Haptic/B.json", "{ not json");
    engine::Resources resources(dir.path());

    engine::LogCapture log;
    const auto gameplay = game::GameplayDeviceParameterData::LoadAll(resources);
    // B is the asset that was dropped, so index 1 below is C.
    ASSERT_EQ(gameplay.size(), 2u);
    EXPECT_EQ(gameplay[0].qualityLevel, 1);
    EXPECT_EQ(gameplay[0].maxBallCount, 0) << "the wrong type keeps the default";
    EXPECT_TRUE(log.Contains("maxBallCount -4 is negative; asset skipped"));
    EXPECT_EQ(gameplay[1].maxBallCount, 5000) << "a pool that size would fill the memory";
    EXPECT_TRUE(log.Contains("maxBallCount 2000000000 is out of range [0, 5000]; using 5000"));
    // Neither haptic file survives: one has a negative duration and the other is not JSON. The
    // result is an empty list, not a failure.
    EXPECT_TRUE(game::HapticDeviceParameterData::LoadAll(resources).empty());
    EXPECT_TRUE(log.Contains("hapticStepTime -0.500000 is not a duration; asset skipped"));
}

}  // namespace
