// The three scores and what is saved of them.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/storage/Storage.h"
#include "game/progression/ScoringManager.h"

namespace game {
namespace {

// Follows the level, total and high scores between ScoringManager's static calls and the saved
// preferences. Each test seeds the preferences, calls Initialize to load them, raises the level
// score and checks both the manager and what was stored. The seeding has to come first, because
// the expected scores are those Initialize reads.
class ScoringTest : public ::testing::Test {
protected:
    engine::Scene scene;  // its own scores: class-wide state lives in the scene
    engine::PlayerPrefs& prefs = scene.GetSystem<engine::Storage>().prefs();
};

TEST_F(ScoringTest, InitializeReadsTheSavedScoresAndClearsTheLevelScore) {
    // Gives Initialize a level score to clear; without it the zero below would prove nothing.
    ScoringManager::IncreaseScore(30);
    ScoringManager::Initialize();
    EXPECT_EQ(ScoringManager::TotalScore(), 0) << "nothing saved yet";
    EXPECT_EQ(ScoringManager::CurrentScore(), 0);

    prefs.SetInt("PlayerTotalScore", 1200);
    prefs.SetInt("PlayerHighScore", 90);
    ScoringManager::Initialize();
    EXPECT_EQ(ScoringManager::TotalScore(), 1200);
    EXPECT_EQ(ScoringManager::HighScore(), 90);
}

TEST_F(ScoringTest, WinAddsTheLevelScoreToTheSavedTotal) {
    prefs.SetInt("PlayerTotalScore", 100);
    ScoringManager::Initialize();
    ScoringManager::IncreaseScore(10);
    ScoringManager::IncreaseScore(25);
    EXPECT_EQ(ScoringManager::CurrentScore(), 35);
    // Adds 10 + 25 = 35 to the saved 100 and writes 135 to the preferences in the same call.
    ScoringManager::SetTotalScore();
    EXPECT_EQ(ScoringManager::TotalScore(), 135);
    EXPECT_EQ(prefs.GetInt("PlayerTotalScore"), 135);

    ScoringManager::Reset();
    EXPECT_EQ(ScoringManager::CurrentScore(), 0);
    EXPECT_EQ(ScoringManager::TotalScore(), 135) << "a restart keeps the total";
}

TEST_F(ScoringTest, HighScoreNeedsAStrictlyBetterLevel) {
    prefs.SetInt("PlayerHighScore", 50);
    ScoringManager::Initialize();
    struct Case {
        int levelScore;
        bool isNew;
        int highAfter;
    };
    // The rows share one scene, so the best of 50 carries from row to row. A tie at 50 does not
    // count as new.
    for (const Case c : {Case{40, false, 50}, Case{50, false, 50}, Case{51, true, 51}}) {
        SCOPED_TRACE(c.levelScore);
        ScoringManager::Reset();
        ScoringManager::IncreaseScore(c.levelScore);
        // Asked before the best is read: when the answer is yes, 51 has already replaced 50 in
        // memory and in the preferences.
        EXPECT_EQ(ScoringManager::IsNewHighScore(), c.isNew);
        EXPECT_EQ(ScoringManager::HighScore(), c.highAfter);
        EXPECT_EQ(prefs.GetInt("PlayerHighScore"), c.highAfter);
    }
}

}  // namespace
}  // namespace game
