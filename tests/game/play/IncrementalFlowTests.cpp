// The upgrade manager in the real game scene: the remote switch, purchases and video grants,
// what the cannons read, and what is stored.
#include <gtest/gtest.h>

#include <filesystem>

#include "GameFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/storage/Storage.h"
#include "game/field/Player.h"
#include "game/framework/BinaryPrefs.h"
#include "game/match/GameManager.h"
#include "game/match/PrefAndConst.h"
#include "game/progression/IncrementalManager.h"

namespace {

using cctest::GameFixture;
using cctest::TempDir;
using game::EIncrementalType;
using game::IncrementalManager;
using game::IncrementalUpgradeValuesData;
using Tavory::Data::BinaryPrefs;

constexpr const char* kIncrementalOn = R"({"RemoteConfigSettings": {"incremental": true}})";

bool AnyPrefFile(const TempDir& dir) {
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().extension() == ".tavorysave") return true;
    return false;
}

TEST(Incremental, OffTheManagerIsAbsentReadsAndWritesNothingAndRaisesNothing) {
    TempDir dir;
    int raised = 0;
    {
        GameFixture game(dir);
        IncrementalManager::EventOnUpgrade().Add([&] { ++raised; });
        IncrementalManager::EventOnIncrementalDataUpdate().Add([&](const auto&) { ++raised; });
        EXPECT_EQ(IncrementalManager::Instance(), nullptr);
        game.gm().ChangeMonay(50);
        game.Step(120);
        game.scene().NotifyFocus(false);
    }
    EXPECT_EQ(raised, 0);
    EXPECT_FALSE(AnyPrefFile(dir));
    GameFixture again(dir);
    EXPECT_FALSE(again.scene().GetSystem<engine::Storage>().prefs().HasKey(
        IncrementalManager::kQuitTimeKey));
}

TEST(Incremental, FreshInstallStartsAtLevelZeroWithCoinPricesAndNoVideoOffer) {
    TempDir dir;
    dir.Write("remote-config.json", kIncrementalOn);
    std::vector<IncrementalUpgradeValuesData> last;
    cctest::GameOptions options;
    GameFixture game(dir, options);
    auto* manager = IncrementalManager::Instance();
    ASSERT_NE(manager, nullptr);
    IncrementalManager::EventOnIncrementalDataUpdate().Add([&](const auto& e) { last = e; });
    manager->RefreshData();
    ASSERT_EQ(last.size(), 3u);
    for (const auto& e : last) {
        const auto& config = manager->Find(e.type)->Config();
        EXPECT_EQ(e.level, 0);
        EXPECT_EQ(e.price, static_cast<float>(config.startPrice));
        EXPECT_FALSE(e.isRV);
        EXPECT_FALSE(e.interactable) << "no coins yet";
    }
    EXPECT_EQ(last[0].type, EIncrementalType::BALLSCOUNT);
    EXPECT_EQ(last[2].type, EIncrementalType::OFFLINEEARNINGS);
}

TEST(Incremental, ABoughtLevelPaysStoresRaisesAndReachesTheCannons) {
    TempDir dir;
    dir.Write("remote-config.json", kIncrementalOn);
    GameFixture game(dir);
    auto* manager = IncrementalManager::Instance();
    ASSERT_NE(manager, nullptr);
    int upgrades = 0;
    IncrementalManager::EventOnUpgrade().Add([&] { ++upgrades; });
    const int price = manager->Find(EIncrementalType::BALLSCOUNT)->Price();
    game.gm().ChangeMonay(price + 5);
    game.Step(150);
    const int balls = game.player().ballNumber;
    manager->UpgradeValue(EIncrementalType::BALLSCOUNT, false);
    game.Step(150);
    EXPECT_EQ(upgrades, 1);
    EXPECT_DOUBLE_EQ(game.coins(), 5.0);
    EXPECT_EQ(manager->Find(EIncrementalType::BALLSCOUNT)->Level(), 1);
    EXPECT_EQ(game.gm().ballLevel,
              static_cast<int>(std::nearbyint(manager->GetValue(EIncrementalType::BALLSCOUNT))));
    EXPECT_GT(game.player().ballNumber, balls);
    EXPECT_FALSE(game.scene().GetSystem<engine::Storage>().prefs().HasKey("BallLevel"));

    // A video grant spends nothing but is an upgrade like any other.
    manager->UpgradeValue(EIncrementalType::BALLSSPEED, true);
    game.Step(150);
    EXPECT_EQ(upgrades, 2);
    EXPECT_DOUBLE_EQ(game.coins(), 5.0);
    EXPECT_FLOAT_EQ(game.player().GetBallSpeedFactor(false),
                    manager->GetValue(EIncrementalType::BALLSSPEED));
    EXPECT_GT(manager->GetValue(EIncrementalType::BALLSSPEED), 1.0f);

    // Killed right now (no quit, no focus loss): the levels are already in their files.
    BinaryPrefs::SetPersistentDataPath(dir.path());
    EXPECT_EQ(BinaryPrefs::GetInt("BALLSCOUNTIncrementalLevel"), 1);
    EXPECT_EQ(BinaryPrefs::GetInt("BALLSSPEEDIncrementalLevel"), 1);
}

TEST(Incremental, LevelsComeBackAtTheNextLaunch) {
    TempDir dir;
    dir.Write("remote-config.json", kIncrementalOn);
    {
        GameFixture game(dir);
        IncrementalManager::Instance()->UpgradeValue(EIncrementalType::OFFLINEEARNINGS, true);
        IncrementalManager::Instance()->UpgradeValue(EIncrementalType::OFFLINEEARNINGS, true);
    }
    GameFixture game(dir);
    EXPECT_EQ(IncrementalManager::Instance()->Find(EIncrementalType::OFFLINEEARNINGS)->Level(), 2);
}

// The game hands its focus loss and its quit to the binary preference cache.
TEST(BinaryPrefsInGame, FocusLossAndQuitWriteTheCacheOut) {
    TempDir dir;
    GameFixture game(dir);
    const auto file = [&](const char* key) {
        return dir.path() / (std::string(key) + ".tavorysave");
    };
    BinaryPrefs::SetInt("onFocus", 1);
    EXPECT_FALSE(std::filesystem::exists(file("onFocus")));
    game.scene().NotifyFocus(false);
    EXPECT_TRUE(std::filesystem::exists(file("onFocus")));
    BinaryPrefs::SetInt("onQuit", 2);
    game.Quit();
    EXPECT_TRUE(std::filesystem::exists(file("onQuit")));
}

}  // namespace
