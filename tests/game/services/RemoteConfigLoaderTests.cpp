/*
 * Feeds remote settings to the loader through a headless SDK that reads them from a JSON file, and
 * checks which values replace the defaults. LoaderRun writes the file, configures the SDK and then
 * creates the loader, after which the tests move a virtual clock to either side of the answer. The
 * loaded values and the finished event are reached through static members of RemoteConfigLoader,
 * not through the component. Bad fields are judged one by one, so a wrong or extreme value does
 * not cost its neighbours theirs. If no answer comes within five real seconds, the loader finishes
 * with the defaults and ignores a later answer.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/match/RemoteConfigLoader.h"
#include "sdk/Sdk.h"
#include "support/TempDir.h"

namespace {

using game::RemoteConfigLoader;
constexpr float kFrame = 1.0f / 60.0f;

// The SDK on a folder holding `remoteJson` (none when empty), then the loader, as the loading
// scene makes them.
class LoaderRun {
public:
    // The order matters: the file and the settings must be in place before the loader is created,
    // and the handler is added first so that a finish raised during creation is counted too. A
    // remoteDelay without a value means that the SDK never answers. The handler keeps a pointer to
    // this object, so a LoaderRun must not be moved or copied.
    LoaderRun(const std::string& remoteJson, std::optional<float> remoteDelay) {
        if (!remoteJson.empty()) m_dir.Write("remote-config.json", remoteJson);
        sdk::SdkSettings settings;
        settings.headless = true;
        settings.dataFolder = m_dir.path();
        settings.remoteDelaySeconds = remoteDelay;
        sdk::Sdk::Get(scene).Configure(settings);
        RemoteConfigLoader::OnInitFinishedEvent().Add([this] {
            ++finished;
            finishedAt = scene.time().realtimeAsDouble();
        });
        scene.CreateGameObject("RemoteConfigLoader").AddComponent<RemoteConfigLoader>();
    }

    // Takes a point on the scene's real-time clock, not a duration, so successive calls must name
    // growing times. The 1e-6 margin absorbs rounding in the summed frames: nine frames of 1/60
    // make 0.15, and a sum a hair below that does not cost a tenth frame.
    void StepTo(double realSeconds) {
        while (scene.time().realtimeAsDouble() < realSeconds - 1e-6) scene.Step(kFrame);
    }

    engine::Scene scene;
    int finished = 0;
    // Stays -1 until the event fires, and each firing overwrites it, so it must be read together
    // with the counter.
    double finishedAt = -1;

private:
    cctest::TempDir m_dir;
};

TEST(RemoteConfigLoader, RemoteRecordsReplaceTheDefaultsWhenTheSdkAnswers) {
    // The records name just some of their fields. The checks can therefore tell replaced values,
    // such as baseBall 5, from defaults that stay, such as priceBall 10 and skin.
    LoaderRun run(R"({
        "RemoteConfigSettings": {"incremental": true, "counterABTest": true, "leaderboard": true,
                                 "someNewSwitch": 1},
        "RemoteConfigBalancing": {"gameSpeed": 1.5, "baseBall": 5, "varietyIndicators": [4, 4]},
        "RemoteSettingBonusLevel": {"bonusLevelShotNumber": 3}
    })",
                  0.2f);
    RemoteConfigLoader::remoteFTUE().noAds = true;  // no such record remotely: back to its defaults
    // The answer is due at 0.2 s, so 0.15 and 0.25 look at the state shortly before and shortly
    // after it.
    run.StepTo(0.15);
    EXPECT_FALSE(RemoteConfigLoader::RemoteSettings().incremental) << "defaults until the answer";
    EXPECT_EQ(run.finished, 0);
    run.StepTo(0.25);
    EXPECT_EQ(run.finished, 1);
    const auto& s = RemoteConfigLoader::RemoteSettings();
    EXPECT_TRUE(s.incremental);
    EXPECT_TRUE(s.counterABTest);
    EXPECT_TRUE(s.leaderboard) << "the control group is the controller's business";
    EXPECT_TRUE(s.skin);
    const auto& b = RemoteConfigLoader::RemoteBalancing();
    EXPECT_FLOAT_EQ(b.gameSpeed, 1.5f);
    EXPECT_EQ(b.baseBall, 5);
    EXPECT_EQ(b.varietyIndicators, (std::vector<int>{4, 4}));
    EXPECT_EQ(b.priceBall, 10);
    EXPECT_EQ(RemoteConfigLoader::RemoteBonusLevel().bonusLevelShotNumber, 3);
    EXPECT_EQ(RemoteConfigLoader::RemoteBonusLevel().bonusLevelOpportunityRate, 6);
    EXPECT_FALSE(RemoteConfigLoader::remoteFTUE().noAds);
    // Six seconds is past the five-second fallback. Had the answer not cancelled it, the event
    // would have fired a second time.
    run.StepTo(6);
    EXPECT_EQ(run.finished, 1) << "the emergency delay was stopped";
}

// A field of the wrong type keeps its default while valid fields in the same record are still
// taken, as ballSpeed 5 and levelRangeNoAds 7 show. Nothing is converted: 4.5 is not cut to 4 for
// baseBall, and 1 does not count as true for noAds.
TEST(RemoteConfigLoader, WrongTypesAreLoggedAndKeepTheirDefaults) {
    engine::LogCapture log;
    LoaderRun run(R"({"RemoteConfigBalancing": {"gameSpeed": "fast", "baseBall": 4.5,
                      "varietyIndicators": [1, "x"], "ballSpeed": 5},
                      "RemoteSettingFTUE": {"noAds": 1, "levelRangeNoAds": 7}})",
                  0);
    run.StepTo(0.1);
    const auto& b = RemoteConfigLoader::RemoteBalancing();
    EXPECT_FLOAT_EQ(b.gameSpeed, 1);
    EXPECT_EQ(b.baseBall, 3);
    // One bad entry rejects the whole list, so the default of 40 entries stays instead of a list
    // holding just the valid 1.
    EXPECT_EQ(b.varietyIndicators.size(), 40u);
    EXPECT_FLOAT_EQ(b.ballSpeed, 5);
    EXPECT_FALSE(RemoteConfigLoader::remoteFTUE().noAds);
    EXPECT_EQ(RemoteConfigLoader::remoteFTUE().levelRangeNoAds, 7);
    EXPECT_TRUE(log.Contains(
        engine::LogLevel::Warning,
        "RemoteConfigBalancing: field \"gameSpeed\" should be a number, got string \"fast\"; "
        "keeping the default"));
    // For a list the warning gives the index of the bad entry, here 1 for the string "x".
    for (const char* field : {"\"baseBall\"", "\"varietyIndicators[1]\"", "\"noAds\""})
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, field)) << field;
}

// Numbers of the right type but outside a field's range move to the nearest limit instead of
// falling back to the default: baseBall -5 becomes 1, although its default is 3.
TEST(RemoteConfigLoader, OutOfRangeValuesAreClampedWithOneWarningNamingEach) {
    engine::LogCapture log;
    // The values 1e12 and 4e9 are whole but do not fit a 32-bit int, so the range has to be
    // applied before they are narrowed. The text "Infinity" is accepted as a number for
    // timeIAShootMax and ends at its upper limit of 60.
    LoaderRun run(R"({"RemoteConfigBalancing": {"gameSpeed": 0, "baseBall": -5,
                      "economicMultiplier": 1e30, "multiplicatorx2WeightPlayer": 2147483647,
                      "multiplicatorx3WeightIA": 1e12, "ballSpeed": 0.000001, "winGains": 4e9,
                      "timeIAShootMax": "Infinity", "varietyIndicators": [9, -1, 2, -7]},
                      "RemoteSettingBonusLevel": {"bonusLevelShotNumber": 0},
                      "RemoteSettingFTUE": {"ballPowerMultiplier": -3}})",
                  0);
    run.StepTo(0.1);
    const auto& b = RemoteConfigLoader::RemoteBalancing();
    EXPECT_FLOAT_EQ(b.gameSpeed, 0.1f);
    EXPECT_EQ(b.baseBall, 1);
    EXPECT_FLOAT_EQ(b.economicMultiplier, 100);
    EXPECT_EQ(b.multiplicatorx2WeightPlayer, 1000);
    EXPECT_EQ(b.multiplicatorx3WeightIA, 1000);
    EXPECT_FLOAT_EQ(b.ballSpeed, 0.5f);
    EXPECT_EQ(b.winGains, 1000000);
    EXPECT_FLOAT_EQ(b.timeIAShootMax, 60);
    // List entries are not moved to the nearest limit: 9 and -7 both become -1, while -1 and 2 are
    // valid and stay. That makes two replaced entries, reported together in one warning.
    EXPECT_EQ(b.varietyIndicators, (std::vector<int>{-1, -1, 2, -1}));
    EXPECT_EQ(RemoteConfigLoader::RemoteBonusLevel().bonusLevelShotNumber, 1);
    EXPECT_FLOAT_EQ(RemoteConfigLoader::remoteFTUE().ballPowerMultiplier, 0.1f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "RemoteConfigBalancing: field \"economicMultiplier\" number 1e+30 is "
                             "out of range [0.01, 100]; using 100"));
    for (const char* field : {"\"gameSpeed\"", "\"baseBall\"", "\"multiplicatorx2WeightPlayer\"",
                              "\"multiplicatorx3WeightIA\"", "\"ballSpeed\"", "\"winGains\"",
                              "\"timeIAShootMax\"", "\"varietyIndicators\" has 2 entries",
                              "\"bonusLevelShotNumber\"", "\"ballPowerMultiplier\""})
        EXPECT_EQ(log.Count(field), 1) << field;
}

TEST(RemoteConfigLoader, WithoutAnAnswerInFiveRealSecondsTheDefaultsStayForTheRun) {
    const char* remote = R"({"RemoteConfigSettings": {"incremental": true}})";
    // The first answer comes one second after the fallback and the second never comes. Both runs
    // must look the same from outside.
    for (std::optional<float> answerAt : {std::optional<float>(6.0f), std::optional<float>()}) {
        LoaderRun run(remote, answerAt);
        // At this scale five real seconds are half a game second. A fallback counting game time
        // would not fire before 50 real seconds, far beyond this test.
        run.scene.time().SetTimeScale(0.1f);  // real seconds count, not game seconds
        run.StepTo(4.9);
        EXPECT_EQ(run.finished, 0);
        run.StepTo(5.1);
        EXPECT_EQ(run.finished, 1);
        EXPECT_NEAR(run.finishedAt, 5.0, 1.5 * kFrame);
        // Runs past the answer due at 6 s, which must neither raise the event again nor change the
        // settings.
        run.StepTo(8);
        EXPECT_EQ(run.finished, 1) << "late answer";
        EXPECT_FALSE(RemoteConfigLoader::RemoteSettings().incremental) << "late answer";
        EXPECT_EQ(RemoteConfigLoader::RemoteBalancing().varietyIndicators.size(), 40u);
    }
}

// The SDK has already answered during the single step, so a loader that just waited for the event
// would miss the records. No step follows its creation, which means the values must be in place
// when AddComponent returns. LoaderRun does not fit here because it creates the loader before any
// step.
TEST(RemoteConfigLoader, ALoaderMadeAfterTheAnswerTakesItAtOnce) {
    engine::Scene scene;
    cctest::TempDir dir;
    dir.Write("remote-config.json", R"({"RemoteConfigSettings": {"bonusLevel": true}})");
    sdk::SdkSettings settings;
    settings.headless = true;
    settings.dataFolder = dir.path();
    settings.remoteDelaySeconds = 0;
    sdk::Sdk::Get(scene).Configure(settings);
    scene.Step(kFrame);
    scene.CreateGameObject("RemoteConfigLoader").AddComponent<RemoteConfigLoader>();
    EXPECT_TRUE(RemoteConfigLoader::RemoteSettings().bonusLevel);
}

}  // namespace
