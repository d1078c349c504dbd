/*
 * Copies remote JSON values into four plain records, one Read per record. Each field is offered to
 * the reader with its current value and, for numbers, a range, so a partial object changes only
 * what it names. The variety list is the exception: its entries are checked afterwards, one by
 * one.
 */
#include "game/common/RemoteConfig.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/serial/JsonFields.h"

namespace game {

namespace {

// Bounds of remote values: wide enough for any balancing, narrow enough that no value can stall
// the game, overflow a coin amount or size a list by itself.
constexpr int kCoinCap = 1000000;
// Caps the AI's ball counts only; baseBall has its own tighter limit of 100.
constexpr int kBallCap = 10000;
// Shared by the fields that hold a level number or a count of levels.
constexpr int kLevelCap = 1000000;
// Five weights at this cap add up to 5000, so summing a set stays far inside int.
constexpr int kWeightCap = 1000;

// Replaces bad entries in place instead of removing them, because an entry's position decides its
// level and a removal would shift all later ones. {2, 7, -5, 4} becomes {2, -1, -1, 4}, with a
// single warning that counts 2.
void CheckVarieties(std::vector<int>& indicators) {
    int wrong = 0;
    for (int& v : indicators) {
        if (v >= -1 && v <= 4) continue;
        v = -1;
        ++wrong;
    }
    if (wrong > 0)
        engine::Log::Warning(
            fmt::format("{}: field \"varietyIndicators\" has {} entries outside "
                        "-1..4; those levels are classic",
                        RemoteConfigBalancing::kRecordName, wrong));
}

}  // namespace

// Switches have no range to check; a missing one keeps the value the record already holds.
void RemoteConfigSettings::Read(engine::JsonReader& r) {
    r.Field("incremental", incremental);
    r.Field("ballsTakeMultiColors", ballsTakeMultiColors);
    r.Field("bonusLevel", bonusLevel);
    r.Field("zoningSystem", zoningSystem);
    r.Field("leaderboard", leaderboard);
    r.Field("levelVariety", levelVariety);
    r.Field("skin", skin);
    r.Field("adaptativeIA", adaptativeIA);
    r.Field("counterABTest", counterABTest);
    r.Field("crosspromo", crosspromo);
}

void RemoteConfigBalancing::Read(engine::JsonReader& r) {
    // The lower bound is above zero, so remote data can slow the game but not stop it: 0 becomes
    // 0.1 and 9 becomes 5.
    r.Field("gameSpeed", gameSpeed, 0.1f, 5.0f);
    r.Field("baseBall", baseBall, 1, 100);
    r.Field("economicMultiplier", economicMultiplier, 0.01f, 100.0f);
    // With economicMultiplier at its limit of 100, a price at the cap comes to 100,000,000, which
    // still fits an int.
    r.Field("priceBall", priceBall, 0, kCoinCap);
    r.Field("winGains", winGains, 0, kCoinCap);
    // Both loss values are fractions, not percentages: 0.3 means 30 percent, and a remote 30 would
    // be clamped to 1.
    r.Field("powerPercentLossPerBall", powerPercentLossPerBall, 0.0f, 1.0f);
    r.Field("powerBallLossMax", powerBallLossMax, 0.0f, 1.0f);
    r.Field("ballSpeed", ballSpeed, 0.5f, 30.0f);
    r.Field("playerCanonSpeed", playerCanonSpeed, 0.01f, 2.0f);
    r.Field("enemiCanonSpeed", enemiCanonSpeed, 0.01f, 2.0f);
    r.Field("timeIAShootMin", timeIAShootMin, 0.1f, 60.0f);
    r.Field("timeIAShootMax", timeIAShootMax, 0.1f, 60.0f);
    r.Field("timeIAAim", timeIAAim, 0.0f, 10.0f);
    r.Field("maxBallIA", maxBallIA, 0, kBallCap);
    r.Field("ballAddingRateIA", ballAddingRateIA, 0, kBallCap);
    r.Field("obstacleSpeed", obstacleSpeed, 0.0f, 10.0f);
    r.Field("mutiplicatorWeighAdaptativ", mutiplicatorWeighAdaptativ);
    r.Field("weighDifferenceLevel", weighDifferenceLevel, 0, kLevelCap);
    // Zero is a legal weight, and is the default for x10 on both sides. The player and IA sets are
    // read separately, so one can change without the other.
    r.Field("multiplicatorx2WeightPlayer", multiplicatorx2WeightPlayer, 0, kWeightCap);
    r.Field("multiplicatorx3WeightPlayer", multiplicatorx3WeightPlayer, 0, kWeightCap);
    r.Field("multiplicatorx4WeightPlayer", multiplicatorx4WeightPlayer, 0, kWeightCap);
    r.Field("multiplicatorx5WeightPlayer", multiplicatorx5WeightPlayer, 0, kWeightCap);
    r.Field("multiplicatorx10WeightPlayer", multiplicatorx10WeightPlayer, 0, kWeightCap);
    r.Field("multiplicatorx2WeightIA", multiplicatorx2WeightIA, 0, kWeightCap);
    r.Field("multiplicatorx3WeightIA", multiplicatorx3WeightIA, 0, kWeightCap);
    r.Field("multiplicatorx4WeightIA", multiplicatorx4WeightIA, 0, kWeightCap);
    r.Field("multiplicatorx5WeightIA", multiplicatorx5WeightIA, 0, kWeightCap);
    r.Field("multiplicatorx10WeightIA", multiplicatorx10WeightIA, 0, kWeightCap);
    r.Field("reactivityIALevelNumber", reactivityIALevelNumber, 0, kLevelCap);
    r.Field("reactivityIAFinalModifier", reactivityIAFinalModifier, 0.0f, 1.0f);
    // The check runs only when Field reports that it took a list; the built-in one already keeps
    // to -1..4.
    if (r.Field("varietyIndicators", varietyIndicators)) CheckVarieties(varietyIndicators);
}

void RemoteSettingBonusLevel::Read(engine::JsonReader& r) {
    r.Field("bonusLevelOpportunityRate", bonusLevelOpportunityRate, 0, kLevelCap);
    r.Field("bonusLevelShotNumber", bonusLevelShotNumber, 1, 100);
    // A factor on winGains, despite the name: the default 0.03 with winGains 10 is 0.3 per coin,
    // and the limit of 10 allows ten times winGains.
    r.Field("percentWinCoinValue", percentWinCoinValue, 0.0f, 10.0f);
}

void RemoteSettingFTUE::Read(engine::JsonReader& r) {
    r.Field("playerBallPowerUp", playerBallPowerUp);
    r.Field("degressiveIABallPower", degressiveIABallPower);
    r.Field("noAds", noAds);
    r.Field("levelRangeNoAds", levelRangeNoAds, 0, kLevelCap);
    // Kept above zero so that the multiplier can weaken a ball but never cancel or invert its
    // power.
    r.Field("ballPowerMultiplier", ballPowerMultiplier, 0.1f, 10.0f);
}

}  // namespace game
