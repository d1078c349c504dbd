// The upgrade manager in the real game scene: the remote switch, purchases and video grants,
// what the cannons read, and what is stored.
#include <gtest/gtest.h>

#include <filesystem>

#include "GameFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/storage/Storage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/field/Player.h"
#include "game/framework/BinaryPrefs.h"
#include "game/match/GameManager.h"
#include "game/match/MenuManager.h"
#include "game/match/PrefAndConst.h"
#include "game/match/RemoteConfigLoader.h"
#include "game/progression/IncrementalButton.h"
#include "game/progression/IncrementalManager.h"
#include "game/progression/IncrementalView.h"
#include "sdk/Sdk.h"

namespace {

using cctest::GameFixture;
using cctest::TempDir;
using game::EIncrementalType;
using game::IncrementalManager;
using game::IncrementalUpgradeValuesData;
using Tavory::Data::BinaryPrefs;

// Tests write this into the data folder before they build the fixture, because the switch is taken
// when the scene is assembled.
constexpr const char* kIncrementalOn = R"({"RemoteConfigSettings": {"incremental": true}})";

bool AnyPrefFile(const TempDir& dir) {
    // Looks at the top level of the folder alone, which is where the preference files are written,
    // one for each key.
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().extension() == ".tavorysave") return true;
    return false;
}

TEST(Incremental, OffTheManagerIsAbsentReadsAndWritesNothingAndRaisesNothing) {
    TempDir dir;
    // Declared outside the block because the listeners below hold it by reference and may still be
    // called while the game shuts down.
    int raised = 0;
    {
        GameFixture game(dir);
        // The events are static, so listening works even though no manager exists; a stray raise
        // from elsewhere would be counted.
        IncrementalManager::EventOnUpgrade().Add([&] { ++raised; });
        IncrementalManager::EventOnIncrementalDataUpdate().Add([&](const auto&) { ++raised; });
        EXPECT_EQ(IncrementalManager::Instance(), nullptr);
        // Earning coins, two seconds of play and a loss of focus are moments at which an active
        // manager could raise or store something.
        game.gm().ChangeMonay(50);
        game.Step(120);
        game.scene().NotifyFocus(false);
    }
    EXPECT_EQ(raised, 0);
    // Checked after the block has ended, since leaving it quits the game and quitting writes out
    // cached preferences too.
    EXPECT_FALSE(AnyPrefFile(dir));
    GameFixture again(dir);
    EXPECT_FALSE(again.scene().GetSystem<engine::Storage>().prefs().HasKey(
        IncrementalManager::kQuitTimeKey));
}

TEST(Incremental, FreshInstallStartsAtLevelZeroWithCoinPricesAndNoVideoOffer) {
    TempDir dir;
    dir.Write("remote-config.json", kIncrementalOn);
    // Stands before the fixture so that it outlives the game whose event fills it.
    std::vector<IncrementalUpgradeValuesData> last;
    cctest::GameOptions options;
    GameFixture game(dir, options);
    auto* manager = IncrementalManager::Instance();
    ASSERT_NE(manager, nullptr);
    IncrementalManager::EventOnIncrementalDataUpdate().Add([&](const auto& e) { last = e; });
    // The listener was added after boot and may have missed earlier updates, so the data is asked
    // for again.
    manager->RefreshData();
    ASSERT_EQ(last.size(), 3u);
    for (const auto& e : last) {
        const auto& config = manager->Find(e.type)->Config();
        EXPECT_EQ(e.level, 0);
        EXPECT_EQ(e.price, static_cast<float>(config.startPrice));
        EXPECT_FALSE(e.isRV);
        EXPECT_FALSE(e.interactable) << "no coins yet";
    }
    // The order of the entries is part of the contract: ball count first, offline earnings last.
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
    // Read before buying, as the price belongs to the current level. Earning five coins more than
    // this must leave exactly 5 after the purchase.
    const int price = manager->Find(EIncrementalType::BALLSCOUNT)->Price();
    game.gm().ChangeMonay(price + 5);
    game.Step(150);
    // The baseline for the cannon: the test asks for more balls than before, not for a fixed
    // number.
    const int balls = game.player().ballNumber;
    // False means paid with coins; the video grant further down passes true.
    manager->UpgradeValue(EIncrementalType::BALLSCOUNT, false);
    game.Step(150);
    EXPECT_EQ(upgrades, 1);
    EXPECT_DOUBLE_EQ(game.coins(), 5.0);
    EXPECT_EQ(manager->Find(EIncrementalType::BALLSCOUNT)->Level(), 1);
    EXPECT_EQ(game.gm().ballLevel,
              static_cast<int>(std::nearbyint(manager->GetValue(EIncrementalType::BALLSCOUNT))));
    EXPECT_GT(game.player().ballNumber, balls);
    // The level is not stored under the key BallLevel as well, so there is one place to load it
    // from.
    EXPECT_FALSE(game.scene().GetSystem<engine::Storage>().prefs().HasKey("BallLevel"));

    // A video grant spends nothing but is an upgrade like any other.
    manager->UpgradeValue(EIncrementalType::BALLSSPEED, true);
    game.Step(150);
    EXPECT_EQ(upgrades, 2);
    EXPECT_DOUBLE_EQ(game.coins(), 5.0);
    EXPECT_FLOAT_EQ(game.player().GetBallSpeedFactor(false),
                    manager->GetValue(EIncrementalType::BALLSSPEED));
    // Guards the comparison above, which would also hold if both sides had stayed at a factor of
    // 1.
    EXPECT_GT(manager->GetValue(EIncrementalType::BALLSSPEED), 1.0f);

    // Killed right now (no quit, no focus loss): the levels are already in their files.
    BinaryPrefs::SetPersistentDataPath(dir.path());
    // These keys are the save format. Changing how they are put together would lose the levels
    // already stored under them.
    EXPECT_EQ(BinaryPrefs::GetInt("BALLSCOUNTIncrementalLevel"), 1);
    EXPECT_EQ(BinaryPrefs::GetInt("BALLSSPEEDIncrementalLevel"), 1);
}

TEST(Incremental, LevelsComeBackAtTheNextLaunch) {
    TempDir dir;
    dir.Write("remote-config.json", kIncrementalOn);
    {
        // The first game has to be gone before the second is built: leaving the block quits it,
        // and both would otherwise share the same static manager. Two video grants need no coins
        // and bring the level from 0 to 2.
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
    // Setting a value changes the cache alone; the file appears at the next flush.
    EXPECT_FALSE(std::filesystem::exists(file("onFocus")));
    game.scene().NotifyFocus(false);
    EXPECT_TRUE(std::filesystem::exists(file("onFocus")));
    // A new key, set after the flush on focus loss, so that its file can come from nothing but the
    // quit.
    BinaryPrefs::SetInt("onQuit", 2);
    // Quits by hand, because the file has to be checked while the test is still running.
    game.Quit();
    EXPECT_TRUE(std::filesystem::exists(file("onQuit")));
}

// ---------------------------------------------------------------- the main menu's buttons

game::IncrementalButton& ButtonOf(GameFixture& game, EIncrementalType type) {
    // Meant for games with the upgrades switched on, where the row is visible and can be found. A
    // kind without a button throws, which ends the test with a failure.
    auto* view = game.scene().FindObjectOfType<game::IncrementalView>();
    for (const auto& b : view->m_IncrementalButtons)
        if (b->Type() == type) return *b;
    throw std::runtime_error("no button");
}

bool Pressable(const game::IncrementalButton& b) {
    // Asks the button itself and not its colours, so the tests can check the two separately.
    return b.m_Button->IsInteractable();
}

TEST(UpgradeButtons, OffTheRowIsHiddenAndTheSimpleBallUpgradeStays) {
    TempDir dir;
    GameFixture game(dir);
    // The argument asks for inactive objects too: with the switch off the row exists but is
    // hidden.
    auto* view = game.scene().FindObjectOfType<game::IncrementalView>(true);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->gameObject().activeInHierarchy());
    EXPECT_TRUE(view->m_ReplacedBlock->activeInHierarchy());
}

// A remote answer that lands after the scene was assembled must not split the game: the
// manager, its buttons and the cannons keep the switch they were built with.
TEST(UpgradeButtons, ASwitchFlippedAfterAssemblyChangesNothingForThisRun) {
    TempDir dir;
    dir.Write("remote-config.json", kIncrementalOn);
    GameFixture game(dir);
    // Changes the live setting behind a game that is already assembled. Enabled must go on giving
    // the value from assembly.
    game::RemoteConfigLoader::RemoteSettings().incremental = false;
    EXPECT_TRUE(IncrementalManager::Enabled());
    // Makes the menu decide again with the flipped setting in place. If it read the live value,
    // the simple ball counter would come back beside the upgrade row.
    game.menus().UpdateBallUpgrade();
    EXPECT_FALSE(game.menus().ballCountText->gameObject().activeSelf());
    auto* view = game.scene().FindObjectOfType<game::IncrementalView>();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->m_ReplacedBlock->activeInHierarchy());
}

TEST(UpgradeButtons, TitlesPricesColoursAndPressableStatesFollowTheCoinsAndTheVideoRule) {
    TempDir dir;
    dir.Write("remote-config.json", kIncrementalOn);
    BinaryPrefs::SetPersistentDataPath(dir.path());
    // Saved levels must be in place before the fixture is built, since the manager loads them at
    // launch. Level 4 is a normal coin level and level 5 falls on the video step.
    BinaryPrefs::SetObject("BALLSSPEEDIncrementalLevel", int32_t{4});
    BinaryPrefs::SetObject("BALLSCOUNTIncrementalLevel", int32_t{5});
    GameFixture game(dir);
    auto* view = game.scene().FindObjectOfType<game::IncrementalView>();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->m_ReplacedBlock->activeInHierarchy());
    auto* manager = IncrementalManager::Instance();
    const int speedPrice = manager->Find(EIncrementalType::BALLSSPEED)->Price();
    // Earns exactly the price, which shows that a balance equal to the price is enough.
    game.gm().ChangeMonay(speedPrice);
    game.Step(150);

    auto& speed = ButtonOf(game, EIncrementalType::BALLSSPEED);
    // Titles count from one: stored level 4 reads X5, and level 0 reads X1.
    EXPECT_EQ(speed.m_LevelText->text(), "SPEED X5");
    EXPECT_EQ(speed.m_PriceText->text(), std::to_string(speedPrice));
    EXPECT_TRUE(speed.m_PriceParent->activeSelf());
    EXPECT_FALSE(speed.m_RVIcon->activeSelf());
    EXPECT_TRUE(Pressable(speed)) << "affordable";
    // Kept for later: when the same button turns into a video offer it must not change to the
    // greyed colours.
    const auto speedColour = speed.m_Background->color();

    // Level 5 of rvStep 5 comes from a video, affordable or not.
    auto& balls = ButtonOf(game, EIncrementalType::BALLSCOUNT);
    EXPECT_EQ(balls.m_LevelText->text(), "BALLS X6");
    EXPECT_FALSE(balls.m_PriceParent->activeSelf());
    EXPECT_TRUE(balls.m_RVIcon->activeSelf());
    EXPECT_TRUE(Pressable(balls));

    // Spent: the speed level the coins no longer cover turns into a video offer; the offline
    // kind at level 0 is never one, so it is greyed and not pressable.
    game.gm().ChangeMonay(-speedPrice);
    game.Step(150);
    EXPECT_TRUE(speed.rvState());
    EXPECT_TRUE(Pressable(speed));
    EXPECT_EQ(speed.m_Background->color(), speedColour);
    auto& offline = ButtonOf(game, EIncrementalType::OFFLINEEARNINGS);
    EXPECT_EQ(offline.m_LevelText->text(), "OFFLINE X1");
    EXPECT_FALSE(Pressable(offline));
    EXPECT_TRUE(offline.m_PriceParent->activeSelf());
    EXPECT_EQ(offline.m_Background->color(), offline.m_UninteractableBackgroundColor);
    EXPECT_EQ(offline.m_Shadow->color(), offline.m_UninteractableShadowColor);
}

TEST(UpgradeButtons, WithoutAVideoAnUnaffordableLevelShowsItsPriceAndCannotBePressed) {
    TempDir dir;
    dir.Write("remote-config.json", kIncrementalOn);
    BinaryPrefs::SetPersistentDataPath(dir.path());
    BinaryPrefs::SetObject("BALLSCOUNTIncrementalLevel", int32_t{5});
    cctest::GameOptions options;
    // With videos on, level 5 would be a video offer. With none available the button falls back to
    // its coin price, and with no coins it ends up greyed.
    options.videos = false;
    GameFixture game(dir, options);
    auto& balls = ButtonOf(game, EIncrementalType::BALLSCOUNT);
    EXPECT_FALSE(balls.rvState());
    EXPECT_TRUE(balls.m_PriceParent->activeSelf());
    EXPECT_FALSE(Pressable(balls));
    EXPECT_EQ(balls.m_Background->color(), balls.m_UninteractableBackgroundColor);
}

TEST(UpgradeButtons, AVideoOfferGrantsOnlyAWatchedVideoAndNeverSpends) {
    TempDir dir;
    dir.Write("remote-config.json", kIncrementalOn);
    BinaryPrefs::SetPersistentDataPath(dir.path());
    BinaryPrefs::SetObject("BALLSCOUNTIncrementalLevel", int32_t{5});
    GameFixture game(dir);
    auto& sdk = sdk::Sdk::Get(game.scene());
    auto& balls = ButtonOf(game, EIncrementalType::BALLSCOUNT);
    // Fatal, because a coin button would show no video and the rest of the test would mean
    // nothing.
    ASSERT_TRUE(balls.rvState());
    auto* manager = IncrementalManager::Instance();

    // Taps the place on the screen instead of calling the button, so the whole path from input
    // through the UI is tested, including that the tap does not reach the field behind.
    const auto at = GameFixture::ScreenCentre(balls.m_Button->gameObject());
    game.Tap(at.x, at.y);
    ASSERT_TRUE(sdk.rewardedVideoShowing());
    EXPECT_EQ(sdk.lastRewardedPlacement(), "BALLSCOUNTRVIncrementalUpgrade");
    // Half a second, too short for the video to finish, so closing it now counts as not watched.
    game.Step(30);
    sdk.CloseRewardedVideo();
    game.Step(30);
    EXPECT_EQ(manager->Find(EIncrementalType::BALLSCOUNT)->Level(), 5) << "closed early: nothing";

    game.Tap(at.x, at.y);
    // Runs on until the video ends by itself, with 8 seconds as the limit so that a stuck video
    // fails the test instead of hanging it.
    ASSERT_TRUE(game.StepUntil([&] { return !sdk.rewardedVideoShowing(); }, 8));
    // Leaves a few frames for the reward to be granted and the button to redraw.
    game.Step(5);
    EXPECT_EQ(manager->Find(EIncrementalType::BALLSCOUNT)->Level(), 6);
    EXPECT_EQ(balls.m_LevelText->text(), "BALLS X7");
    EXPECT_DOUBLE_EQ(game.coins(), 0.0);
    EXPECT_FALSE(game.gm().gameOn) << "a tap on a button never starts a match";
}

TEST(IncrementalButtons, InAWideWindowTheRowLeavesTheFieldAndTheMenuAlone) {
    const engine::Vector2 size{1920, 1080};
    TempDir dir;
    dir.Write("remote-config.json", kIncrementalOn);
    GameFixture game(dir);
    game.scene().GetSystem<engine::ui::UISystem>().SetScreenSize(size);
    engine::Camera* camera = engine::Camera::main(game.scene());
    // The UI and the camera keep separate sizes. Both must be told the new one, or the rectangles
    // and the projected points below would not share a scale.
    camera->SetTargetSize(static_cast<int>(size.x), static_cast<int>(size.y));
    game.Step(30);
    auto* view = game.scene().FindObjectOfType<game::IncrementalView>();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->gameObject().activeInHierarchy());
    // A missing object gives an empty rectangle, so a renamed menu entry fails the width check
    // below instead of crashing.
    auto rectOf = [](engine::Transform* t) {
        return t ? t->gameObject().GetComponent<engine::ui::RectTransform>()->screenRect()
                 : engine::Rect{};
    };
    const engine::Rect row = rectOf(&view->transform());
    const engine::Vector3 c = camera->WorldToScreenPoint(game.player().transform().position());
    // The camera measures y from the bottom and the UI from the top, so y is flipped: a point at
    // 200 becomes 1080 - 200 = 880.
    EXPECT_FALSE(row.Contains({c.x, size.y - c.y})) << "the row covers the cannon";
    // World x = 3.2 is taken as the right edge of the field; the row's left edge has to lie beyond
    // its projection.
    const float fieldRight = camera->WorldToScreenPoint({3.2f, 0, 0}).x;
    EXPECT_GT(row.x, fieldRight) << "the row lies over the field";
    engine::Transform& main = game.menus().mainMenu->transform();
    for (const char* name : {"Title", "TapToPlay", "ContinuousFire", "Settings"}) {
        const engine::Rect o = rectOf(main.Find(name));
        EXPECT_GT(o.width, 0) << name;
        // The comparisons are strict, so rectangles that merely touch at an edge do not count as
        // overlapping.
        const bool overlap = row.x < o.x + o.width && o.x < row.x + row.width &&
                             row.y < o.y + o.height && o.y < row.y + row.height;
        EXPECT_FALSE(overlap) << "the row runs into " << name;
    }
}

}  // namespace
