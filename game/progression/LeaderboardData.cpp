/*
 * Builds the leaderboard's tuning from a JSON resource laid over built-in values, and answers
 * which colours and medal a rank gets. Load starts from Defaults, reads the asset's fields into
 * that same object and ends with Validate, which brings the plain numbers back into range but
 * leaves the rank ranges as read. The lookups walk their lists in order and stop at the first
 * entry whose ranges hold the rank, so the order of the entries decides when ranges overlap.
 */
#include "game/progression/LeaderboardData.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/serial/JsonFields.h"
#include "engine/storage/Resources.h"

namespace game {

namespace {

constexpr const char* kAsset = "LeaderboardData";

// An element that does not read as two integers is dropped and the others are kept, so an entry
// can end up with no ranges at all and then matches no rank. The order within a pair is not
// checked: [10, 3] is accepted and holds nothing.
std::vector<RankRange> ReadRanges(engine::JsonReader& r, const char* name) {
    std::vector<RankRange> out;
    r.Elements(name, [&](engine::JsonReader& e, size_t) {
        std::vector<int> pair;
        if (e.Value(pair) && pair.size() == 2)
            out.push_back({pair[0], pair[1]});
        else
            engine::Log::Warning(std::string(kAsset) +
                                 ": a rank range is not a pair [x, y]; skipped");
    });
    return out;
}

void ReadRankData(engine::JsonReader& r, LeaderboardRankData& d) {
    r.Field("playerStartRank", d.playerStartRank);
    r.Field("minRankStep", d.minRankStep);
    r.Field("maxRankStep", d.maxRankStep);
    r.Field("maxScore", d.maxScore);
    r.Objects("colorDatas", d.colorDatas, [](engine::JsonReader& e, LeaderboardRankColorData& c) {
        c.rankRanges = ReadRanges(e, "rankRanges");
        e.Field("backgroundColor", c.backgroundColor);
        e.Field("rankBackgroundColor", c.rankBackgroundColor);
        e.Field("playerBackgroundColor", c.playerBackgroundColor);
        e.Field("playerRankBackgroundColor", c.playerRankBackgroundColor);
    });
}

// std::clamp needs lo <= hi, so a limit taken from another field may be passed only after that
// field has itself been clamped.
void Clamp(int& value, int lo, int hi, const char* what) {
    const int clamped = std::clamp(value, lo, hi);
    if (clamped == value) return;
    engine::Log::Warning(std::string(kAsset) + ": " + what + " " + std::to_string(value) +
                         " is out of range; using " + std::to_string(clamped));
    value = clamped;
}

}  // namespace

bool AnyHolds(const std::vector<RankRange>& ranges, int rank) {
    return std::any_of(ranges.begin(), ranges.end(),
                       [rank](const RankRange& r) { return r.Holds(rank); });
}

LeaderboardData LeaderboardData::Defaults() {
    LeaderboardData d;
    using engine::Color;
    auto band = [](RankRange range, Color bg, Color rankBg, Color playerBg, Color playerRankBg) {
        return LeaderboardRankColorData{{range}, bg, rankBg, playerBg, playerRankBg};
    };
    const Color player = Color::FromBytes(0x4C, 0xD9, 0x64),
                playerRank = Color::FromBytes(0x2E, 0x9E, 0x44);
    // Neighbouring bands share a number without overlapping, because the lower end is exclusive:
    // {2, 3} is rank 3 alone, and {3, 2147483647} takes over at rank 4 and runs to the largest
    // int.
    d.rankData.colorDatas = {
        band({0, 1}, Color::FromBytes(0xFF, 0xD2, 0x3F), Color::FromBytes(0xE0, 0x9A, 0x10), player,
             playerRank),
        band({1, 2}, Color::FromBytes(0xC9, 0xD1, 0xDC), Color::FromBytes(0x8E, 0x97, 0xA6), player,
             playerRank),
        band({2, 3}, Color::FromBytes(0xE8, 0xA0, 0x6A), Color::FromBytes(0xB0, 0x62, 0x30), player,
             playerRank),
        band({3, 2147483647}, Color::FromBytes(0x2B, 0x4C, 0x9B),
             Color::FromBytes(0x1B, 0x31, 0x6E), player, playerRank),
    };
    d.leaderboardMedalDatas = {{{{0, 1}}, "icon/medal_gold"},
                               {{{1, 2}}, "icon/medal_silver"},
                               {{{2, 3}}, "icon/medal_bronze"}};
    return d;
}

LeaderboardData LeaderboardData::Load(const engine::Resources& resources) {
    // Filled first, so the early return below already hands back a complete board.
    LeaderboardData d = Defaults();
    auto json = resources.LoadJson(kAsset);
    if (!json) {
        engine::Log::Warning(std::string(kAsset) +
                             ": resource missing or unreadable; built-in board used");
        return d;
    }
    engine::JsonReader r(*json, kAsset);
    r.Field("slotCount", d.slotCount);
    r.Field("playerSlotIndex", d.playerSlotIndex);
    r.Field("margin", d.margin);
    r.Object("LeaderboardRankData",
             [&](engine::JsonReader& rank) { ReadRankData(rank, d.rankData); });
    r.Objects("leaderboardMedalDatas", d.leaderboardMedalDatas,
              [](engine::JsonReader& e, LeaderboardMedalData& m) {
                  m.ranges = ReadRanges(e, "ranges");
                  e.Field("medalSprite", m.medalSprite);
              });
    d.Validate();
    return d;
}

void LeaderboardData::Validate() {
    Clamp(slotCount, 2, 50, "slotCount");
    // Uses the slotCount clamped just above: a slotCount of 1 becomes 2, and a playerSlotIndex of
    // 3 then becomes 1.
    Clamp(playerSlotIndex, 0, slotCount - 1, "playerSlotIndex");
    Clamp(rankData.playerStartRank, 1, 100000000, "playerStartRank");
    Clamp(rankData.minRankStep, 1, 1000000, "minRankStep");
    // The minimum step must be settled before it serves as the lower limit here. A minimum of 200
    // with a maximum of 150 raises the maximum to 200.
    Clamp(rankData.maxRankStep, rankData.minRankStep, 1000000, "maxRankStep");
    Clamp(rankData.maxScore, 1, 2147483647, "maxScore");
    if (margin < 0) {
        engine::Log::Warning(std::string(kAsset) + ": margin is negative; using 0");
        margin = 0;
    }
}

LeaderboardBackgroundColors LeaderboardData::ColorsFor(int rank, bool player) const {
    for (const auto& band : rankData.colorDatas) {
        if (!AnyHolds(band.rankRanges, rank)) continue;
        if (player) return {band.playerBackgroundColor, band.playerRankBackgroundColor};
        return {band.backgroundColor, band.rankBackgroundColor};
    }
    return {};
}

std::string LeaderboardData::MedalFor(int rank) const {
    for (const auto& medal : leaderboardMedalDatas)
        if (AnyHolds(medal.ranges, rank)) return medal.MedalSprite();
    return {};
}

}  // namespace game
