// The level manager: template choice, varieties, bonus levels, the central bar and the gate draw.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "LevelTestSupport.h"
#include "engine/core/Log.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/storage/Storage.h"
#include "game/match/LevelScoreBoard.h"

namespace {

using cctest::LevelFixture;
using game::Level;
using game::LevelManager;
using game::Multiplicator;

// The smallest level the manager can create: a Level with an empty gate container, no rows, skin
// or score board. The root carries the given name, which is how CurrentTemplate tells the
// templates apart.
engine::Prefab Template(const std::string& name) {
    return engine::Prefab(name, [](engine::GameObject& root) {
        auto& level = root.AddComponent<Level>();
        auto& gates = root.scene().CreateGameObject("multiplicatorContainer", &root.transform());
        level.multiplicatorContainer = &gates.transform();
    });
}

void AddTemplates(LevelFixture& f) {
    // "T1" sits at index 0, so level n within the first twenty uses index n - 1.
    for (int i = 1; i <= 20; ++i) f.lm->allLevels.push_back(Template("T" + std::to_string(i)));
    f.lm->allLevelsWithRound = {Template("R1"), Template("R2")};
    f.lm->levelVarietyIndicator = game::RemoteConfigLoader::RemoteBalancing().varietyIndicators;
}

// Gives a readable word when there is no level, so a failed comparison prints it instead of
// dereferencing null.
std::string CurrentTemplate(const LevelFixture& f) {
    return f.lm->actualLevel ? f.lm->actualLevel->gameObject().name() : "<none>";
}

// The fixture puts each count label in a group of its own, and it is the group's active flag that
// the bonus test follows.
engine::GameObject& NumberGroup(const game::Player& p) {
    return p.ballNumberText->transform().parent()->gameObject();
}

// Plain levels wrap after twenty: 21 gives T1 and 40 gives T20. Level 19 turns to a Round template
// only with varieties on. A forced level is an index from 0, so 4 gives T5 although level 21 alone
// would give T1; -1 means no override.
TEST(LevelManagerTemplates, FollowTheLevelNumberVarietyAndOverrides) {
    struct Case {
        int level;
        bool varieties;
        int forcedLevel;
        bool forceRound;
        std::string expected;  // "R" for any Round template
    };
    const Case cases[] = {
        {1, false, -1, false, "T1"},   {20, false, -1, false, "T20"}, {21, false, -1, false, "T1"},
        {40, false, -1, false, "T20"}, {19, false, -1, false, "T19"}, {19, true, -1, false, "R"},
        {3, false, -1, true, "R"},     {21, true, 4, false, "T5"},
    };
    for (const Case& c : cases) {
        LevelFixture f;
        AddTemplates(f);
        f.gm->level = c.level;
        f.gm->newLD = c.varieties;
        f.lm->forcedLevel = c.forcedLevel;
        f.lm->forceRound = c.forceRound;
        f.lm->CreateLevel();
        const std::string got = CurrentTemplate(f);
        const std::string label = "level " + std::to_string(c.level);
        if (c.expected == "R")
            EXPECT_EQ(got[0], 'R') << label << " got " << got;
        else
            EXPECT_EQ(got, c.expected) << label;
    }
}

TEST(LevelManagerTemplates, ANewLevelReplacesTheOldOneAtOnce) {
    LevelFixture f;
    AddTemplates(f);
    f.lm->CreateLevel();
    // A Ref reads as null once its object is destroyed, which a plain pointer could not show. No
    // frame runs between the two calls, so CreateLevel itself has to remove the old level.
    engine::Ref<Level> first = f.lm->actualLevel;
    f.gm->level = 2;
    f.lm->CreateLevel();
    EXPECT_FALSE(first);
    EXPECT_EQ(CurrentTemplate(f), "T2");
    EXPECT_EQ(f.scene.FindObjectsOfType<Level>().size(), 1u);
}

TEST(LevelManagerTemplates, NoTemplatesLeaveTheFieldEmptyWithALogLine) {
    LevelFixture f;
    engine::LogCapture log;
    // The fixture starts without templates, so this must log and return instead of indexing an
    // empty list.
    f.lm->CreateLevel();
    EXPECT_FALSE(f.lm->actualLevel);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no level templates"));
}

// Levels up to 38 follow a fixed table, sampled here; from 39 on the variety is drawn from -1 to
// 4, where -1 is classic.
TEST(LevelManagerVariety, FollowsTheDefaultTableThenDrawsAnyVariety) {
    LevelFixture f;
    AddTemplates(f);
    const std::pair<int, int> table[] = {{1, -1}, {2, -1}, {3, -1}, {4, -1}, {5, 2},
                                         {8, 1},  {11, 3}, {14, 0}, {19, 4}, {38, 1}};
    for (auto [level, variety] : table) {
        f.gm->level = level;
        f.lm->ChooseVariety();
        EXPECT_EQ(f.lm->varietyChoosen, variety) << "level " << level;
    }
    // Collects the results of 3 * 60 = 180 draws. If the six values are equally likely, one given
    // value is missed with a chance of (5/6)^180, about 6e-15.
    std::set<int> seen;
    for (int level : {39, 40, 120}) {
        f.gm->level = level;
        for (int i = 0; i < 60; ++i) {
            f.lm->ChooseVariety();
            EXPECT_GE(f.lm->varietyChoosen, -1);
            EXPECT_LE(f.lm->varietyChoosen, 4);
            seen.insert(f.lm->varietyChoosen);
        }
    }
    EXPECT_EQ(seen.size(), 6u) << "classic and every variety come up from level 39 on";
}

// A bonus level ignores the Round variety that level 19 would get. It hides the bar, the AI and
// the AI's label group, and these return in two steps: the first restart shows the bar and the AI,
// the second the label group.
TEST(LevelManagerBonus, UsesTheNormalTemplateAndHidesTheAILabelsOneRestartLonger) {
    LevelFixture f;
    AddTemplates(f);
    f.gm->newLD = true;
    f.gm->level = 19;  // a Round level in the default table
    f.lm->CreateBonusLevel();

    EXPECT_EQ(CurrentTemplate(f), "T19");
    EXPECT_EQ(f.lm->varietyChoosen, -1);
    EXPECT_TRUE(f.gm->isBonusLevel);
    EXPECT_EQ(f.gm->collected, 0);
    EXPECT_EQ(f.gm->lastBonusLevel, 19);
    // Reads the stored preference with a default of 0, so 19 shows that the level was written to
    // storage and not just to the field above.
    EXPECT_EQ(f.scene.GetSystem<engine::Storage>().prefs().GetInt("LastBonusLevel", 0), 19);
    EXPECT_EQ(f.gm->shotNumber, game::RemoteConfigLoader::RemoteBonusLevel().bonusLevelShotNumber);
    EXPECT_FALSE(f.bar->gameObject().activeSelf());
    EXPECT_FALSE(f.ia->gameObject().activeSelf());
    EXPECT_FALSE(NumberGroup(*f.ia).activeSelf());

    f.gm->RestartForGame();  // back from the bonus level
    EXPECT_TRUE(f.ia->gameObject().activeSelf());
    EXPECT_TRUE(f.bar->gameObject().activeSelf());
    EXPECT_FALSE(NumberGroup(*f.ia).activeSelf()) << "ActivateIA is skipped once";
    f.gm->RestartForGame();
    EXPECT_TRUE(NumberGroup(*f.ia).activeSelf());
}

// The bar's height is the start plus the push, held within -7 to 7, the cannons' heights. So 0 +
// 20 stops at 7 and 0 - 20 at -7. Reaching 7 exactly, as 6.5 + 0.5 does, already sets
// gameFinished; the player's end at -7 does not.
TEST(LevelManagerBar, StopsOnTheSpawnLinesAndLatchesTheEndOnTheAISide) {
    struct Case {
        float start, push;
        float y;
        bool finished;
    };
    const Case cases[] = {
        {0, 20, 7, true},
        {6.5f, 0.5f, 7, true},
        {0, -20, -7, false},
        {1, 2, 3, false},
    };
    for (const Case& c : cases) {
        LevelFixture f;
        f.gm->gameOn = false;  // the latch is set even outside a match
        f.SetBar(c.start);
        f.lm->MoveCentralBar(c.push);
        EXPECT_FLOAT_EQ(f.bar->transform().position().y, c.y) << c.start << " + " << c.push;
        EXPECT_EQ(f.gm->gameFinished, c.finished) << c.start << " + " << c.push;
    }
}

// The nets stand at -5.5 and 5.5 and the comparison is strict: 5.5 decides nothing, 5.51 wins and
// -5.51 loses. Both 5.5 and -5.5 are exact as floats, so the edge cases do not hinge on rounding.
TEST(LevelManagerBar, DecidesOnlyStrictlyPastANetAndOnlyDuringAMatch) {
    enum Outcome { None, Win, Lose };
    struct Case {
        float push;
        bool gameOn;
        bool leaderboard;
        Outcome outcome;
    };
    const Case cases[] = {
        {-5.5f, true, false, None}, {-5.51f, true, false, Lose}, {5.5f, true, false, None},
        {5.51f, true, false, Win},  {6.0f, false, false, None},  {6.0f, true, true, Win},
    };
    for (const Case& c : cases) {
        LevelFixture f;
        f.gm->gameOn = c.gameOn;
        f.gm->leaderboard = c.leaderboard;
        Outcome got = None;
        // Stands in for the game's own handler; an outcome of None means that it was not called.
        f.gm->OnCompleteLevel = [&](bool won) { got = won ? Win : Lose; };
        f.lm->MoveCentralBar(c.push);
        EXPECT_EQ(got, c.outcome) << "push " << c.push;
        // With the leaderboard the bar explodes and the AI leaves on a win.
        EXPECT_EQ(f.ia->gameObject().activeSelf(), !(c.outcome == Win && c.leaderboard));
    }
}

TEST(LevelManagerBar, FeedsItsHeightToTheLevelMaterials) {
    LevelFixture f;
    Level& level = f.MakeLevel();
    auto shared = engine::Material::Create("Field");
    auto& skinObject = f.scene.CreateGameObject("skin", &level.transform());
    auto& skin = skinObject.AddComponent<engine::ShapeRenderer>();
    // Both renderers start from one shared material, so a height written to the shared one would
    // show up in the last check.
    skin.SetSharedMaterial(shared);
    level.skin = &skin;
    auto& obstacle = f.scene.CreateGameObject("Obstacle", &level.transform());
    auto& body = obstacle.AddComponent<engine::ShapeRenderer>();
    body.SetSharedMaterial(shared);
    // The manager reaches the materials through skin and allObstacle of the current level, so both
    // are filled before the bar moves.
    level.allObstacle = {&body};

    f.lm->MoveCentralBar(1.25f);
    EXPECT_FLOAT_EQ(skin.material().GetFloat("Height"), 1.25f);
    EXPECT_FLOAT_EQ(body.material().GetFloat("Height"), 1.25f);
    EXPECT_FALSE(shared->HasFloat("Height")) << "each renderer writes its own copy";
}

// The second argument is true for the AI's balls. Both calls add to the total, 4 + 3 = 7, but only
// the player's refreshes the text, which then shows the whole total and not the player's 3. The
// score is reached statically and must be 0 when the test begins.
TEST(LevelManagerScore, CountsEveryBallAndShowsOnlyThePlayersOnTheBoard) {
    LevelFixture f;
    Level& level = f.MakeLevel();
    auto& boardObject = f.scene.CreateGameObject("scoreBoard", &level.transform());
    auto& board = boardObject.AddComponent<game::LevelScoreBoard>();
    board.m_ScoreText = &boardObject.AddComponent<engine::TextMesh>();
    // A marker no score would produce, so an untouched text can be told from a written one.
    board.m_ScoreText->SetText("-");
    level.m_IaScoreBoard = &board;

    f.lm->NotifyBallScoreBoard(4, true);
    EXPECT_EQ(game::ScoringManager::CurrentScore(), 4);
    EXPECT_EQ(board.m_ScoreText->text(), "-");
    f.lm->NotifyBallScoreBoard(3, false);
    EXPECT_EQ(game::ScoringManager::CurrentScore(), 7);
    EXPECT_EQ(board.m_ScoreText->text(), "7");
}

// ---- the gate draw ----

std::vector<float> Heights(float from, float step, int count) {
    // From -4.7 in steps of 0.6, eight heights end at -0.5; from 0.5 they end at 4.7. Both sets
    // stay within 5 and on one side of a bar at 0. Multiplying by i keeps rounding errors from
    // adding up.
    std::vector<float> out;
    for (int i = 0; i < count; ++i) out.push_back(from + step * static_cast<float>(i));
    return out;
}

// Id 4 is the last tier, which the fixture weights 0 for both cannons. It cannot come out of the
// bag there, so finding it means that a special rule applied.
bool HasTopTier(const game::Player& p) {
    for (const auto& gate : p.multiplicatorOnSide)
        if (gate && gate->id == 4) return true;
    return false;
}

// Unrounded, the row at 0 would lie below a bar at 0.004 and go to the player. Rounded to 0.00 it
// is neither below nor above.
TEST(LevelManagerDraw, RoundsTheBarHeightSoARowAtZeroIsOnNeitherSide) {
    LevelFixture f;
    Level& level = f.LevelWithRows({-2.0f, 0.0f});
    f.SetBar(0.004f);  // drawn as 0.00
    Multiplicator* atZero = level.allLinesMultiplicator[1].multiplicators[0].get();
    // A draw with a single row on its side may choose nothing, hence 40 tries. At least one must
    // light the row at -2, or the idle row at 0 would prove little.
    int drawn = 0;
    for (int i = 0; i < 40; ++i) {
        f.lm->GetNewMultiplicators(*f.player);
        EXPECT_FALSE(atZero->activated);
        drawn += level.allLinesMultiplicator[0].multiplicators[0]->activated ? 1 : 0;
        f.lm->GetNewMultiplicators(*f.ia);
        EXPECT_FALSE(atZero->activated);
    }
    EXPECT_GT(drawn, 0);
    EXPECT_TRUE(f.ia->multiplicatorOnSide.empty()) << "no row on the AI's side: nothing chosen";
}

TEST(LevelManagerDraw, WithOnlyRowZeroOnItsSideThePlayerGetsNothingOrOneTopGate) {
    LevelFixture f;
    f.LevelWithRows({-3.0f, 3.0f});
    int kept = 0;
    for (int i = 0; i < 200; ++i) {
        // Cleared by hand so that a gate of the previous round cannot pass for one just drawn.
        f.player->multiplicatorOnSide.clear();
        f.lm->GetNewMultiplicators(*f.player);
        if (f.player->multiplicatorOnSide.empty()) {
            ++kept;
            continue;
        }
        ASSERT_EQ(f.player->multiplicatorOnSide.size(), 1u);
        EXPECT_EQ(f.player->multiplicatorOnSide[0]->id, 4);
    }
    // Half of 200 draws should give nothing. The standard deviation is about 7, so the bounds lie
    // some four deviations from 100.
    EXPECT_GT(kept, 70);
    EXPECT_LT(kept, 130);
}

// The numbers fit a draw that takes every second row, starting at the first or the second: 8 rows
// give four gates either way, 7 give four or three, 6 give three and 2 give one. Below four gates
// the first becomes the top tier.
TEST(LevelManagerDraw, FewerThanFourPlayerGatesMakeTheFirstOneTopTier) {
    struct Case {
        int rows;
        int minTop, maxTop;  // draws out of 40 with a top-tier gate
    };
    const Case cases[] = {{2, 40, 40}, {6, 40, 40}, {7, 1, 39}, {8, 0, 0}};
    for (const Case& c : cases) {
        LevelFixture f;
        f.LevelWithRows(Heights(-4.7f, 0.6f, c.rows));
        int top = 0;
        for (int i = 0; i < 40; ++i) {
            f.lm->GetNewMultiplicators(*f.player);
            if (!HasTopTier(*f.player)) continue;
            ++top;
            EXPECT_EQ(f.player->multiplicatorOnSide.front()->id, 4) << "the first gate is the one";
        }
        EXPECT_GE(top, c.minTop) << c.rows << " rows";
        EXPECT_LE(top, c.maxTop) << c.rows << " rows";
    }
}

// The player's bag starts with 3 + 3 + 2 + 1 + 0 = 9 entries. The four gates show the top tier
// whatever was drawn, yet four entries are still used up, leaving 5.
TEST(LevelManagerDraw, MassiveMultiplierGivesTopGatesAndStillEmptiesTheBag) {
    LevelFixture f;
    f.LevelWithRows(Heights(-4.7f, 0.6f, 8));
    f.gm->massivMultiplier = true;
    f.lm->GetNewMultiplicators(*f.player);
    ASSERT_EQ(f.player->multiplicatorOnSide.size(), 4u);
    for (const auto& gate : f.player->multiplicatorOnSide) EXPECT_EQ(gate->id, 4);
    EXPECT_EQ(f.player->multiplicatorAvaible.size(), 9 - 4);
}

// Entries are dealt without being put back, so the counts are exact. Nine draws of four make 36
// gates: four full player bags of 9 (3 * 4 = 12 of the first tier) or two AI bags of 18 (10 * 2 =
// 20). The player's third draw takes the last entry of one bag and three of the next, so refilling
// in mid-draw must not lose any.
TEST(LevelManagerDraw, TheBagDealsTiersInProportionToTheirWeights) {
    struct Case {
        bool ia;
        std::array<int, 5> counts;  // after 36 gates
    };
    const Case cases[] = {{false, {12, 12, 8, 4, 0}}, {true, {20, 10, 4, 2, 0}}};
    for (const Case& c : cases) {
        LevelFixture f;
        std::vector<float> heights = Heights(-4.7f, 0.6f, 8);
        // Eight rows on each side give either cannon four gates, which keeps the rule for fewer
        // than four out of the counts.
        for (float h : Heights(0.5f, 0.6f, 8)) heights.push_back(h);
        f.LevelWithRows(heights);
        game::Player& target = c.ia ? *f.ia : *f.player;
        std::array<int, 5> counts{};
        for (int draw = 0; draw < 9; ++draw) {
            f.lm->GetNewMultiplicators(target);
            ASSERT_EQ(target.multiplicatorOnSide.size(), 4u);
            for (const auto& gate : target.multiplicatorOnSide)
                ++counts[static_cast<size_t>(gate->id)];
        }
        EXPECT_EQ(counts, c.counts) << (c.ia ? "AI" : "player");
    }
}

TEST(LevelManagerDraw, AHugeWeightCostsNoMemoryAndStillDrawsByWeight) {
    LevelFixture f;
    f.LevelWithRows(Heights(-4.7f, 0.6f, 8));
    auto& tiers = f.gm->prefScript->mutiplicatorsData;
    // The weights are changed before the first draw, because that is when the empty bag is filled
    // from them.
    for (auto& tier : tiers) tier.weightPlayer = 0;
    tiers[3].weightPlayer = INT32_MAX;
    tiers[4].weightPlayer = 1;
    f.lm->GetNewMultiplicators(*f.player);
    ASSERT_EQ(f.player->multiplicatorOnSide.size(), 4u);
    for (const auto& gate : f.player->multiplicatorOnSide) EXPECT_EQ(gate->id, 3);
    // The bag must keep a count per tier, as one element per entry would need over two billion.
    // The sum is done in 64 bits since INT32_MAX + 1 overflows an int: 2147483648 - 4 = 2147483644
    // remain. The single top-tier entry has a chance of about 2e-9 of turning up in four draws.
    EXPECT_EQ(f.player->multiplicatorAvaible.size(), int64_t{INT32_MAX} + 1 - 4);
}

// The bag's size tells which weights filled it: 18 - 4 = 14 for the AI's own, 9 - 4 = 5 for the
// player's. The switch comes at level 100 for a divisor of 100, and level 400 changes nothing
// further. A divisor of 0 keeps the AI's weights.
TEST(LevelManagerDraw, AdaptiveAIWeightsSwitchInOneStepAtTheLevel) {
    struct Case {
        bool adaptive;
        int divisor, level;
        int64_t bagAfter;  // 18 AI entries or 9 player entries, minus 4 drawn
    };
    const Case cases[] = {{false, 100, 150, 14},
                          {true, 100, 99, 14},
                          {true, 100, 100, 5},
                          {true, 100, 400, 5},
                          {true, 0, 500, 14}};
    for (const Case& c : cases) {
        LevelFixture f;
        f.LevelWithRows(Heights(0.5f, 0.6f, 8));
        // These settings live outside the fixture, so both are set anew in each case and none
        // carries over to the next.
        game::RemoteConfigLoader::RemoteBalancing().mutiplicatorWeighAdaptativ = c.adaptive;
        game::RemoteConfigLoader::RemoteBalancing().weighDifferenceLevel = c.divisor;
        f.gm->level = c.level;
        f.lm->GetNewMultiplicators(*f.ia);
        EXPECT_EQ(f.ia->multiplicatorAvaible.size(), c.bagAfter)
            << "level " << c.level << " divisor " << c.divisor;
    }
}

TEST(LevelManagerDraw, RestartGivesEachCannonAFreshBag) {
    LevelFixture f;
    AddTemplates(f);
    // Leftovers of different sizes stand for a match stopped halfway. Restarting empties both bags
    // without refilling them; the next draw does that.
    f.player->multiplicatorAvaible.Add(1, 1);
    f.player->multiplicatorAvaible.Add(2, 1);
    f.ia->multiplicatorAvaible.Add(0, 1);
    f.lm->RestartForGame();
    EXPECT_TRUE(f.player->multiplicatorAvaible.empty());
    EXPECT_TRUE(f.ia->multiplicatorAvaible.empty());
    EXPECT_EQ(f.bar->transform().position(), engine::Vector3(0, 0, 0));
}

}  // namespace
