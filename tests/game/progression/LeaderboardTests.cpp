// The leaderboard's rules that need no board: rank steps, target ranks, range tests, the
// designer data's repairs and the opponents' names.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/progression/LeaderboardData.h"
#include "game/progression/LeaderboardLayoutView.h"
#include "game/progression/PseudoPool.h"
#include "game/progression/RandomizePseudo.h"

namespace game {
namespace {

// Tests the leaderboard's arithmetic and data rules directly, with no scene and no rows on screen.
// The rank tests set a few fields of LeaderboardRankData and call the static functions of
// LeaderboardLayoutView, while the range, medal, colour and repair tests work on LeaderboardData
// itself. Name picking runs on a small pool with a seeded random source. Colours are compared
// channel by channel through Same.
bool Same(engine::Color a, engine::Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

TEST(LeaderboardRules, RankStepClimbsAtLeastTheMinimumNeverPastFirstAndAtMostTheMaximum) {
    LeaderboardRankData data;
    data.minRankStep = 10;
    data.maxRankStep = 80;
    struct Case {
        int rank, target, step;
    };
    // The distance is held between 10 and 80, and then rank 1 overrides even the minimum: from 5
    // the step is 4, not 10. 500 -> 900 lies 400 places the wrong way and still climbs 80. 2 -> 2
    // has no distance, is raised to the minimum and cut to 1.
    for (const Case c : {Case{25000, 24990, 10},  // close to the target: the minimum
                         Case{25000, 24970, 30},  // the distance
                         Case{25000, 20000, 80},  // far: the maximum
                         Case{500, 900, 80},      // a worse target still climbs
                         Case{5, 1, 4}, Case{2, 1, 1}, Case{2, 2, 1},  // never past rank 1
                         Case{1, 1, 0}}) {
        SCOPED_TRACE(testing::Message() << c.rank << " -> " << c.target);
        EXPECT_EQ(LeaderboardLayoutView::RankStep(data, c.rank, c.target), c.step);
    }
}

TEST(LeaderboardRules, TargetRankRunsFromTheStartRankToFirstAtTheMaximumScore) {
    LeaderboardRankData data;
    // 101 leaves exactly 100 places to climb, so half the maximum score gives 101 - 50 = 51.
    // Scores below 0 or above the maximum are held at the two ends.
    data.playerStartRank = 101;
    data.maxScore = 1000;
    EXPECT_EQ(LeaderboardLayoutView::TargetRank(data, 0), 101);
    EXPECT_EQ(LeaderboardLayoutView::TargetRank(data, -50), 101);
    EXPECT_EQ(LeaderboardLayoutView::TargetRank(data, 500), 51);
    EXPECT_EQ(LeaderboardLayoutView::TargetRank(data, 1000), 1);
    EXPECT_EQ(LeaderboardLayoutView::TargetRank(data, 5000000), 1);
    data.playerStartRank = 4;  // 4 - 3 * 0.5 = 2.5: halves go to even
    data.maxScore = 2;
    EXPECT_EQ(LeaderboardLayoutView::TargetRank(data, 1), 2);
}

TEST(LeaderboardRules, RangesExcludeTheLowerBoundAndIncludeTheUpper) {
    struct Case {
        RankRange range;
        int rank;
        bool holds;
    };
    // Neighbouring bands can share a bound without overlapping: 3 belongs to (0, 3] and 4 is the
    // first rank in (3, 10]. A band with equal bounds, such as (3, 3], holds nothing.
    for (const Case c : {Case{{0, 3}, 0, false}, Case{{0, 3}, 1, true}, Case{{0, 3}, 3, true},
                         Case{{0, 3}, 4, false}, Case{{3, 3}, 3, false}, Case{{0, 1}, 1, true},
                         Case{{3, 10}, 4, true}}) {
        SCOPED_TRACE(testing::Message() << "(" << c.range.x << ", " << c.range.y << ") " << c.rank);
        EXPECT_EQ(c.range.Holds(c.rank), c.holds);
    }
    LeaderboardData d = LeaderboardData::Defaults();
    EXPECT_EQ(d.MedalFor(1), "icon/medal_gold");
    EXPECT_EQ(d.MedalFor(3), "icon/medal_bronze");
    EXPECT_EQ(d.MedalFor(4), "");
    // The first matching band wins; the player gets the band's player pair.
    d.rankData.colorDatas = {{{{0, 5}},
                              engine::Color::red(),
                              engine::Color::red(),
                              engine::Color::green(),
                              engine::Color::blue()},
                             {{{0, 10}},
                              engine::Color::white(),
                              engine::Color::white(),
                              engine::Color::white(),
                              engine::Color::white()}};
    // Rank 5 lies in both bands, so red shows that the order of the list decides; rank 6 falls
    // through to the second band.
    EXPECT_TRUE(Same(d.ColorsFor(5, false).backgroundColor, engine::Color::red()));
    EXPECT_TRUE(Same(d.ColorsFor(5, true).rankBackgroundColor, engine::Color::blue()));
    EXPECT_TRUE(Same(d.ColorsFor(6, false).backgroundColor, engine::Color::white()));
    EXPECT_TRUE(Same(d.ColorsFor(11, true).backgroundColor, engine::Color::clear()))
        << "no band: transparent";
}

TEST(LeaderboardRules, DesignerValuesTheBoardCannotRunWithAreReportedAndClamped) {
    engine::LogCapture log;
    LeaderboardData d;
    d.slotCount = 5;
    d.playerSlotIndex = 9;
    d.rankData.minRankStep = 20;
    d.rankData.maxRankStep = 5;
    d.rankData.playerStartRank = 0;
    d.margin = -3;
    // Five slots make 4 the last index, and a maximum step below the minimum is raised to it, 5 to
    // 20. Ranks start at 1 and a margin cannot go under 0.
    d.Validate();
    EXPECT_EQ(d.playerSlotIndex, 4);
    EXPECT_EQ(d.rankData.maxRankStep, 20);
    EXPECT_EQ(d.rankData.playerStartRank, 1);
    EXPECT_EQ(d.margin, 0);
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Warning, "playerSlotIndex 9 is out of range; using 4"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "maxRankStep 5 is out of range; using 20"));
}

TEST(PseudoPool, NamesRespectBothExclusiveBoundsAndWarnWhenNoneFits) {
    using Tavory::Pattern::Random::PseudoPool;
    // A fixed seed keeps the sequence of picks the same from run to run.
    engine::Random random(3);
    // Length is counted in characters, not bytes: the Cyrillic name takes 8 bytes in UTF-8 and the
    // Japanese one 12, yet both count as 4 and fit below the bound of 5.
    const PseudoPool pool{{"A", "Bo", "Kim", "Жора", "東京太郎", "Alexandra"}};
    for (int i = 0; i < 50; ++i) {
        // A maximum of -1 means no upper bound, while the exclusive minimum of 1 rules out the
        // one-letter name.
        const std::string any = pool.GetRandomString(random, 1, -1);  // what the board asks
        EXPECT_NE(any, "A");
        EXPECT_FALSE(any.empty());
        const std::string mid = pool.GetRandomString(random, 2, 5);
        EXPECT_TRUE(mid == "Kim" || mid == "Жора" || mid == "東京太郎") << mid;
    }
    engine::LogCapture log;
    // Bounds that cross get a message of their own, apart from the one for bounds that no name
    // meets.
    EXPECT_EQ(pool.GetRandomString(random, 5, 3), "");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "Error string size asked with min:5 max:3 return empty"));
    // The longest name has nine letters, and the exclusive bound shuts it out too.
    EXPECT_EQ(pool.GetRandomString(random, 9, -1), "");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "No string selection found with min:9 max:-1 return empty"));
    EXPECT_EQ(Tavory::Pattern::Random::RandomizePseudo::GetRandomPseudo(random, nullptr, 1, -1),
              "");
    EXPECT_FALSE(
        Tavory::Pattern::Random::RandomizePseudo::GetRandomFlag(random, nullptr).has_value());
}

}  // namespace
}  // namespace game
