// Device rank, level changes and the per-level parameter assets.
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/storage/Resources.h"
#include "engine/storage/Storage.h"
#include "game/presentation/HapticDeviceParameterData.h"
#include "game/quality/AutoQuality.h"
#include "game/quality/GameplayDeviceParameterData.h"
#include "support/TempDir.h"

namespace {

using Tavory::Analysis::Optimization::AutoQuality;

class AutoQualityTest : public ::testing::Test {
protected:
    void SetUp() override { AutoQuality::ResetStatics(); }
    void TearDown() override { AutoQuality::ResetStatics(); }
};

TEST_F(AutoQualityTest, RankIsTheHighestEntryPassedWhole) {
    struct Case {
        const char* what;
        engine::DeviceProfile device;
        int rank;
    };
    const Case cases[] = {
        {"entry 2 fails on memory, entry 1 passes", {3000, 8, 2000, 3000, true, 50, ""}, 2},
        {"a strong device without multithreaded rendering",
         {8000, 8, 3000, 8000, false, 60, ""},
         1},
        {"every entry passed", {6000, 8, 2400, 4096, true, 50, ""}, 3},
        {"too weak for anything", {1024, 2, 1400, 256, false, 35, ""}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(AutoQuality::RankOf(c.device), c.rank) << c.what;
}

TEST_F(AutoQualityTest, GetRankReadsTheSceneDevice) {
    engine::Scene scene;
    engine::DeviceOverrides o;
    o.ram = 3000, o.cpus = 8, o.cpuMHz = 2000, o.vram = 3000, o.multithreaded = true;
    o.shaderLevel = 50, o.model = "Mid phone";
    scene.GetSystem<engine::Platform>().device().SetOverrides(o);
    EXPECT_EQ(AutoQuality::GetRank(), 2);
}

TEST_F(AutoQualityTest, OnlyChangesAreAnnounced) {
    engine::Scene scene;
    std::vector<int> heard;
    AutoQuality::qualityChanged.Add([&](int level) { heard.push_back(level); });
    engine::LogCapture log;

    AutoQuality::SetRank(0);  // the start level
    AutoQuality::DecreaseQuality();
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(log.entries().empty());

    AutoQuality::SetRank(2);
    AutoQuality::SetRank(2);
    AutoQuality::IncreaseQuality();
    AutoQuality::IncreaseQuality();  // already at the top
    AutoQuality::SetRank(-5);
    EXPECT_EQ(heard, (std::vector<int>{2, 3, 0}));
    EXPECT_EQ(log.Count("quality changed to 3"), 1);
    EXPECT_EQ(scene.GetSystem<engine::Platform>().quality().GetQualityLevel(), 0);
}

TEST(DeviceParameterDataTest, ShippedAssetsCoverEveryLevelInOrder) {
    engine::Scene scene;
    const auto& resources = scene.GetSystem<engine::Storage>().resources();
    const auto gameplay = game::GameplayDeviceParameterData::LoadAll(resources);
    const auto haptic = game::HapticDeviceParameterData::LoadAll(resources);
    ASSERT_EQ(gameplay.size(), 4u);
    ASSERT_EQ(haptic.size(), 4u);
    const int balls[] = {150, 250, 400, 600};
    const float steps[] = {0.2f, 0.15f, 0.1f, 0.08f};
    for (int i = 0; i < 4; ++i) {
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
    write("DeviceParameters/Gameplay/A.json", R"({"qualityLevel": 1, "maxBallCount": "many"})");
    write("DeviceParameters/Gameplay/B.json", R"({"qualityLevel": 2, "maxBallCount": -4})");
    write("DeviceParameters/Gameplay/C.json", R"({"qualityLevel": 3, "maxBallCount": 2000000000})");
    write("Haptic/A.json", R"({"qualityLevel": 0, "hapticStepTime": -0.5})");
    write("Haptic/B.json", "{ not json");
    engine::Resources resources(dir.path());

    engine::LogCapture log;
    const auto gameplay = game::GameplayDeviceParameterData::LoadAll(resources);
    ASSERT_EQ(gameplay.size(), 2u);
    EXPECT_EQ(gameplay[0].qualityLevel, 1);
    EXPECT_EQ(gameplay[0].maxBallCount, 0) << "the wrong type keeps the default";
    EXPECT_TRUE(log.Contains("maxBallCount -4 is negative; asset skipped"));
    EXPECT_EQ(gameplay[1].maxBallCount, 5000) << "a pool that size would fill the memory";
    EXPECT_TRUE(log.Contains("maxBallCount 2000000000 is out of range [0, 5000]; using 5000"));
    EXPECT_TRUE(game::HapticDeviceParameterData::LoadAll(resources).empty());
    EXPECT_TRUE(log.Contains("hapticStepTime -0.500000 is not a duration; asset skipped"));
}

}  // namespace
