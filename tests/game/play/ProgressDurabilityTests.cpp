// Progress on disk while the game runs: what a kill at this moment would leave is what a second
// reader of the data folder sees, without the game quitting or pausing.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "engine/core/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/Resources.h"
#include "engine/storage/Storage.h"
#include "game/framework/Database.h"
#include "game/framework/Fabric.h"
#include "game/framework/RecordTypes.h"
#include "game/match/GameManager.h"
#include "game/match/MenuManager.h"
#include "game/match/PrefAndConst.h"

namespace {

using cctest::GameFixture;
using cctest::TempDir;
using Tavory::Data::RecordTypes;

constexpr int kCoinConfigId = 1;

// The coin balance a fresh start on `dir` would read; -1 when no coin record is saved.
double SavedCoins(const TempDir& dir) {
    engine::LogCapture quiet;
    engine::Resources resources = engine::Resources::Locate();
    engine::PlayerPrefs prefs(dir.path());
    Tavory::Data::Database db(resources, prefs, dir.path());
    db.Initialize();
    auto* list =
        db.GetProgressInfo(RecordTypes::CollectibleProgress(RecordTypes::kCollectibleConfig));
    if (list == nullptr) return -1;
    for (const auto& record : list->data())
        if (record->configId() == kCoinConfigId) return record->GetDouble("amount");
    return -1;
}

// What the game's background writer has been handed is on disk.
void Settle() {
    if (auto* database = Tavory::Pattern::FabricFacade::fabric().database())
        database->WaitForSaves();
}

TEST(ProgressDurability, CoinChangesAreCoalescedAndOnDiskWithinHalfASecond) {
    TempDir dir;
    GameFixture game(dir);
    game.gm().ChangeMonay(40);
    game.Step();
    for (int i = 0; i < 3; ++i) {
        game.gm().ChangeMonay(2);
        game.Step(4);
    }
    Settle();
    EXPECT_LT(SavedCoins(dir), 40) << "a burst of changes is saved once, a little later";
    game.Step(30 - 13);  // half a second after the first change
    Settle();
    EXPECT_EQ(SavedCoins(dir), 46);
}

TEST(ProgressDurability, APurchaseAndTheEndOfAMatchAreSavedAtOnce) {
    TempDir dir;
    GameFixture game(dir);
    auto& gm = game.gm();
    gm.ChangeMonay(25);
    gm.PayToUpgradeBallLevel();
    EXPECT_EQ(SavedCoins(dir), 15) << "a bought ball never leaves its coins behind";

    game.Tap(540, 1100);
    ASSERT_TRUE(game.StepUntil([&] { return gm.gameOn; }, 5));
    gm.GameLose();
    EXPECT_EQ(SavedCoins(dir), 15 + gm.prefScript->winGains / 2);

    game.menus().winGainsShown = 0;
    gm.gameOn = true;
    gm.GameWin();
    gm.gameFinished = true;  // the last balls are gone
    ASSERT_TRUE(game.StepUntil([&] { return game.menus().winGainsShown > 0; }, 5));
    EXPECT_EQ(SavedCoins(dir), 15 + gm.prefScript->winGains / 2 + gm.prefScript->winGains);
}

TEST(ProgressDurability, CoinsOfAnOlderSaveAreOnDiskBeforeTheirOldKeyGoes) {
    TempDir dir;
    engine::PlayerPrefs(dir.path()).SetInt("Monay", 77);
    GameFixture game(dir);
    EXPECT_FALSE(game.scene().GetSystem<engine::Storage>().prefs().HasKey("Monay"));
    EXPECT_EQ(SavedCoins(dir), 77);
}

}  // namespace
