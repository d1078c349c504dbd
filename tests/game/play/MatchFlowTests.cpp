// Whole matches in the real game scene: the match cycle, pay-outs, saved progress and the
// controller's timers, driven through taps and the bot on the virtual clock.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "GameFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/storage/Storage.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/common/Seams.h"
#include "game/field/Player.h"
#include "game/match/GameManager.h"
#include "game/match/LevelManager.h"
#include "game/match/MenuManager.h"
#include "game/match/PrefAndConst.h"
#include "game/match/RemoteConfigLoader.h"
#include "game/presentation/BubbleRV.h"
#include "game/presentation/FlagPool.h"
#include "game/scene/PlayerBot.h"
#include "sdk/Sdk.h"

namespace {

using cctest::GameFixture;
using cctest::TempDir;

// A null reference reads as not shown, and so does an active object under a hidden menu, because
// the whole chain of parents counts.
bool Shown(const engine::Ref<engine::GameObject>& go) {
    return go && go->activeInHierarchy();
}

TEST(MatchFlow, TapOnAControlNeverStartsAMatchATapElsewhereDoes) {
    TempDir dir;
    GameFixture game(dir);
    ASSERT_TRUE(Shown(game.menus().mainMenu));
    const auto button = GameFixture::ScreenCentre(*game.menus().upgradeBallButton);
    game.Tap(button.x, button.y);
    game.Step(30);
    EXPECT_FALSE(game.gm().gameOn);
    // gameOn turns true only once the matchmaking is over, so it alone would miss a match that is
    // still starting; the menu being up rules that out too.
    EXPECT_TRUE(Shown(game.menus().mainMenu));

    game.Tap(540, 1100);  // the field, between the title and the upgrade block
    ASSERT_TRUE(game.StepUntil([&] { return game.gm().gameOn; }, 5));
    EXPECT_TRUE(Shown(game.menus().gameMenu));
}

TEST(MatchFlow, TheStartingTapNeverFiresTheCannonIsArmedHalfASecondLater) {
    TempDir dir;
    GameFixture game(dir);
    game.Tap(540, 1100);
    EXPECT_GT(game.gm().firstClickTimer, 0.0f) << "the starting tap is guarded";
    ASSERT_TRUE(game.StepUntil([&] { return game.gm().gameOn; }, 5));  // after the matchmaking
    // The guard has to run out before the checks, or an empty field would prove only that the
    // timer was holding the cannon back.
    game.StepUntil([&] { return game.gm().firstClickTimer <= 0; }, 1);
    game.Step(5);
    EXPECT_EQ(game.player().activeBalls, 0);  // armed, nothing fired yet
    EXPECT_TRUE(game.player().canShoot);
}

// Two fixtures share one directory in turn: the first plays and quits, the second must find what
// was stored. coinsAfter lives outside the block because the first game is gone by then.
TEST(MatchFlow, BotWinsAtLevelOnePaysCoinsAdvancesTheLevelAndKeepsItAcrossRestarts) {
    TempDir dir;
    double coinsAfter = 0;
    {
        GameFixture game(dir, {.seed = 11, .autoplay = true});
        // The bot has to stay on the end screen, or the menu checked below could be gone before
        // the test looks.
        game.scene().FindObjectOfType<game::PlayerBot>()->leaveEndScreens = false;
        const double before = game.coins();
        ASSERT_TRUE(game.StepUntil([&] { return game.gm().gameOn; }, 10));
        // The match ends before its end menu shows, so the two are awaited separately. Either menu
        // stops the second wait, so a loss fails with its own message instead of running out the
        // time.
        ASSERT_TRUE(game.StepUntil([&] { return !game.gm().gameOn; }, 300))
            << "the match never ended";
        ASSERT_TRUE(game.StepUntil(
            [&] { return Shown(game.menus().winMenu) || Shown(game.menus().loseMenu); }, 30));
        // The run replays exactly, so the bot's win here is a fact to hold, not a chance.
        ASSERT_TRUE(Shown(game.menus().winMenu)) << "the bot lost level one";
        const int gains = game.gm().prefScript->winGains;
        EXPECT_EQ(game.gm().level, 2);
        EXPECT_DOUBLE_EQ(game.coins() - before, gains);
        EXPECT_EQ(game.gm().gamePlayed, 1);
        coinsAfter = game.coins();
        game.Quit();
    }
    GameFixture again(dir);
    EXPECT_EQ(again.gm().gamePlayed, 1);
    EXPECT_EQ(again.gm().level,
              again.scene().GetSystem<engine::Storage>().prefs().GetInt("Level", 1));
    EXPECT_DOUBLE_EQ(again.coins(), coinsAfter);
}

TEST(MatchFlow, LossPaysHalfTheWinGainsRoundedDown) {
    TempDir dir;
    GameFixture game(dir);
    game.Tap(540, 1100);
    ASSERT_TRUE(game.StepUntil([&] { return game.gm().gameOn; }, 5));
    // Halving drops the fraction: 10 / 2 is 5 and 11 / 2 = 5.5 becomes 5, so both passes expect
    // the same 5 coins.
    for (int gains : {10, 11}) {
        game.gm().prefScript->winGains = gains;
        const double before = game.coins();
        // The loss of the pass before ended the match, so it is switched back on to be lost again.
        game.gm().gameOn = true;
        game.gm().GameLose();
        game.Step(5);
        EXPECT_DOUBLE_EQ(game.coins() - before, 5.0) << gains;
        EXPECT_TRUE(Shown(game.menus().loseMenu));
    }
    EXPECT_EQ(game.gm().level, 1);
}

TEST(MatchFlow, BonusLevelWinPaysThePercentOfCoinsTakenAndKeepsTheLevel) {
    TempDir dir;
    GameFixture game(dir);
    game.gm().level = 6;
    // No tap is needed here: creating the bonus level leads to a running match by itself. It also
    // records the level it was given at, which keeps the same level from offering a second bonus.
    game.levels().CreateBonusLevel();
    ASSERT_TRUE(game.StepUntil([&] { return game.gm().gameOn; }, 5));
    EXPECT_TRUE(game.gm().isBonusLevel);
    EXPECT_EQ(game.gm().lastBonusLevel, 6);
    // The coins taken are set by hand. 0.03 * 10 * 5 is 1.5, and rounding up makes it 2; plain
    // truncation would pay 1.
    game.gm().collected = 5;
    const double before = game.coins();
    game.gm().gameFinished = true;
    game.gm().GameWin();
    ASSERT_TRUE(game.StepUntil([&] { return Shown(game.menus().winMenu); }, 5));
    EXPECT_DOUBLE_EQ(game.coins() - before, 2.0);  // ceil(0.03 * 10 * 5)
    EXPECT_EQ(game.gm().level, 6);
}

TEST(MatchFlow, LastChanceOfferRunsAtATenthForFourRealSecondsOncePerMatch) {
    TempDir dir;
    GameFixture game(dir);
    game.Tap(540, 1100);
    ASSERT_TRUE(game.StepUntil([&] { return game.gm().gameOn; }, 5));
    auto& bar = game.levels().centralBar->transform();
    const float net = game.player().filet->position().y;
    // The bar is put half a unit above the player's net by hand, close enough to bring up the
    // offer without playing towards a defeat.
    bar.SetPosition({0, net + 0.5f, 0});
    game.Step(2);
    EXPECT_TRUE(game.gm().freezeRVShowed);
    EXPECT_FLOAT_EQ(game.scene().time().timeScale(), 0.1f);
    // The fixed step shrinks with the time scale, so physics still takes as many steps per real
    // second as before; with the full step, motion at a tenth of the speed would advance in
    // visible jumps.
    EXPECT_FLOAT_EQ(game.scene().time().fixedDeltaTime(),
                    game.gm().prefScript->defaulFixedDeltaTime * 0.1f);
    // The window is measured on the real clock because game time is slowed: four real seconds are
    // just 0.4 seconds of game time, which is why a limit of 1 is enough for the wait below.
    const float realStart = game.scene().time().realtimeSinceStartup();
    ASSERT_TRUE(game.StepUntil([&] { return game.scene().time().timeScale() == 1.0f; }, 1));
    EXPECT_NEAR(game.scene().time().realtimeSinceStartup() - realStart, 4.0f, 0.05f);
    EXPECT_FALSE(game.menus().freezeRVButton->activeInHierarchy());
    // The test does not move the bar back, so these frames give a second offer its chance; the
    // first one has to count as spent.
    game.Step(30);
    EXPECT_FLOAT_EQ(game.scene().time().timeScale(), 1.0f);  // never twice in a match
}

TEST(MatchFlow, TheLastChanceWindowKeepsItsFourSecondsWhenTheBarCrossesTheNetMeanwhile) {
    TempDir dir;
    GameFixture game(dir);
    game.Tap(540, 1100);
    ASSERT_TRUE(game.StepUntil([&] { return game.gm().gameOn; }, 5));
    const float net = game.player().filet->position().y;
    game.levels().centralBar->transform().SetPosition({0, net + 0.5f, 0});
    game.Step(2);
    ASSERT_TRUE(game.menus().freezeRVButton->activeInHierarchy());
    const float realStart = game.scene().time().realtimeSinceStartup();
    // From half a unit above the net, a move of -1 carries the bar past it, which outside the
    // window would lose the match.
    game.levels().MoveCentralBar(-1.0f);  // the AI's volley pushes it over
    game.StepUntil([&] { return game.scene().time().realtimeSinceStartup() - realStart > 3.9f; },
                   1);
    EXPECT_TRUE(game.gm().gameOn) << "lost before the offer's window ended";
    EXPECT_TRUE(game.menus().freezeRVButton->activeInHierarchy());
    // The pending defeat lands when the window closes, so the time from its opening to the loss is
    // again four seconds, give or take 0.05.
    game.StepUntil([&] { return !game.gm().gameOn; }, 1);
    EXPECT_NEAR(game.scene().time().realtimeSinceStartup() - realStart, 4.0f, 0.05f);
    EXPECT_TRUE(Shown(game.menus().loseMenu));
    EXPECT_FLOAT_EQ(game.scene().time().timeScale(), 1.0f)
        << "the lose menu never runs in slow motion";
}

TEST(MatchFlow, FreezeVideoFreezesTheAIAndEndsTheSlowMotion) {
    TempDir dir;
    GameFixture game(dir);
    game.Tap(540, 1100);
    ASSERT_TRUE(game.StepUntil([&] { return game.gm().gameOn; }, 5));
    game.levels().centralBar->transform().SetPosition(
        {0, game.player().filet->position().y + 0.5f, 0});
    game.Step(2);
    const auto button = GameFixture::ScreenCentre(*game.menus().freezeRVButton);
    game.Tap(button.x, button.y);
    ASSERT_TRUE(game.StepUntil([&] { return game.ia().freeze; }, 20))
        << "the video never granted the freeze";
    EXPECT_FLOAT_EQ(game.scene().time().timeScale(), 1.0f);
}

TEST(MatchFlow, InterstitialsWaitForLevelFourWhenTheEarlyLevelRuleIsOn) {
    TempDir dir;
    GameFixture game(dir);
    auto& ftue = game::RemoteConfigLoader::remoteFTUE();
    ftue.noAds = true;
    ftue.levelRangeNoAds = 3;
    auto& sdk = sdk::Sdk::Get(game.scene());
    for (int level = 1; level <= 5; ++level) {
        game.gm().level = level;
        // The request count is cumulative, so each level is judged by the difference: levels 1 to
        // 3 add nothing, 4 and 5 add one request each.
        const int before = sdk.interstitialRequests();
        game.gm().ReturnToMainMenuAndRestartGame();
        game.Step(3);
        EXPECT_EQ(sdk.interstitialRequests() - before, level <= 3 ? 0 : 1) << level;
    }
}

TEST(MatchFlow, BonusOfferComesAtMultiplesOfTheRateFromLevelSixAndNeverForAZeroRate) {
    TempDir dir;
    GameFixture game(dir);
    auto& gm = game.gm();
    gm.bonusLevel = true;
    // Levels 5 and 13 are not multiples of 6. Level 12 is offered unless lastBonus is already 12,
    // and 18 is offered after 12. The zero rate needs its own guard, because a remainder by zero
    // is undefined in C++.
    struct Case {
        int level, rate, lastBonus;
        bool offered;
    } cases[] = {{5, 6, 0, false},  {6, 6, 0, true},  {12, 6, 0, true}, {12, 6, 12, false},
                 {13, 6, 0, false}, {6, 0, 0, false}, {18, 6, 12, true}};
    for (const Case& c : cases) {
        gm.level = c.level;
        gm.bonusEveryLevels = c.rate;
        gm.lastBonusLevel = c.lastBonus;
        // An offer from the case before would still be on screen and pass for a new one.
        game.menus().bonusPopup->SetActive(false);
        gm.ReturnToMainMenuAndRestartGame();
        game.Step(2);
        EXPECT_EQ(Shown(game.menus().bonusPopup), c.offered) << c.level << " every " << c.rate;
    }
}

TEST(MatchFlow, BallPriceFollowsThePowerOfOneAndAHalf) {
    TempDir dir;
    GameFixture game(dir);
    game.gm().prefScript->priceBall = 10;
    // The price is priceBall * (ballLevel + 1)^1.5 with the fraction dropped: 10 * 2^1.5 = 28.28
    // gives 28, 10 * 3^1.5 = 51.96 gives 51 and not 52, 10 * 4^1.5 is exactly 80, and 10 * 5^1.5 =
    // 111.8 gives 111.
    const int expected[] = {10, 28, 51, 80, 111};
    for (int level = 0; level < 5; ++level) {
        game.gm().ballLevel = level;
        EXPECT_EQ(game.gm().GetBallPrice(), expected[level]) << level;
    }
}

TEST(MatchFlow, CounterABTestFromTheRemoteFileTurnsThePresentationSwitchesOff) {
    TempDir dir;
    // The file has to exist before the fixture is built, since the values are expected right after
    // the start. It asks for all the switches at once, so the three that end up false were turned
    // off by the counter test, while the adaptive AI passes through it.
    dir.Write(
        "remote-config.json",
        R"({"RemoteConfigSettings": {"counterABTest": true, "leaderboard": true, "levelVariety": true,
                  "skin": true, "adaptativeIA": true}})");
    GameFixture game(dir);
    EXPECT_TRUE(game.gm().AdaptiveAI);
    EXPECT_FALSE(game.gm().leaderboard);
    EXPECT_FALSE(game.gm().newLD);
    EXPECT_FALSE(game.gm().skinShop);
}

}  // namespace

namespace {

TEST(MatchFlow, BubbleOfferComesOnceAfterTheMiddleTimeAndNeverOverTheFreezeOffer) {
    TempDir dir;
    GameFixture game(dir);
    game.Tap(540, 1100);
    ASSERT_TRUE(game.StepUntil([&] { return game.gm().gameOn; }, 5));
    game.gm().middleGameTime = 1.0f;
    auto* offer = game.menus().freezeRVButton->transform().parent();
    offer->gameObject().SetActive(true);
    // By 1.5 seconds the bubble is overdue, so what keeps it away is the offer on screen.
    game.StepUntil([&] { return game.gm().gameTime > 1.5f; }, 3);
    EXPECT_FALSE(game.gm().multiRVShowed) << "not while the freeze offer is on screen";
    offer->gameObject().SetActive(false);
    game.Step(2);
    ASSERT_TRUE(game.gm().multiRVShowed);
    ASSERT_TRUE(game.gm().bubbleGameobject);
    // bubbleGameobject goes false by itself once its object is destroyed, so the checks below see
    // a free slot in which a second bubble could have appeared.
    game.scene().Destroy(&game.gm().bubbleGameobject->gameObject());
    game.Step(30);
    EXPECT_FALSE(game.gm().bubbleGameobject);
    EXPECT_TRUE(game.scene().FindObjectsOfType<game::BubbleRV>().empty()) << "one bubble per match";
}

TEST(MatchFlow, IncrementalModeTakesTheBallCountFromTheUpgradesWithoutStoringIt) {
    TempDir dir;
    dir.Write("remote-config.json", R"({"RemoteConfigSettings": {"incremental": true}})");
    GameFixture game(dir);
    struct Upgrades final : game::IUpgradeValues {
        // 4.5 lies halfway between two counts: half to even gives 4, where rounding half up would
        // give 5.
        float BallCountValue() const override { return 4.5f; }
        float BallCountMax() const override { return 0; }
        float BallSpeedValue() const override { return 1; }
    };
    game::Seams::Current().upgrades = std::make_shared<Upgrades>();
    game.gm().RefreshIncrementalData();
    EXPECT_EQ(game.gm().ballLevel, 4);  // half to even
    EXPECT_EQ(game.player().ballNumber, 4 + game.gm().prefScript->baseBalls);
    // BallLevel holds the upgrades bought with coins, so a count lent by this mode must not
    // overwrite it.
    EXPECT_FALSE(game.scene().GetSystem<engine::Storage>().prefs().HasKey("BallLevel"));
}

}  // namespace

namespace {

TEST(Profile, StoredNameAndFlagAreRepairedOnLoad) {
    // Names are limited to 16 characters, counted as characters and not bytes: the Japanese name
    // has 17 and loses its last one, though the 16 kept take 48 bytes. Bytes that are not valid
    // UTF-8 are dropped, and a name with nothing left becomes "Player". The flags -1 and 999 are
    // out of range and become 250, while 250 itself is kept.
    struct Case {
        std::string stored, expected;
        int flag, expectedFlag;
        bool logged;
    } cases[] = {
        {"Zoé", "Zoé", 12, 12, false},
        {"ABCDEFGHIJKLMNOPQRSTUV", "ABCDEFGHIJKLMNOP", 250, 250, true},
        {"Bad\xff\xfeName", "BadName", -1, 250, true},
        {"\xc0\xaf", "Player", 999, 250, true},  // an overlong slash is not a character
        {"日本語の名前です日本語の名前ですよ", "日本語の名前です日本語の名前です", 3, 3, true},
    };
    for (const Case& c : cases) {
        TempDir dir;
        {
            // This scene only fills the store and is closed at the end of the block, before the
            // game opens the same directory.
            engine::Scene seed;
            seed.GetSystem<engine::Storage>().Open(dir.path(), engine::Resources::Locate());
            seed.GetSystem<engine::Storage>().prefs().SetString("PlayerName", c.stored);
            seed.GetSystem<engine::Storage>().prefs().SetInt("FlagNumber", c.flag);
        }
        // The capture must be in place before the fixture, because the repair and its warning
        // happen while the game loads.
        engine::LogCapture log;
        GameFixture game(dir);
        EXPECT_EQ(game.gm().playerName, c.expected) << c.stored;
        EXPECT_EQ(game.gm().flagNumber, c.expectedFlag) << c.flag;
        EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "Stored player name") ||
                      log.Contains(engine::LogLevel::Warning, "Stored flag"),
                  c.logged)
            << c.stored;
        EXPECT_EQ(game.scene().GetSystem<engine::Storage>().prefs().GetString("PlayerName"),
                  c.expected);
    }
}

TEST(Profile, SettingsTogglesStoreTheirKeysAndFollowTheIcons) {
    TempDir dir;
    GameFixture game(dir);
    auto& menus = game.menus();
    auto& prefs = game.scene().GetSystem<engine::Storage>().prefs();
    const auto gear = GameFixture::ScreenCentre(*menus.settingButton);
    game.Tap(gear.x, gear.y);
    ASSERT_TRUE(Shown(menus.settingMenu));
    EXPECT_FALSE(game.gm().gameOn) << "a tap on a control never starts a match";
    EXPECT_FALSE(game.gm().hapticActived);
    const auto haptic = GameFixture::ScreenCentre(*menus.haptic);
    game.Tap(haptic.x, haptic.y);
    EXPECT_TRUE(game.gm().hapticActived);
    // A default of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(prefs.GetInt("Haptic", -1), 1);
    // The two icons show their state differently: haptic swaps its sprite, with index 0 for on,
    // while the sound icon is hidden when sound is off.
    EXPECT_EQ(menus.hapticIcon->sprite(), menus.hapticSprites[0]);
    const auto sound = GameFixture::ScreenCentre(*menus.sound);
    game.Tap(sound.x, sound.y);
    EXPECT_FALSE(game.gm().soundActived);
    EXPECT_EQ(prefs.GetInt("Sound", -1), 0);
    EXPECT_FALSE(menus.soundIcon->gameObject().activeSelf());
    const auto close = GameFixture::ScreenCentre(*menus.closeSetting);
    game.Tap(close.x, close.y);
    EXPECT_TRUE(Shown(menus.mainMenu));
}

TEST(Profile, FlagListHasARowPerFlagAndAChoiceIsStored) {
    TempDir dir;
    GameFixture game(dir);
    auto& menus = game.menus();
    ASSERT_TRUE(menus.flagScrollContent);
    // The rows are built when the list first shows, from the profile's flag button.
    EXPECT_EQ(menus.flagScrollContent->childCount(), 0);
    const auto flag = GameFixture::ScreenCentre(*menus.flagButton);
    game.Tap(flag.x, flag.y);
    ASSERT_TRUE(Shown(menus.flagScroll));
    EXPECT_EQ(menus.flagScrollContent->childCount(), game.gm().prefScript->flagCount);
    // Rows name their countries (the table's first entry is Andorra).
    auto* firstRow = menus.flagScrollContent->GetChild(0);
    ASSERT_NE(firstRow, nullptr);
    auto* name = firstRow->gameObject().GetComponentInChildren<engine::ui::Text>(true);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "Andorra");
    // The list's own close button closes it; showing it again adds no rows.
    game.Step();
    const auto close =
        GameFixture::ScreenCentre(menus.flagScroll->transform().Find("Close")->gameObject());
    game.Tap(close.x, close.y);
    EXPECT_FALSE(Shown(menus.flagScroll));
    menus.flagScroll->SetActive(true);
    // If each showing built the rows anew, the count would be twice flagCount here.
    EXPECT_EQ(menus.flagScrollContent->childCount(), game.gm().prefScript->flagCount);
    menus.flagScroll->SetActive(false);
    menus.ButtonFlagClicked(33);
    EXPECT_EQ(game.gm().flagNumber, 33);
    EXPECT_EQ(game.scene().GetSystem<engine::Storage>().prefs().GetInt("FlagNumber"), 33);
    EXPECT_FALSE(Shown(menus.flagScroll));
}

}  // namespace

namespace {

// Starts a match and brings up the bubble at once, without waiting for the middle of the match. A
// constructor cannot use the ASSERT macros, so each test checks the reference first. The TempDir
// must outlive this object.
struct BubbleMatch {
    explicit BubbleMatch(const TempDir& dir, bool videos = true) : game(dir, {.videos = videos}) {
        game.Tap(540, 1100);
        game.StepUntil([&] { return game.gm().gameOn; }, 5);
        game.gm().ShowMultiRV();
        bubble = game.gm().bubbleGameobject;
    }
    // game is declared before bubble so that the reference is destroyed first, while the scene it
    // points into still exists.
    GameFixture game;
    engine::Ref<game::BubbleRV> bubble;
};

TEST(Bubble, CrossesTheFieldOnceAndATapOnItAsksForTheVideo) {
    TempDir dir;
    BubbleMatch m(dir);
    ASSERT_TRUE(m.bubble);
    EXPECT_NEAR(m.bubble->transform().position().x, m.bubble->xSize, 0.1f);
    m.game.StepUntil([&] { return m.bubble->timer > m.bubble->timeToCrossScreen / 2; }, 20);
    EXPECT_NEAR(m.bubble->transform().position().x, 0.0f, 0.1f);
    auto& sdk = sdk::Sdk::Get(m.game.scene());
    const int before = sdk.rewardedVideoRequests();
    const auto* camera = engine::Camera::main(m.game.scene());
    const auto screen = camera->WorldToScreenPoint(m.bubble->transform().position());
    // Screen points from the camera count y from the bottom, taps from the top, so the height of
    // 1920 flips it: 1200 up from the bottom is 720 down from the top.
    m.game.Tap(screen.x, 1920 - screen.y);
    EXPECT_FALSE(m.game.gm().bubbleGameobject);
    EXPECT_GT(m.game.gm().firstClickTimer, 0.0f) << "the tap does not fire the cannon";
    m.game.Step(30);
    EXPECT_FALSE(m.bubble);
    EXPECT_EQ(sdk.rewardedVideoRequests() - before, 1);
    EXPECT_EQ(sdk.lastRewardedPlacement(), "MassiveMultiplier");
}

TEST(Bubble, ATapJustBeforeItLeavesAsksForNothingButRearmsTheCannon) {
    TempDir dir;
    BubbleMatch m(dir);
    ASSERT_TRUE(m.bubble);
    m.game.StepUntil([&] { return m.bubble->timer > m.bubble->timeToCrossScreen - 0.1f; }, 20);
    auto& sdk = sdk::Sdk::Get(m.game.scene());
    const int before = sdk.rewardedVideoRequests();
    // With a tenth of a second left the bubble is about to leave the field, so its handler is
    // called directly instead of aiming a tap at it.
    m.bubble->OnPointerDown();
    EXPECT_FLOAT_EQ(m.game.gm().firstClickTimer, 0.25f);
    m.game.Step(30);
    EXPECT_FALSE(m.bubble);
    EXPECT_EQ(sdk.rewardedVideoRequests(), before);
}

TEST(Bubble, WithoutAVideoItStillGoesAndNothingIsGranted) {
    TempDir dir;
    BubbleMatch m(dir, /*videos=*/false);
    ASSERT_TRUE(m.bubble);
    m.bubble->OnPointerDown();
    m.game.Step(30);
    EXPECT_FALSE(m.bubble);
    EXPECT_FALSE(m.game.gm().massivMultiplier);
}

}  // namespace

namespace {

TEST(Matchmaking, LastsOneToThreeSecondsAndTheLastOpponentIsTheLoseMenus) {
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        TempDir dir;
        GameFixture game(dir, {.seed = seed});
        ASSERT_TRUE(game.gm().enemySelection);
        game.Tap(540, 1100);
        const double start = game.scene().time().timeAsDouble();
        ASSERT_TRUE(game.StepUntil([&] { return game.gm().gameOn; }, 6));
        const double length = game.scene().time().timeAsDouble() - start;
        EXPECT_GE(length, 1.0) << seed;
        // Two frames are added because both ends of the span are seen only at frame boundaries.
        EXPECT_LE(length, 3.0 + 0.35 + 2 * GameFixture::kFrame) << seed;
        const std::string opponent = game.menus().enemyName->text();
        EXPECT_FALSE(opponent.empty());
        game.gm().GameLose();
        game.Step(2);
        EXPECT_EQ(game.menus().enemyNameLoseMenu->text(), opponent);
        EXPECT_TRUE(game.menus().enemyNameLoseMenu->gameObject().activeInHierarchy())
            << "the opponent block";
    }
}

}  // namespace

namespace {

TEST(Profile, PrivacyButtonFollowsTheSdkAndTheChineseBuildHidesIt) {
    // The Chinese build wins over the SDK: with both true the button stays hidden.
    struct Case {
        bool privacy, china, shown;
    } cases[] = {{false, false, false}, {true, false, true}, {true, true, false}};
    for (const Case& c : cases) {
        TempDir dir;
        GameFixture game(dir, {.china = c.china, .privacy = c.privacy});
        game.menus().OpenSettingMenu();
        game.Step(3);
        EXPECT_EQ(game.menus().privacyPolicyButton->activeInHierarchy(), c.shown)
            << c.privacy << c.china;
    }
}

TEST(Profile, FlagPoolDrawsEveryFlagAndNothingWhenEmpty) {
    engine::Random random(5);
    const auto pool = game::FlagPool::AllFlags(251);
    std::set<std::string> seen;
    // A given flag is missed by all 5000 draws with a chance of (250/251)^5000, about 2 in a
    // billion, and the fixed seed makes the outcome the same on each run. A set drops the repeats,
    // so its size is the number of different flags.
    for (int i = 0; i < 5000; ++i) seen.insert(*pool.RandomFlag(random));
    EXPECT_EQ(seen.size(), 251u);
    EXPECT_FALSE(game::FlagPool{}.RandomFlag(random));
}

}  // namespace

namespace {

// The button sits two levels inside the block that is switched. The block's own flag is read, so
// the answer does not depend on whether the popup around it is active.
bool GrandparentShown(const engine::Ref<engine::GameObject>& go) {
    auto* grand = go->transform().parent()->parent();
    return grand->gameObject().activeSelf();
}

TEST(BonusPopup, FirstBonusIsFreeLaterOnesNeedAVideo) {
    TempDir dir;
    GameFixture game(dir);
    auto& menus = game.menus();
    // A lastBonusLevel of 0 means no bonus has been played yet, which makes this one free.
    for (int last : {0, 6}) {
        game.gm().lastBonusLevel = last;
        menus.OpenBonusPopup();
        EXPECT_EQ(GrandparentShown(menus.bonusFreeButton), last == 0);
        EXPECT_EQ(GrandparentShown(menus.bonusVideoButton), last > 0);
        auto* noThanks = menus.bonusNoThanksButton->transform().parent();
        EXPECT_FALSE(noThanks->gameObject().activeSelf());
        menus.CloseBonusPopup();
    }
}

TEST(BonusPopup, NoThanksShowsAfterThreeSecondsOfGameTime) {
    TempDir dir;
    GameFixture game(dir);
    auto& menus = game.menus();
    menus.OpenBonusPopup();
    const double start = game.scene().time().timeAsDouble();
    auto* noThanks = menus.bonusNoThanksButton->transform().parent();
    ASSERT_TRUE(game.StepUntil([&] { return noThanks->gameObject().activeSelf(); }, 5));
    EXPECT_NEAR(game.scene().time().timeAsDouble() - start, 3.0, 2 * GameFixture::kFrame);
    const auto button = GameFixture::ScreenCentre(*menus.bonusNoThanksButton);
    game.Tap(button.x, button.y);
    EXPECT_FALSE(Shown(menus.bonusPopup));
    EXPECT_TRUE(Shown(menus.mainMenu));
    EXPECT_FALSE(game.gm().gameOn);
}

TEST(ResultPopup, AnyTapClosesIt) {
    TempDir dir;
    GameFixture game(dir);
    game.menus().OpenResultPopup("视频未完成,无奖励");
    game.Step(2);
    ASSERT_TRUE(Shown(game.menus().resultPopup));
    game.Tap(100, 1700);
    EXPECT_FALSE(Shown(game.menus().resultPopup));
    EXPECT_FALSE(game.gm().gameOn) << "the popup catches the tap";
}

}  // namespace

namespace {

TEST(DebugSlider, AbsentByDefaultAndReleasingItOnALevelRestartsThere) {
    {
        TempDir dir;
        GameFixture game(dir);
        EXPECT_FALSE(game.menus().debugLevelSlider);
    }
    TempDir dir;
    GameFixture game(dir, {.debugSlider = true});
    auto& slider = *game.menus().debugLevelSlider;
    EXPECT_FLOAT_EQ(slider.value(), 1.0f);
    // Tap at the spot of level 7; the release applies it.
    const engine::Rect r =
        slider.gameObject().GetComponent<engine::ui::RectTransform>()->screenRect();
    // The slider begins at 1 and spans 199, so this point is the value 1 + 6.2 = 7.2. Aiming a
    // little past 7 leaves room for pixel rounding.
    game.Tap(r.x + r.width * (6.2f / 199.0f), r.y + r.height / 2);
    // The restart may replace the manager, so the current instance is asked for on each check, and
    // none at all just means not yet.
    ASSERT_TRUE(game.StepUntil(
        [] { return game::GameManager::instance() && game::GameManager::instance()->level == 7; },
        5));
    EXPECT_EQ(game.scene().GetSystem<engine::Storage>().prefs().GetInt("Level"), 7);
    EXPECT_FALSE(game.gm().gameOn);
}

}  // namespace

namespace {

TEST(BallUpgrade, MarkersAndTheCoinButtonFollowTheBalanceAndABuyAddsABall) {
    TempDir dir;
    GameFixture game(dir);
    auto& menus = game.menus();
    auto interactable = [&] {
        return menus.upgradeBallButton->GetComponent<engine::ui::Button>()->IsInteractable();
    };
    menus.UpdateBallUpgrade();
    EXPECT_FALSE(menus.avaibleBallNumber->activeSelf());
    EXPECT_TRUE(menus.unavaibleBallNumber->activeSelf());
    EXPECT_FALSE(interactable());
    // 25 coins cover the first price of 10 and leave 15. The next ball costs 10 * 2^1.5 = 28.28,
    // shown as 28.
    game.gm().ChangeMonay(25);
    game.Step(120);  // the coins fly into the counter
    menus.UpdateBallUpgrade();
    EXPECT_TRUE(menus.avaibleBallNumber->activeSelf());
    EXPECT_FALSE(menus.unavaibleBallNumber->activeSelf());
    ASSERT_TRUE(interactable());
    const auto buy = GameFixture::ScreenCentre(*menus.upgradeBallButton);
    game.Tap(buy.x, buy.y);
    game.Step(120);
    EXPECT_EQ(game.gm().ballLevel, 1);
    EXPECT_EQ(game.scene().GetSystem<engine::Storage>().prefs().GetInt("BallLevel"), 1);
    EXPECT_DOUBLE_EQ(game.coins(), 15.0);
    EXPECT_EQ(menus.ballPriceText->text(), "28");
    EXPECT_FALSE(game.gm().gameOn) << "a tap on a control never starts a match";
}

}  // namespace
