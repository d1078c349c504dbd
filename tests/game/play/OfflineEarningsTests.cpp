// Offline earnings in the real game scene: the absence measured from the stored quit time at
// launch, the popup's count-up and reveal delays, and the two claims.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/CultureDateFormat.h"
#include "engine/platform/Platform.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/Storage.h"
#include "engine/ui/Image.h"
#include "game/match/GameManager.h"
#include "game/progression/IncrementalManager.h"
#include "game/progression/IncrementalOfflineEarningsConfig.h"
#include "game/progression/IncrementalOfflineEarningsData.h"
#include "game/progression/IncrementalOfflineEarningsView.h"
#include "game/progression/IncrementalRVClaimButton.h"
#include "sdk/Sdk.h"

namespace {

using cctest::GameFixture;
using cctest::GameOptions;
using cctest::TempDir;
using engine::MakeLocalDateTime;
using game::EIncrementalType;
using game::IncrementalManager;
using game::IncrementalOfflineEarningsView;

// Boots whole games on a temporary data folder to check what time away pays. Some tests store a
// quit time in the folder before the fixture is built, so that launch measures the absence against
// the time passed in the options; the popup tests instead overwrite the upgrade's numbers after
// boot and pose an absence directly, which gives round amounts. From there the tests step the
// game, read the view, tap its buttons and compare the coin balance.
constexpr const char* kIncrementalOn = R"({"RemoteConfigSettings": {"incremental": true}})";
const engine::LocalDateTime kQuit = MakeLocalDateTime(2026, 12, 25, 10, 0, 0);

// Call this before building the GameFixture on the same folder: launch is when the stored text is
// read and turned into an absence.
void StoreQuitTime(const TempDir& dir, const std::string& text) {
    engine::PlayerPrefs(dir.path()).SetString(IncrementalManager::kQuitTimeKey, text);
}

GameOptions At(engine::LocalDateTime now) {
    GameOptions o;
    o.now = now;
    return o;
}

IncrementalOfflineEarningsView& View(GameFixture& game) {
    return *game.scene().FindObjectOfType<IncrementalOfflineEarningsView>();
}

// The condition is false on purpose, so StepUntil uses up the whole time given; its result carries
// no meaning here and is dropped.
void StepSeconds(GameFixture& game, float seconds) {
    game.StepUntil([] { return false; }, seconds);
}

TEST(OfflineEarnings, TwoHoursAwayAreCountedUpAtTheUpgradesRate) {
    TempDir dir;
    dir.Write("remote-config.json", kIncrementalOn);
    StoreQuitTime(dir, "12/25/2026 10:00:00 AM");
    GameFixture game(dir, At(kQuit + std::chrono::hours(2)));
    auto& view = View(game);
    StepSeconds(game, 4);
    ASSERT_TRUE(view.shown());
    const float rate = IncrementalManager::Instance()->GetValue(EIncrementalType::OFFLINEEARNINGS);
    // Two hours are 7200 s. The rate is the one the running manager reports, so the sum follows
    // the tuning, and the margin is 1.5 s of earnings.
    EXPECT_NEAR(view.amount(), 7200.0 * rate, rate * 1.5);
    EXPECT_EQ(view.rvFactor(), 3);
    // Paid once: the stored time is now the launch's.
    const std::string stored = game.scene().GetSystem<engine::Storage>().prefs().GetString(
        IncrementalManager::kQuitTimeKey);
    // Fifteen characters end at the tens digit of the minutes, so 12:00 to 12:09 matches: 10:00
    // plus two hours, with room for the time the game ran.
    EXPECT_EQ(stored.substr(0, 15), "12/25/2026 12:0");
}

TEST(OfflineEarnings, ShortWrongOrUnreadableAbsencesShowNoPopup) {
    struct Case {
        const char* name;
        const char* stored;
        engine::LocalDateTime now;
        const char* warning;
    } cases[] = {
        {"under the minimum", "12/25/2026 10:00:00 AM", kQuit + std::chrono::seconds(30), nullptr},
        {"clock set back", "12/25/2026 10:00:00 AM", kQuit - std::chrono::hours(1), nullptr},
        {"not a date", "yesterday-ish", kQuit + std::chrono::hours(9),
         "is not a date and time of culture en-US"},
        {"another culture", "25/12/2026 10:00:00", kQuit + std::chrono::hours(9),
         "is not a date and time"},
    };
    // Both unreadable texts come with a nine-hour absence, so it is the text and not a short
    // absence that withholds the popup. Culture en-US puts the month first, which makes 25/12/2026
    // a month 25.
    for (const auto& c : cases) {
        TempDir dir;
        dir.Write("remote-config.json", kIncrementalOn);
        StoreQuitTime(dir, c.stored);
        // Must exist before the fixture, because the warning is logged while the game launches.
        engine::LogCapture log;
        GameFixture game(dir, At(c.now));
        StepSeconds(game, 1);
        EXPECT_FALSE(View(game).shown()) << c.name;
        if (c.warning) {
            EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, c.warning)) << c.name;
        }
    }
}

TEST(OfflineEarnings, QuitAndFocusLossStoreTheTimeButOnlyALaunchPays) {
    TempDir dir;
    dir.Write("remote-config.json", kIncrementalOn);
    {
        // The closing brace destroys this game, which is the quit that stores the time read back
        // below.
        GameFixture game(dir, At(kQuit));
        auto& platform = game.scene().GetSystem<engine::Platform>();
        auto& clock = dynamic_cast<engine::FakeSystemClock&>(platform.clock());
        game.scene().NotifyFocus(false);
        clock.Advance(std::chrono::hours(3));
        game.scene().NotifyFocus(true);
        StepSeconds(game, 4);
        EXPECT_FALSE(View(game).shown()) << "back from another app: no popup";
        // Moves the clock on from the focus changes at 10:00 and 13:00, so a time left over from
        // either would fail the 181-minute check.
        clock.Advance(std::chrono::minutes(1));
    }
    // The quit stored 13:01 in the device culture's text.
    engine::PlayerPrefs prefs(dir.path());
    const auto stored =
        engine::CultureDateFormat("en-US").Parse(prefs.GetString(IncrementalManager::kQuitTimeKey));
    ASSERT_TRUE(stored);
    EXPECT_EQ(std::chrono::floor<std::chrono::minutes>(*stored), kQuit + std::chrono::minutes(181));
}

// A 2 coins/s upgrade capped at 500 after 100 s away: the popup's timeline and its claims.
class OfflinePopup : public ::testing::Test {
protected:
    // Boots the game, edits the live config in place and calls Refresh before posing the absence,
    // so the popup works from the new numbers: 100 s at 2 coins/s is 200, under the cap of 500.
    // Clear m_game before a second call, since make_unique builds the new game while the pointer
    // still holds the old one.
    void Launch(GameOptions options = {}) {
        m_dir.Write("remote-config.json", kIncrementalOn);
        m_game = std::make_unique<GameFixture>(m_dir, options);
        auto* manager = IncrementalManager::Instance();
        auto* data = dynamic_cast<game::IncrementalOfflineEarningsData*>(
            manager->Find(EIncrementalType::OFFLINEEARNINGS));
        auto& config = const_cast<game::IncrementalOfflineEarningsConfig&>(data->OfflineConfig());
        config.startValue = 2;
        config.maxValue = 2;
        config.startCapValue = 500;
        config.maxCapValue = 500;
        config.rvFactor = 3;
        data->Refresh();
        manager->PoseOfflineEarnings(100);
    }
    GameFixture& game() { return *m_game; }
    IncrementalOfflineEarningsView& view() { return View(*m_game); }
    // An empty Ref counts as inactive, and so does a button under an inactive parent.
    bool Active(const engine::Ref<engine::ui::Button>& b) {
        return b && b->gameObject().activeInHierarchy();
    }

    TempDir m_dir;
    std::unique_ptr<GameFixture> m_game;
};

// The steps add up to checks at 0.25, 0.35, 1.85, 3.15, 3.35, 5.25 and 5.40 s. They bracket the
// reveals: the video button between 3.15 and 3.35 s, the plain claim between 5.25 and 5.40 s.
// Changing one step shifts the later checks.
TEST_F(OfflinePopup, CountsUpOverTwoAndAHalfSecondsThenRevealsTheVideoAndLaterThePlainClaim) {
    Launch();
    auto& v = view();
    StepSeconds(game(), 0.25f);
    EXPECT_FALSE(v.shown()) << "0.3 s before it shows";
    StepSeconds(game(), 0.1f);
    ASSERT_TRUE(v.shown());
    EXPECT_EQ(v.m_AmountTxt->text(), "0");
    EXPECT_EQ(v.m_RVClaimTxt->text(), "CLAIM X3!");
    EXPECT_FALSE(Active(v.m_RVButton));
    EXPECT_FALSE(Active(v.m_DefaultClaimButton));
    StepSeconds(game(), 1.5f);  // mid count-up
    EXPECT_GT(v.amount(), 0.0);
    EXPECT_LT(v.amount(), 200.0);
    StepSeconds(game(), 1.3f);  // 3.15 s: counted up
    EXPECT_DOUBLE_EQ(v.amount(), 200.0);
    EXPECT_EQ(v.m_AmountTxt->text(), "200");
    EXPECT_FALSE(Active(v.m_RVButton));
    StepSeconds(game(), 0.2f);  // 0.2 s after the count-up
    EXPECT_TRUE(Active(v.m_RVButton));
    EXPECT_FALSE(Active(v.m_DefaultClaimButton));
    StepSeconds(game(), 1.9f);
    EXPECT_FALSE(Active(v.m_DefaultClaimButton));
    StepSeconds(game(), 0.15f);  // 2.2 s after the count-up
    EXPECT_TRUE(Active(v.m_DefaultClaimButton));
}

TEST_F(OfflinePopup, ClaimsCreditTheAmountOrThreeTimesItAndAFailedVideoFallsBackToThePlainClaim) {
    enum class How { Plain, Video, VideoClosedEarly };
    struct Case {
        How how;
        double coins;
    } cases[] = {{How::Plain, 200}, {How::Video, 600}, {How::VideoClosedEarly, 200}};
    for (const auto& c : cases) {
        m_game.reset();
        Launch();
        auto& v = view();
        StepSeconds(game(), 6);
        ASSERT_TRUE(Active(v.m_DefaultClaimButton));
        // The three cases share one data folder, so coins from earlier claims may carry over; the
        // check compares the difference, not the balance.
        const double before = game().coins();
        auto& sdk = sdk::Sdk::Get(game().scene());
        const auto press = [&](const engine::Ref<engine::ui::Button>& b) {
            const auto at = GameFixture::ScreenCentre(b->gameObject());
            game().Tap(at.x, at.y);
        };
        if (c.how == How::Plain) {
            press(v.m_DefaultClaimButton);
        } else {
            press(v.m_RVButton);
            ASSERT_TRUE(sdk.rewardedVideoShowing());
            EXPECT_EQ(sdk.lastRewardedPlacement(), "RVOfflineEarningsClaim");
            EXPECT_FALSE(Active(v.m_RVButton));
            EXPECT_FALSE(Active(v.m_DefaultClaimButton));
            if (c.how == How::VideoClosedEarly) sdk.CloseRewardedVideo();
            // A video left alone has to end by itself within 8 s. After one closed early nothing
            // more is tapped, so the popup has to pay the plain 200 and hide on its own.
            ASSERT_TRUE(game().StepUntil([&] { return !sdk.rewardedVideoShowing(); }, 8));
        }
        ASSERT_TRUE(game().StepUntil([&] { return !v.shown(); }, 5))
            << "hidden once the coins have landed";
        StepSeconds(game(), 1);
        EXPECT_DOUBLE_EQ(game().coins() - before, c.coins) << static_cast<int>(c.how);
        EXPECT_FALSE(game().gm().gameOn) << "a claim never starts a match";
    }
}

TEST_F(OfflinePopup, WithoutAVideoTheVideoButtonSpinsUntilOneLoads) {
    GameOptions options;
    options.videoDelay = 9;
    Launch(options);
    auto& v = view();
    StepSeconds(game(), 3.5f);
    auto* rv = v.m_RVButton->GetComponent<game::IncrementalRVClaimButton>();
    ASSERT_TRUE(Active(v.m_RVButton));
    EXPECT_FALSE(v.m_RVButton->IsInteractable());
    EXPECT_TRUE(rv->spinning());
    EXPECT_EQ(rv->m_Image->sprite(), "icon/loading");
    // The video takes 9 s to load and 3.5 s have passed, so 8 more seconds reach 11.5 s and leave
    // room for it.
    ASSERT_TRUE(game().StepUntil([&] { return v.m_RVButton->IsInteractable(); }, 8));
    EXPECT_FALSE(rv->spinning());
    EXPECT_EQ(rv->m_Image->sprite(), "icon/video");
}

TEST(OfflineEarnings, TheAutoplayBotClaimsThroughTheVideoThenBuysWhatItCanAfford) {
    TempDir dir;
    dir.Write("remote-config.json", kIncrementalOn);
    StoreQuitTime(dir, "12/25/2026 10:00:00 AM");
    GameOptions options = At(kQuit + std::chrono::hours(10));
    options.autoplay = true;
    GameFixture game(dir, options);
    auto& sdk = sdk::Sdk::Get(game.scene());
    ASSERT_TRUE(game.StepUntil([&] { return sdk.rewardedVideoShowing(); }, 10));
    EXPECT_EQ(sdk.lastRewardedPlacement(), "RVOfflineEarningsClaim");
    EXPECT_FALSE(game.gm().gameOn) << "no match while the popup is up";
    auto* manager = IncrementalManager::Instance();
    auto levels = [&] {
        int sum = 0;
        // A sum above zero is enough: it shows that some upgrade was bought, whichever one the bot
        // picked.
        for (const auto& d : manager->datas()) sum += d->Level();
        return sum;
    };
    ASSERT_TRUE(game.StepUntil([&] { return levels() > 0; }, 20))
        << "the claimed coins buy upgrades";
    EXPECT_TRUE(game.StepUntil([&] { return game.gm().gameOn; }, 30)) << "and then it plays";
}

}  // namespace
