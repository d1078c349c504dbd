#pragma once
// Designer data of the simulated leaderboard: board shape, ranks and steps, colour bands and
// medals. Ranges hold a rank r when x < r <= y, so (0, 1) is rank 1 alone and (3, 10) is 4..10.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Resources;
}

namespace game {

struct RankRange {
    int x = 0;
    int y = 0;
    bool Holds(int rank) const { return x < rank && rank <= y; }
};

// Any pair holds the rank.
bool AnyHolds(const std::vector<RankRange>& ranges, int rank);

struct LeaderboardBackgroundColors {
    engine::Color backgroundColor{0, 0, 0, 0};
    engine::Color rankBackgroundColor{0, 0, 0, 0};
};

struct LeaderboardRankColorData {
    std::vector<RankRange> rankRanges;
    engine::Color backgroundColor{0, 0, 0, 0};
    engine::Color rankBackgroundColor{0, 0, 0, 0};
    engine::Color playerBackgroundColor{0, 0, 0, 0};
    engine::Color playerRankBackgroundColor{0, 0, 0, 0};
};

struct LeaderboardMedalData {
    std::vector<RankRange> ranges;
    std::string medalSprite;
    const std::string& MedalSprite() const { return medalSprite; }
};

struct LeaderboardRankData {
    int playerStartRank = 25000;
    int minRankStep = 12;
    int maxRankStep = 150;
    int maxScore = 2000000;
    std::vector<LeaderboardRankColorData> colorDatas;
};

struct LeaderboardData {
    int slotCount = 7;
    int playerSlotIndex = 3;
    float margin = 12;
    LeaderboardRankData rankData;
    std::vector<LeaderboardMedalData> leaderboardMedalDatas;

    // The shipped asset "LeaderboardData"; a missing or malformed one is logged and the
    // built-in values are used. Always valid afterwards (see Validate).
    static LeaderboardData Load(const engine::Resources& resources);
    // The built-in board: seven rows, the player fourth, medals for the top three.
    static LeaderboardData Defaults();
    // Reports and clamps values the board cannot run with: fewer than two rows, a player row
    // outside the board, a start rank below 1, steps below 1 or a maximum below the minimum,
    // a maximum score below 1, a negative margin.
    void Validate();

    // The first matching colour band's pair for the player's row or an opponent's;
    // transparent black when none matches.
    LeaderboardBackgroundColors ColorsFor(int rank, bool player) const;
    // The first matching medal's sprite, or empty for none.
    std::string MedalFor(int rank) const;
};

}  // namespace game
