// Physics stepping per quality level: the selection rule, refused assets, start-up and changes.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Platform.h"
#include "engine/storage/Storage.h"
#include "game/quality/AutoQuality.h"
#include "game/quality/PhysicsDeviceParameter.h"
#include "support/TempDir.h"

namespace game {
namespace {

using Tavory::Analysis::Optimization::AutoQuality;

// The tests write small JSON assets to a temporary directory and follow them into the running
// physics. Opening the storage makes the files visible, initializing loads them and applies the
// one for the current level, and later level changes apply others through the AutoQuality event.
// Results show up in two places, the physics settings and the scene's clock. Files and device
// overrides must therefore be in place before initialization. The refusal test skips the scene and
// calls the loader directly.
class PhysicsDeviceParameterTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir.path() / "Resources/DeviceParameters/Physics");
    }
    void Write(const char* name, const std::string& text) {
        std::ofstream(dir.path() / "Resources/DeviceParameters/Physics" / name) << text;
    }
    void Open() {
        scene.GetSystem<engine::Storage>().Open(dir.path() / "data",
                                                engine::Resources(dir.path() / "Resources"));
    }
    engine::Physics2D& physics() { return scene.GetSystem<engine::Physics2D>(); }

    // Declared before the scene so that it is destroyed after it: the storage opened by the scene
    // lies inside this directory.
    cctest::TempDir dir;
    engine::Scene scene;
};

TEST_F(PhysicsDeviceParameterTest, FirstAssetOfALevelWinsAndAMissingLevelKeepsTheValues) {
    Write("A.json", R"({"qualityLevel": 1, "velocityIterations": 5, "positionIterations": 2,
        "timeToSleep": 0.25, "useMultithreading": true, "fixedTimeStep": 0.025,
        "maximumParticleTimeStep": 0.05, "maximumAllowedTimeStep": 0.2})");
    // Same level as A but with 9 iterations, so the value applied later tells which of the two was
    // chosen.
    Write("B.json", R"({"qualityLevel": 1, "velocityIterations": 9})");
    Write("C.json", R"({"qualityLevel": 2, "velocityIterations": 12, "positionIterations": 6})");
    Open();
    // Set before initialization, so the level comes from this weak phone and not from the machine
    // running the test.
    engine::DeviceOverrides rank0;
    rank0.ram = 512, rank0.cpus = 1, rank0.model = "Old phone";
    scene.GetSystem<engine::Platform>().device().SetOverrides(rank0);
    PhysicsDeviceParameter::Initialize();  // rank 0 has no asset: nothing changes
    EXPECT_EQ(PhysicsDeviceParameter::s_DeviceParameterDatas().size(), 3u);
    // 8 iterations and a 0.02 s step are the values in force before any asset is applied.
    EXPECT_EQ(physics().settings().velocityIterations, 8);
    EXPECT_FLOAT_EQ(scene.time().fixedDeltaTime(), 0.02f);

    AutoQuality::SetQualityLevel(1);
    const auto& s = physics().settings();
    EXPECT_EQ(s.velocityIterations, 5) << "the first loaded asset of the level";
    EXPECT_EQ(s.positionIterations, 2);
    EXPECT_FLOAT_EQ(s.timeToSleep, 0.25f);
    EXPECT_TRUE(s.useMultithreading);
    EXPECT_FLOAT_EQ(scene.time().fixedDeltaTime(), 0.025f);
    EXPECT_FLOAT_EQ(scene.time().maximumParticleDeltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(scene.time().maximumDeltaTime(), 0.2f);

    // Level 4 has no asset, so the values of level 1 stay in force instead of going back to the
    // defaults.
    AutoQuality::SetQualityLevel(4);  // no asset
    EXPECT_EQ(physics().settings().velocityIterations, 5);
    EXPECT_FLOAT_EQ(scene.time().fixedDeltaTime(), 0.025f);
    AutoQuality::SetQualityLevel(2);  // members left out take the engine defaults
    EXPECT_EQ(physics().settings().velocityIterations, 12);
    // C has no fixedTimeStep, and the default 0.02 replaces the 0.025 left by level 1. An asset is
    // applied whole, not laid over the current values.
    EXPECT_FLOAT_EQ(scene.time().fixedDeltaTime(), 0.02f);

    scene.NotifyQuit();
    // A listener still attached would bring back the 5 iterations of level 1.
    AutoQuality::SetQualityLevel(1);
    EXPECT_EQ(physics().settings().velocityIterations, 12) << "no longer listening after quit";
}

TEST_F(PhysicsDeviceParameterTest, AssetsThatWouldStallThePhysicsAreRefused) {
    Write("A.json", R"({"qualityLevel": 0, "fixedTimeStep": 0})");
    Write("B.json", R"({"qualityLevel": 0, "velocityIterations": 0})");
    Write("C.json", R"({"qualityLevel": 0, "maximumAllowedTimeStep": -1})");
    Write("D.json",
          R"({"qualityLevel": 0, "positionIterations": "four", "velocityIterations": 6})");
    Write("E.json", "{ broken");
    engine::LogCapture log;
    const auto loaded =
        PhysicsDeviceParameterData::LoadAll(engine::Resources(dir.path() / "Resources"));
    // Only D is left. One value out of range drops the whole asset, as in A, B and C, while a
    // value of the wrong type costs only that member, so D keeps its 6 velocity iterations.
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].velocityIterations, 6);
    EXPECT_EQ(loaded[0].positionIterations, 3) << "the wrong type keeps the default";
    EXPECT_TRUE(log.Contains("fixedTimeStep 0 is not above 0; asset skipped"));
    EXPECT_TRUE(log.Contains("velocityIterations 0 is below 1; asset skipped"));
    EXPECT_TRUE(log.Contains("maximumAllowedTimeStep -1 is not above 0; asset skipped"));
}

}  // namespace
}  // namespace game
