// The win loop in the real game scene on the virtual clock: the leaderboard climb, the
// multiplier wheel, the gift bar and its popup, in the order a player sees them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/storage/Storage.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/framework/Category.h"
#include "game/framework/Fabric.h"
#include "game/framework/Shop.h"
#include "game/match/GameManager.h"
#include "game/match/LevelManager.h"
#include "game/match/MenuManager.h"
#include "game/match/PrefAndConst.h"
#include "game/match/RemoteConfigLoader.h"
#include "game/presentation/LocManager.h"
#include "game/progression/LeaderboardLayoutView.h"
#include "game/progression/MiniGameManager.h"
#include "game/progression/ScoringManager.h"
#include "game/progression/SkinProgressionBar.h"
#include "game/progression/SkinProgressionUnlockedView.h"
#include "game/progression/SuccessView.h"
#include "sdk/Sdk.h"

namespace {

using cctest::GameFixture;
using cctest::TempDir;
using game::MiniGameManager;

// Plays the sequence after a win in the game scene and checks what shows, what is paid and what is
// saved at each stage. Win ends the match and waits for the win menu; from there the tests step
// the virtual clock through the climb, the wheel, the gift bar and the popup. Saved ranks, scores
// and gift steps are seeded before Win, since the win sequence reads them. Many tests turn the
// leaderboard off so that the wheel comes straight after the win. Small accessors look up the
// current view on each call.
bool Shown(const engine::GameObject* go) {
    return go && go->activeInHierarchy();
}
// An empty handle yields a null pointer, which the overload above reports as not shown.
bool Shown(const engine::Ref<engine::GameObject>& go) {
    return Shown(go.get());
}

// Ends the match as won with no balls to wait for, and waits for the win menu.
void Win(GameFixture& game) {
    auto& gm = game.gm();
    gm.gameOn = true;
    // Set on both sides of GameWin, so the flag holds during the call and also while the loop
    // below waits for the menu.
    gm.gameFinished = true;
    gm.GameWin();
    gm.gameFinished = true;
    // A failed ASSERT leaves this helper only; the calling test carries on with its next line.
    ASSERT_TRUE(game.StepUntil([&] { return Shown(game.menus().winMenu); }, 5));
}

// Goes through the menus' handle on every call, so it gives the wheel that is current at that
// moment.
MiniGameManager& Wheel(GameFixture& game) {
    return *game.menus().actualMiniGame;
}
game::LeaderboardLayoutView& Board(GameFixture& game) {
    return *game.menus().winView->m_LeaderBoardLayoutView;
}
// The scene's own preferences, the same store the game reads, so a value set here before Win acts
// as an earlier session's save.
engine::PlayerPrefs& Prefs(GameFixture& game) {
    return game.scene().GetSystem<engine::Storage>().prefs();
}

// The true argument makes the search include inactive objects; tests ask for the bar while it is
// hidden.
game::SkinProgressionBar& Bar(GameFixture& game) {
    return *game.menus().winMenu->GetComponentInChildren<game::SkinProgressionBar>(true);
}
// Inactive objects are included here too, because the popup has to be found before it opens.
game::SkinProgressionUnlockedView& Popup(GameFixture& game) {
    return *game.scene().FindObjectOfType<game::SkinProgressionUnlockedView>(true);
}

// ---------------------------------------------------------------- wheel

TEST(Wheel, FirstMoveIsHalfASweepFromTheCentreThenFullSweepsEndToEnd) {
    TempDir dir;
    GameFixture game(dir);
    game.gm().leaderboard = false;
    Win(game);
    auto& wheel = Wheel(game);
    const float sweep = game.menus().tweenTimeGame;
    EXPECT_FLOAT_EQ(wheel.percentRotation, 0);
    ASSERT_TRUE(Shown(wheel.arrowParent) && Shown(wheel.barParent) &&
                Shown(wheel.miniGameButtonParent));
    // A condition that is never true turns StepUntil into a plain wait. The needle starts at the
    // centre, so half a sweep takes it to the end, and 0.05 s less stops it just before the turn.
    game.StepUntil([] { return false; }, sweep * 0.5f - 0.05f);
    EXPECT_GT(wheel.percentRotation, 0.8f);
    EXPECT_LT(wheel.percentRotation, 1.0f);
    // Only the end of the text is compared, so the words before the gain are free to differ.
    const std::string claim = wheel.miniGameButtonText->text();
    EXPECT_EQ(claim.substr(claim.size() - 3), "X2!")
        << claim << ": the button names the gain under the needle";
    // Six frames carry the needle over the turn, after which sens, its direction, is -1.
    game.Step(6);
    EXPECT_LT(wheel.percentRotation, 1.0f) << "on its way back";
    EXPECT_EQ(wheel.sens, -1);
    // Stops a little short of a full sweep, so the needle is read near the far end and not after
    // its next turn.
    game.StepUntil([] { return false; }, sweep - 0.15f);
    EXPECT_LT(wheel.percentRotation, -0.8f) << "a full sweep reaches the other end";
    const float angle = wheel.arrowParent->transform().localEulerAngles().z;
    const float expected = wheel.percentRotation * game.menus().maxAngle;
    // The angle is read back as 0 to 360, so a lean to the negative side needs unwrapping: 350
    // stands for -10.
    EXPECT_NEAR(angle < 180 ? angle : angle - 360, expected, 0.01f);
    EXPECT_TRUE(Shown(wheel.continueButton))
        << "the no-thanks button is there from the first frame";
}

TEST(Wheel, WithoutAVideoOnlyTheAfterWheelButtonAndTheBaseGainShow) {
    TempDir dir;
    // With no video on offer there is nothing to multiply the gain, so the wheel and its button
    // stay hidden.
    GameFixture game(dir, {.videos = false});
    game.gm().leaderboard = false;
    Win(game);
    game.Step(10);
    auto& wheel = Wheel(game);
    EXPECT_FALSE(Shown(wheel.arrowParent));
    EXPECT_FALSE(Shown(wheel.barParent));
    EXPECT_FALSE(Shown(wheel.miniGameButtonParent));
    EXPECT_FALSE(Shown(wheel.continueButton));
    EXPECT_TRUE(Shown(wheel.afterMiniGameButton));
    // The amount shown is the level's plain winGains, with no multiplier applied.
    EXPECT_EQ(wheel.gainText->text(), std::to_string(game.gm().prefScript->winGains));
}

TEST(Wheel, ThresholdsAreStrictAndTheNeedlesSidePicksTheLabel) {
    TempDir dir;
    GameFixture game(dir);
    game.gm().leaderboard = false;
    Win(game);
    auto& wheel = Wheel(game);
    auto& tweens = game.scene().GetSystem<engine::Tweens>();
    const auto& sectors = game.menus().angleLimits;
    ASSERT_GE(sectors.size(), 2u);
    struct Case {
        float needle;
        int gain;
        int sector;  // -1: no label pulses
        bool right;
    };
    const float edge = sectors[0].angle;
    // The sectors are tested from the outer end inwards: just beyond the first threshold gives
    // sector 0, and exactly on it gives sector 1. The sign of the needle affects only which of the
    // two labels pulses. At 0 no threshold is passed, so the gain falls back to kCentreGain.
    const Case cases[] = {
        {edge + 0.01f, sectors[0].gain, 0, false},    // positive: the left-hand label
        {-(edge + 0.01f), sectors[0].gain, 0, true},  // negative: the right-hand label
        {edge, sectors[1].gain, 1, false},            // exactly on the threshold: the next sector
        {0.0f, MiniGameManager::kCentreGain, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.needle);
        // The sweep has to stop first, or it would move the needle away from the value set below.
        tweens.Kill(MiniGameManager::kRotationTweenId);
        // Ends the pulse of the case before; the scales are then set back to 1, so any growth
        // measured below belongs to this case.
        tweens.Kill(MiniGameManager::kScaleTweenId, true);
        for (const auto& s : sectors)
            for (auto* label : {s.leftMultiplier.get(), s.rightMultiplier.get()})
                label->transform().SetLocalScale({1, 1, 1});
        wheel.percentRotation = c.needle;
        // Opened before the call, since the "Not found" line is expected from it when no sector
        // matches.
        engine::LogCapture log;
        EXPECT_EQ(wheel.DetermineMultiplier(), c.gain);
        // Gives the pulse a few frames to grow past the 1.01 tested below.
        game.Step(6);
        EXPECT_EQ(log.Contains("Not found"), c.sector < 0);
        // Checks both labels of every sector, so a pulse on the wrong side or in a second sector
        // fails as well. For sector -1 no index matches and all labels must be still.
        for (size_t i = 0; i < sectors.size(); ++i) {
            const bool pulses = static_cast<int>(i) == c.sector;
            EXPECT_EQ(sectors[i].rightMultiplier->transform().localScale().x > 1.01f,
                      pulses && c.right)
                << i;
            EXPECT_EQ(sectors[i].leftMultiplier->transform().localScale().x > 1.01f,
                      pulses && !c.right)
                << i;
        }
    }
}

// Freezes the needle at `needle`, presses the wheel and waits for the video's reward.
void PlayWheel(GameFixture& game, float needle) {
    auto& wheel = Wheel(game);
    // Stops the sweep so that the needle is still at the chosen value when the button is pressed.
    game.scene().GetSystem<engine::Tweens>().Kill(MiniGameManager::kRotationTweenId);
    wheel.percentRotation = needle;
    wheel.GameButtonClicked();
    EXPECT_TRUE(wheel.gamePlayed);
    // The buttons are swapped at the press, before the video has granted anything.
    EXPECT_TRUE(Shown(wheel.afterMiniGameButtonParent));
    EXPECT_FALSE(Shown(wheel.miniGameButtonParent));
    // multi rising above 1 is the sign that the reward has arrived. A failure here ends the
    // helper, not the test that called it.
    ASSERT_TRUE(game.StepUntil([&] { return wheel.multi > 1; }, 6)) << "the video's reward";
    EXPECT_TRUE(Shown(game.menus().coinFx)) << "coins burst on the reward";
    game.StepUntil([] { return false; }, game.menus().tweenGainText + 0.1f);  // the count-up
}

TEST(Wheel, TheVideoMultipliesTheGainOfANormalAndOfABonusLevel) {
    const float threeTimes = 0.5f;  // between the x3 sector's threshold (0.45) and the x2 one's
    {
        TempDir dir;
        GameFixture game(dir);
        game.gm().leaderboard = false;
        game.gm().prefScript->winGains = 100;
        // Read before Win, so the differences below include the base gain as well as the wheel's
        // share.
        const double before = game.coins();
        Win(game);
        EXPECT_DOUBLE_EQ(game.coins() - before, 100);
        PlayWheel(game, threeTimes);
        EXPECT_EQ(Wheel(game).multi, 3);
        // The wheel pays only the difference: 3 x 100 less the 100 already paid.
        EXPECT_DOUBLE_EQ(game.coins() - before, 300) << "the wheel adds 200";
        EXPECT_EQ(Wheel(game).gainText->text(), "300");
    }
    {
        TempDir dir;
        GameFixture game(dir);
        game.gm().prefScript->winGains = 10;
        game::RemoteConfigLoader::RemoteBonusLevel().percentWinCoinValue = 0.25f;
        game.gm().level = 6;
        game.levels().CreateBonusLevel();
        ASSERT_TRUE(game.StepUntil([&] { return game.gm().gameOn; }, 5));
        // Set once the level is running and before Win, so the payout counts five collected.
        game.gm().collected = 5;  // base 0.25 x 10 x 5 = 12.5
        const double before = game.coins();
        Win(game);
        // 12.5 is paid as 13; rounding halves to even would have given 12.
        EXPECT_DOUBLE_EQ(game.coins() - before, 13);
        PlayWheel(game, threeTimes);
        // The factor is applied to the unrounded base: 3 x 12.5 = 37.5, paid as 38. Tripling the
        // rounded 13 would give 39. With 13 already paid, the wheel adds 25.
        EXPECT_DOUBLE_EQ(game.coins() - before, 38) << "the wheel adds 25";
        EXPECT_EQ(Wheel(game).gainText->text(), "38");
    }
}

TEST(Wheel, ARefusedVideoGrantsNothingAndLeavesTheContinueButton) {
    TempDir dir;
    GameFixture game(dir);
    game.gm().leaderboard = false;
    Win(game);
    // Taken after the win, so the base gain is already in it and any change would come from the
    // video.
    const double before = game.coins();
    auto& wheel = Wheel(game);
    wheel.GameButtonClicked();
    // Gives the video time to open before it is closed without a reward.
    game.Step(30);
    sdk::Sdk::Get(game.scene()).CloseRewardedVideo();
    game.Step(30);
    EXPECT_DOUBLE_EQ(game.coins(), before);
    EXPECT_TRUE(Shown(wheel.afterMiniGameButton));
    // Goes through the button's own click event, so the link from the button to the menu is tested
    // along with the action.
    wheel.afterMiniGameButton->GetComponent<engine::ui::Button>()->onClick.Invoke();
    game.Step(5);
    EXPECT_FALSE(Shown(game.menus().winMenu));
}

// ---------------------------------------------------------------- leaderboard and the win order

TEST(WinOrder, TheClimbComesFirstThenTheWheelThenTheGiftBar) {
    TempDir dir;
    GameFixture game(dir);
    // Gives the climb a score to aim for, since the target rank is worked out from it.
    game::ScoringManager::IncreaseScore(1500);
    Win(game);
    auto& board = Board(game);
    const int start = board.m_LeaderboardData.rankData.playerStartRank;
    EXPECT_TRUE(board.showing());
    EXPECT_FALSE(Shown(&Wheel(game).gameObject()));
    EXPECT_FALSE(Shown(&Bar(game).gameObject()));
    // The player's row is kept apart in m_PlayerSlot, so m_Slots is one shorter than slotCount.
    ASSERT_EQ(static_cast<int>(board.m_Slots.size()), board.m_LeaderboardData.slotCount - 1);
    EXPECT_EQ(board.m_PlayerSlot->Rank(), start);
    ASSERT_TRUE(game.StepUntil([&] { return !board.showing(); }, 15));
    EXPECT_TRUE(Shown(&Wheel(game).gameObject())) << "the wheel follows the climb at once";
    EXPECT_FALSE(Shown(&Bar(game).gameObject()));
    // The default is the start rank, so a climb that stored nothing would fail the next check
    // instead of passing.
    const int rank = Prefs(game).GetInt(game::LeaderboardLayoutView::kPlayerRankKey, start);
    EXPECT_LE(rank, start - board.m_LeaderboardData.rankData.minRankStep);
    ASSERT_TRUE(game.StepUntil([&] { return Shown(&Bar(game).gameObject()); }, 1));
    EXPECT_FLOAT_EQ(Bar(game).m_FillBar->fillAmount(), 0) << "the fill waits 0.4 s";
    // Covers the 0.4 s delay and the fill itself; a first win ends at a fifth of the bar.
    game.StepUntil([] { return false; }, 1.3f);
    EXPECT_FLOAT_EQ(Bar(game).m_FillBar->fillAmount(), 0.2f);
    EXPECT_EQ(Bar(game).m_PercentageTxt->text(), "20 %");
}

TEST(WinOrder, InABonusLevelTheWheelShowsAtOnceAndTheBarFollows) {
    TempDir dir;
    GameFixture game(dir);
    game.gm().level = 6;
    game.levels().CreateBonusLevel();
    ASSERT_TRUE(game.StepUntil([&] { return game.gm().gameOn; }, 5));
    Win(game);
    // The leaderboard is left on in this test, so its absence is due to the bonus level.
    EXPECT_FALSE(Board(game).showing());
    EXPECT_TRUE(Shown(&Wheel(game).gameObject()));
    ASSERT_TRUE(game.StepUntil([&] { return Shown(&Bar(game).gameObject()); }, 0.2f));
    // 0.35 s is still inside the bar's 0.4 s delay, so the fill must read 0. Another 0.2 s makes
    // 0.55 s and the fill must have begun.
    game.StepUntil([] { return false; }, 0.35f);
    EXPECT_FLOAT_EQ(Bar(game).m_FillBar->fillAmount(), 0);
    game.StepUntil([] { return false; }, 0.2f);
    EXPECT_GT(Bar(game).m_FillBar->fillAmount(), 0);
}

TEST(Leaderboard, NearTheTopSkippedRanksBecomeRowsBelowAndTheClimbStopsAtFirst) {
    TempDir dir;
    GameFixture game(dir);
    // Seeded before Win, because the board takes its starting rank from here.
    Prefs(game).SetInt(game::LeaderboardLayoutView::kPlayerRankKey, 2);
    Win(game);
    auto& board = Board(game);
    const auto& data = board.m_LeaderboardData;
    // The player's usual index is 3, but rank 2 has a single rank above it, so the layout cannot
    // put three rows over the player.
    ASSERT_EQ(data.playerSlotIndex, 3);
    ASSERT_EQ(static_cast<int>(board.m_Slots.size()), data.slotCount - 1);
    EXPECT_EQ(board.m_Slots[0]->Rank(), 1);
    EXPECT_FLOAT_EQ(board.m_Slots[0]->AnchoredPosition().y, 0);
    // The pitch of the rows: one row's height plus the margin between two rows.
    const float row = board.m_Slots[0]->Height() + data.margin;
    // The player's row is second, and the rows shift down one so it stays near the middle (it
    // has moved to the board itself for the climb: container offset included).
    const float shift = board.m_SlotParent->anchoredPosition().y;
    EXPECT_FLOAT_EQ(shift, -row);
    // The two rows now have different parents, so their anchored positions cannot be compared;
    // canvas rectangles share one space.
    const float playerTop = board.m_PlayerSlot->rectTransform()->canvasRect().y;
    const float firstTop = board.m_Slots[0]->rectTransform()->canvasRect().y;
    EXPECT_NEAR(firstTop - playerTop, row, 0.01f);
    // Rank 2 is the player's, so the rows after the first go on from 3: index 1 holds rank 3,
    // index 2 rank 4.
    for (size_t i = 1; i < board.m_Slots.size(); ++i)
        EXPECT_EQ(board.m_Slots[i]->Rank(), static_cast<int>(i) + 2);
    EXPECT_EQ(board.rankStep(), 1) << "rank 2 climbs one place whatever the minimum step";
    ASSERT_TRUE(game.StepUntil([&] { return !board.showing(); }, 15));
    EXPECT_EQ(Prefs(game).GetInt(game::LeaderboardLayoutView::kPlayerRankKey), 1);
}

TEST(Leaderboard, AtRankOneTheBoardStaysStillForOneAndAHalfSeconds) {
    TempDir dir;
    GameFixture game(dir);
    Prefs(game).SetInt(game::LeaderboardLayoutView::kPlayerRankKey, 1);
    Win(game);
    auto& board = Board(game);
    // Every row's height is noted at the start, to be compared once the wait is nearly over.
    std::vector<float> ys;
    for (const auto& slot : board.m_Slots) ys.push_back(slot->AnchoredPosition().y);
    // 1.4 s lies just inside the 1.5 s hold and the further 0.2 s just past it, which brackets the
    // moment the board closes.
    game.StepUntil([] { return false; }, 1.4f);
    EXPECT_TRUE(board.showing());
    for (size_t i = 0; i < ys.size(); ++i)
        EXPECT_FLOAT_EQ(board.m_Slots[i]->AnchoredPosition().y, ys[i]);
    EXPECT_EQ(board.m_PlayerSlot->Rank(), 1);
    game.StepUntil([] { return false; }, 0.2f);
    EXPECT_FALSE(board.showing());
    EXPECT_EQ(Prefs(game).GetInt(game::LeaderboardLayoutView::kPlayerRankKey), 1);
}

TEST(Leaderboard, AStoredRankOutsideTheBoardIsRepairedWithAWarning) {
    for (int stored : {0, -4, 99999999}) {
        SCOPED_TRACE(stored);
        TempDir dir;
        GameFixture game(dir);
        Prefs(game).SetInt(game::LeaderboardLayoutView::kPlayerRankKey, stored);
        // Opened before Win, because the stored rank is read, and the warning given, as the win is
        // shown.
        engine::LogCapture log;
        Win(game);
        const int start = Board(game).m_LeaderboardData.rankData.playerStartRank;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                                 "Stored leaderboard rank " + std::to_string(stored)));
        // The repair depends on the side: 0 and -4 go to rank 1, while a rank too large goes to
        // the start rank.
        EXPECT_EQ(Board(game).m_PlayerSlot->Rank(), stored > 0 ? start : 1);
    }
}

TEST(Leaderboard, LeavingTheWinMenuMidClimbEndsTheClimbAndTheNextWinClimbsAgain) {
    TempDir dir;
    GameFixture game(dir);
    game::ScoringManager::IncreaseScore(1500);
    Win(game);
    auto& board = Board(game);
    const int start = board.m_LeaderboardData.rankData.playerStartRank;
    ASSERT_TRUE(board.showing());
    game.StepUntil([] { return false; }, 0.1f);  // the player's row is still growing
    // Opened just before leaving, so messages from the win itself are not searched.
    engine::LogCapture log;
    game.gm().ReturnToMainMenuAndRestartGame();
    game.StepUntil([] { return false; }, 1.0f);
    // The lambda is called on the spot, but only when the check fails; it then lists every
    // captured message.
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "Sequence not started")) << [&] {
        std::string all;
        for (const auto& e : log.entries()) all += e.message + "\n";
        return all;
    }();
    EXPECT_FALSE(board.showing());
    EXPECT_TRUE(board.m_Slots.empty()) << "the rows of the left board are gone";
    game::ScoringManager::IncreaseScore(1500);
    Win(game);
    // The second win has to build a full set of rows again, as the first set was dropped on
    // leaving.
    ASSERT_TRUE(board.showing());
    EXPECT_EQ(static_cast<int>(board.m_Slots.size()), board.m_LeaderboardData.slotCount - 1);
    ASSERT_TRUE(game.StepUntil([&] { return !board.showing(); }, 15));
    EXPECT_LT(Prefs(game).GetInt(game::LeaderboardLayoutView::kPlayerRankKey, start), start);
}

TEST(WinView, ANewBestIsStoredWhileTheLabelKeepsTheOldBest) {
    TempDir dir;
    GameFixture game(dir);
    Prefs(game).SetInt("PlayerHighScore", 300);
    // Loads the seeded best; it has to come before IncreaseScore, because Initialize also clears
    // the level score.
    game::ScoringManager::Initialize();
    game::ScoringManager::IncreaseScore(450);
    Win(game);
    auto& view = *game.menus().winView;
    EXPECT_EQ(view.m_ScoreTxt->text(), "450");
    EXPECT_EQ(view.m_BestScoreTxt->text(), "300");
    EXPECT_TRUE(Shown(view.m_BestScore));
    // The saved best is already 450 while the label still shows the 300 it beat.
    EXPECT_EQ(Prefs(game).GetInt("PlayerHighScore"), 450);
}

// ---------------------------------------------------------------- gift bar and popup

TEST(GiftBar, FiveWinsFillTheBarInFifthsAndTheFifthOpensThePopup) {
    TempDir dir;
    GameFixture game(dir);
    game.gm().leaderboard = false;
    for (int win = 1; win <= 5; ++win) {
        SCOPED_TRACE(win);
        Win(game);
        // Long enough for the bar's delay and its fill, so the amount read next is the final one.
        game.StepUntil([] { return false; }, 1.3f);
        EXPECT_FLOAT_EQ(Bar(game).m_FillBar->fillAmount(), 0.2f * static_cast<float>(win));
        EXPECT_EQ(Bar(game).m_PercentageTxt->text(), std::to_string(win * 20) + " %");
        // The step is saved modulo 5: wins 1 to 4 store 1 to 4, and the fifth stores 0 as it opens
        // the popup.
        EXPECT_EQ(Prefs(game).GetInt("SkinProgressionIndex"), win % 5);
        EXPECT_EQ(Popup(game).shown(), win == 5);
        // The fifth round stays in the win menu, because the checks after the loop need its popup
        // open.
        if (win < 5) {
            game.gm().ReturnToMainMenuAndRestartGame();
            game.Step(5);
            EXPECT_FALSE(Shown(&Bar(game).gameObject())) << "a restart hides the bar";
        }
    }
    auto& popup = Popup(game);
    ASSERT_NE(popup.m_CurrentSelectedCollectible, nullptr);
    EXPECT_EQ(popup.m_CurrentSelectedCollectible->Amount(), 0) << "a skin the player does not own";
    game.StepUntil([] { return false; }, 1.6f);  // about 1.8 s after it opened
    EXPECT_FALSE(Shown(popup.m_NoThanksButton));
    // Brings the popup to about 2.15 s, just past the 2 s mark.
    game.StepUntil([] { return false; }, 0.35f);
    EXPECT_TRUE(Shown(popup.m_NoThanksButton)) << "the decline button shows after 2 s";
    // Kept before declining, so the check after the popup has closed still looks at the skin that
    // was offered.
    auto* skin = popup.m_CurrentSelectedCollectible;
    popup.OnNoThanksClicked();
    game.Step(2);
    EXPECT_FALSE(popup.shown());
    EXPECT_EQ(skin->Amount(), 0);
    // Compared through LocManager's key, so the check does not depend on the wording of the text.
    EXPECT_EQ(Bar(game).m_StateTxt->text(), game::LocManager::Get("SkinProgression.Uncollected"));
    EXPECT_EQ(Prefs(game).GetInt("SkinProgressionIndex"), 0);
}

TEST(GiftBar, AWatchedVideoUnlocksAndEquipsTheSkinARefusedOneGivesNothing) {
    for (bool watch : {true, false}) {
        SCOPED_TRACE(watch);
        TempDir dir;
        GameFixture game(dir);
        game.gm().leaderboard = false;
        // Four wins are already counted, so the next one fills the bar and opens the popup.
        Prefs(game).SetInt("SkinProgressionIndex", 4);
        Win(game);
        ASSERT_TRUE(game.StepUntil([&] { return Popup(game).shown(); }, 3));
        auto& popup = Popup(game);
        auto* skin = popup.m_CurrentSelectedCollectible;
        ASSERT_NE(skin, nullptr);
        popup.OnSkinUnlock();
        // When watching, the video is left to run to its end within the 10 s wait below; when
        // refusing, it is closed after 30 frames.
        if (!watch) {
            game.Step(30);
            sdk::Sdk::Get(game.scene()).CloseRewardedVideo();
        }
        ASSERT_TRUE(game.StepUntil([&] { return !popup.shown(); }, 10));
        EXPECT_EQ(skin->Amount(), watch ? 1 : 0);
        auto* shop =
            Tavory::Pattern::FabricFacade::Retailer().GetViewModel<Tavory::Meta::Shop::Shop>();
        auto* category = shop->GetCategory(popup.m_Category);
        // The skin must be the equipped one exactly when the video was watched, so a refusal that
        // equips it fails too.
        EXPECT_EQ(category->UsedCollectibleId() == skin->Id(), watch);
        // The gift counts as offered either way, so the bar starts over even after a refusal.
        EXPECT_EQ(Prefs(game).GetInt("SkinProgressionIndex"), 0);
    }
}

// WCAG contrast of two opaque colours: 1 (same) to 21 (black on white).
float Contrast(engine::Color a, engine::Color b) {
    // Relative luminance: each channel is turned from sRGB to linear light, then weighted, green
    // counting most and blue least. The weights add up to 1, so white gives 1 and black 0.
    auto lum = [](engine::Color c) {
        auto lin = [](float v) {
            return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
        };
        return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
    };
    const float x = lum(a), y = lum(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. The 0.05
    // keeps black from dividing by zero: white on black is 1.05 / 0.05 = 21.
    return (std::max(x, y) + 0.05f) / (std::min(x, y) + 0.05f);
}

TEST(GiftBar, ThePopupsDiscStandsApartFromTheColourOfEverySkin) {
    using View = game::SkinProgressionUnlockedView;
    TempDir dir;
    GameFixture game(dir);
    auto* shop = Tavory::Pattern::FabricFacade::Retailer().GetViewModel<Tavory::Meta::Shop::Shop>();
    // The two greys lie on either side of the point where black and white contrast equally. 0.46
    // stands about 4.59 from white and 4.58 from black, 0.47 about 4.42 and 4.75, so any choice
    // between light and dark is tried where it is closest.
    std::vector<engine::Color> colours = {engine::Color::white(),
                                          engine::Color::black(),
                                          {0.46f, 0.46f, 0.46f},
                                          {0.47f, 0.47f, 0.47f},
                                          {0, 0, 1},
                                          {1, 1, 0}};
    // Adds the skins of two shop categories; a colour text that does not parse is tried as a
    // default Color.
    for (int category : {10, 11})
        for (auto* skin : shop->GetCategory(category)->Collectibles())
            colours.push_back(engine::Color::FromHtml(skin->Color()).value_or(engine::Color{}));
    // Six colours are fixed, so this asks for more than ten from the shop and keeps an empty
    // catalogue from passing unnoticed.
    ASSERT_GT(colours.size(), 16u);
    for (engine::Color c : colours) {
        SCOPED_TRACE(testing::Message() << c.r << " " << c.g << " " << c.b);
        // 3:1 is the least contrast WCAG asks of graphical objects.
        EXPECT_GE(Contrast(View::BadgeColor(c), c), 3.0f);
    }
    // The popup itself: the offered skin's icon on its contrasting disc.
    game.gm().leaderboard = false;
    Prefs(game).SetInt("SkinProgressionIndex", 4);
    Win(game);
    ASSERT_TRUE(game.StepUntil([&] { return Popup(game).shown(); }, 3));
    auto& popup = Popup(game);
    ASSERT_NE(popup.m_CurrentSelectedCollectible, nullptr);
    const auto skin = engine::Color::FromHtml(popup.m_CurrentSelectedCollectible->Color());
    ASSERT_TRUE(skin.has_value());
    // Ties the rule tested above to the screen: the disc must have the colour computed for the
    // offered skin.
    EXPECT_EQ(popup.m_SkinBadge->color(), View::BadgeColor(*skin));
}

TEST(GiftBar, LeavingTheWinMenuBeforeTheBarFilledStillOffersTheGift) {
    TempDir dir;
    GameFixture game(dir);
    game.gm().leaderboard = false;
    Prefs(game).SetInt("SkinProgressionIndex", 4);
    Win(game);
    game.StepUntil([] { return false; }, 0.15f);  // the bar has started, its fill has not
    ASSERT_TRUE(Shown(&Bar(game).gameObject()));
    game.gm().ReturnToMainMenuAndRestartGame();
    game.Step(2);
    EXPECT_TRUE(Popup(game).shown());
    // The step is used up even though the bar never finished, so the same gift is not offered
    // again at the next win.
    EXPECT_EQ(Prefs(game).GetInt("SkinProgressionIndex"), 0);
}

TEST(GiftBar, WithEverySkinOwnedTheBarHidesAndTheStepStays) {
    TempDir dir;
    GameFixture game(dir);
    game.gm().leaderboard = false;
    game.Step(5);
    auto* shop = Tavory::Pattern::FabricFacade::Retailer().GetViewModel<Tavory::Meta::Shop::Shop>();
    // Uses the category the win view itself names, so the skins collected below are the ones the
    // bar would offer.
    auto* category = shop->GetCategory(game.menus().winView->m_Label);
    ASSERT_NE(category, nullptr);
    // Owning them all before the win leaves the bar with no gift to offer.
    for (auto* skin : category->Collectibles()) skin->CollectDelta(1, true);
    Prefs(game).SetInt("SkinProgressionIndex", 2);
    Win(game);
    // Longer than the 1.3 s in which the bar fills in the other tests, so a bar that was merely
    // late would be seen.
    game.StepUntil([] { return false; }, 1.5f);
    EXPECT_FALSE(Shown(&Bar(game).gameObject()));
    // Unlike a normal win, this one does not advance the step: 2 stays 2.
    EXPECT_EQ(Prefs(game).GetInt("SkinProgressionIndex"), 2);
}

}  // namespace
