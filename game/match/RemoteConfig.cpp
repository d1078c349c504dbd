/*
 * Copies JSON values into four settings records, one Read per record, each call pairing a key with
 * the field that receives it. RemoteConfigLoader builds a record with its defaults, wraps the
 * SDK's item in a JsonReader, calls Read and stores the result class-wide. No Read here checks a
 * range or compares one field with another, so values pass on as the reader delivers them.
 */
#include "game/match/RemoteConfig.h"

#include "engine/serial/JsonFields.h"

namespace game {

void RemoteConfigSettings::Read(engine::JsonReader& r) {
    r.Field("incremental", incremental);
    r.Field("ballsTakeMultiColors", ballsTakeMultiColors);
    r.Field("bonusLevel", bonusLevel);
    // ZoningManager::RestartForGame tests this flag; when it is false, the sky and the stand are
    // left as they are.
    r.Field("zoningSystem", zoningSystem);
    r.Field("leaderboard", leaderboard);
    r.Field("levelVariety", levelVariety);
    r.Field("skin", skin);
    r.Field("adaptativeIA", adaptativeIA);
    r.Field("counterABTest", counterABTest);
    r.Field("crosspromo", crosspromo);
}

// The quoted keys are the contract with the delivered item, odd spellings such as
// "enemiCanonSpeed" and "mutiplicatorWeighAdaptativ" included. A field can be renamed freely in
// C++, but its string has to change together with the data.
void RemoteConfigBalancing::Read(engine::JsonReader& r) {
    r.Field("gameSpeed", gameSpeed);
    r.Field("baseBall", baseBall);
    r.Field("economicMultiplier", economicMultiplier);
    r.Field("priceBall", priceBall);
    r.Field("winGains", winGains);
    r.Field("powerPercentLossPerBall", powerPercentLossPerBall);
    r.Field("powerBallLossMax", powerBallLossMax);
    r.Field("ballSpeed", ballSpeed);
    r.Field("playerCanonSpeed", playerCanonSpeed);
    r.Field("enemiCanonSpeed", enemiCanonSpeed);
    r.Field("timeIAShootMin", timeIAShootMin);
    r.Field("timeIAShootMax", timeIAShootMax);
    r.Field("timeIAAim", timeIAAim);
    r.Field("maxBallIA", maxBallIA);
    r.Field("ballAddingRateIA", ballAddingRateIA);
    r.Field("obstacleSpeed", obstacleSpeed);
    r.Field("mutiplicatorWeighAdaptativ", mutiplicatorWeighAdaptativ);
    r.Field("weighDifferenceLevel", weighDifferenceLevel);
    // The weights form two parallel sets, Player and IA, over the same steps x2, x3, x4, x5 and
    // x10, so a new step needs a line in both.
    r.Field("multiplicatorx2WeightPlayer", multiplicatorx2WeightPlayer);
    r.Field("multiplicatorx3WeightPlayer", multiplicatorx3WeightPlayer);
    r.Field("multiplicatorx4WeightPlayer", multiplicatorx4WeightPlayer);
    r.Field("multiplicatorx5WeightPlayer", multiplicatorx5WeightPlayer);
    r.Field("multiplicatorx10WeightPlayer", multiplicatorx10WeightPlayer);
    r.Field("multiplicatorx2WeightIA", multiplicatorx2WeightIA);
    r.Field("multiplicatorx3WeightIA", multiplicatorx3WeightIA);
    r.Field("multiplicatorx4WeightIA", multiplicatorx4WeightIA);
    r.Field("multiplicatorx5WeightIA", multiplicatorx5WeightIA);
    r.Field("multiplicatorx10WeightIA", multiplicatorx10WeightIA);
    r.Field("reactivityIALevelNumber", reactivityIALevelNumber);
    r.Field("reactivityIAFinalModifier", reactivityIAFinalModifier);
    r.Field("varietyIndicators", varietyIndicators);
}

void RemoteSettingBonusLevel::Read(engine::JsonReader& r) {
    r.Field("bonusLevelOpportunityRate", bonusLevelOpportunityRate);
    r.Field("bonusLevelShotNumber", bonusLevelShotNumber);
    r.Field("percentWinCoinValue", percentWinCoinValue);
}

void RemoteSettingFTUE::Read(engine::JsonReader& r) {
    r.Field("playerBallPowerUp", playerBallPowerUp);
    r.Field("degressiveIABallPower", degressiveIABallPower);
    r.Field("noAds", noAds);
    r.Field("levelRangeNoAds", levelRangeNoAds);
    r.Field("ballPowerMultiplier", ballPowerMultiplier);
}

}  // namespace game
