#pragma once
// The four records of remote settings. Their field names are the names the remote service
// delivers them under; the defaults here are the values in force until (and unless) remote
// values arrive. Read: each record takes the fields it knows from a JSON object, keeps its
// default for a missing field and logs and keeps it for a field of the wrong type; a number
// outside its field's range is clamped into it with a warning.
#include <vector>

namespace engine {
class JsonReader;
}

namespace game {

// Feature switches.
struct RemoteConfigSettings {
    static constexpr const char* kRecordName = "RemoteConfigSettings";

    bool incremental = false;
    bool ballsTakeMultiColors = false;
    bool bonusLevel = false;
    bool zoningSystem = false;
    bool leaderboard = true;
    bool levelVariety = true;
    bool skin = true;
    bool adaptativeIA = false;
    bool counterABTest = false;  // the controller turns leaderboard, levelVariety and skin off
    bool crosspromo = false;

    void Read(engine::JsonReader& reader);
};

// Balancing values.
struct RemoteConfigBalancing {
    static constexpr const char* kRecordName = "RemoteConfigBalancing";

    float gameSpeed = 1;
    int baseBall = 3;
    float economicMultiplier = 1;
    int priceBall = 10;
    int winGains = 10;
    float powerPercentLossPerBall = 0;
    float powerBallLossMax = 0.3f;
    float ballSpeed = 3.5f;
    float playerCanonSpeed = 0.1f;  // seconds between two balls of a volley
    float enemiCanonSpeed = 0.1f;
    float timeIAShootMin = 3;  // seconds
    float timeIAShootMax = 6;
    float timeIAAim = 0.6f;
    int maxBallIA = 30;        // carried only; the AI's cap is PrefAndConst::maxBallsIA
    int ballAddingRateIA = 5;  // carried only; see PrefAndConst::addBallEveryLevelIA
    float obstacleSpeed = 1;
    bool mutiplicatorWeighAdaptativ = false;
    int weighDifferenceLevel = 100;
    int multiplicatorx2WeightPlayer = 3;
    int multiplicatorx3WeightPlayer = 3;
    int multiplicatorx4WeightPlayer = 2;
    int multiplicatorx5WeightPlayer = 1;
    int multiplicatorx10WeightPlayer = 0;
    int multiplicatorx2WeightIA = 10;
    int multiplicatorx3WeightIA = 5;
    int multiplicatorx4WeightIA = 2;
    int multiplicatorx5WeightIA = 1;
    int multiplicatorx10WeightIA = 0;
    int reactivityIALevelNumber = 100;
    float reactivityIAFinalModifier = 0.5f;
    // Level variety of level n: -1 classic, 0 Destructor, 1 Destructible, 2 MovingMulti,
    // 3 BigMulti, 4 Round.
    std::vector<int> varietyIndicators = {-1, -1, -1, -1, -1, 2,  -1, -1, 1, -1, -1, 3, -1, -1,
                                          0,  -1, 2,  1,  -1, 4,  -1, 3,  0, 1,  -1, 2, 4,  4,
                                          1,  0,  1,  -1, 4,  -1, 2,  3,  4, 3,  1,  2};

    void Read(engine::JsonReader& reader);
};

// Bonus-level values.
struct RemoteSettingBonusLevel {
    static constexpr const char* kRecordName = "RemoteSettingBonusLevel";

    int bonusLevelOpportunityRate = 6;
    int bonusLevelShotNumber = 1;
    float percentWinCoinValue = 0.03f;  // of winGains, per coin taken

    void Read(engine::JsonReader& reader);
};

// First-levels (first-time user) values.
struct RemoteSettingFTUE {
    static constexpr const char* kRecordName = "RemoteSettingFTUE";

    bool playerBallPowerUp = true;
    bool degressiveIABallPower = true;
    bool noAds = false;
    int levelRangeNoAds = 3;
    float ballPowerMultiplier = 1.8f;

    void Read(engine::JsonReader& reader);
};

}  // namespace game
