// The settings screen's quality choice: cycling, storing, applying, and the stored value read
// back at start-up.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/storage/Storage.h"
#include "game/quality/AutoQuality.h"
#include "game/quality/QualityChoice.h"
#include "support/TempDir.h"

namespace game {
namespace {

using Tavory::Analysis::Optimization::AutoQuality;

// Walks one full cycle of clicks, from Auto through each preset and back to Auto. After a click it
// compares the component's choice, the stored number and the level in force, so a click that
// updates just one of them fails.
TEST(QualityChoiceTest, ClicksCycleThroughAutoAndThePresetsAndAreStored) {
    cctest::TempDir dir;
    engine::Scene scene;
    scene.GetSystem<engine::Storage>().Open(dir.path(), engine::Resources::Locate());
    AutoQuality::AssessQuality(true, std::nullopt);
    // The level is read before the component exists, so it is the automatic one that the last
    // click has to bring back.
    const int rank = AutoQuality::QualityLevel();
    auto& choice = scene.CreateGameObject("Quality").AddComponent<QualityChoice>();
    scene.Step(0.02f);
    EXPECT_FALSE(choice.choice()) << "nothing stored: Auto";

    auto& prefs = scene.GetSystem<engine::Storage>().prefs();
    choice.Next();
    EXPECT_EQ(choice.choice(), 0);
    // The fallback 99 is neither a preset nor Auto here, so a key that was never written cannot
    // pass as a stored 0.
    EXPECT_EQ(prefs.GetInt(QualityChoice::kPrefKey, 99), 0);
    EXPECT_EQ(AutoQuality::QualityLevel(), 0);
    EXPECT_FALSE(AutoQuality::refreshLoopRunning()) << "a fixed preset stops the check";

    // The choice is already 0, so PresetCount() - 1 more clicks end on the last preset. With six
    // presets that is five clicks, from 0 to 5.
    for (int i = 0; i < AutoQuality::PresetCount() - 1; ++i) choice.Next();
    EXPECT_EQ(AutoQuality::QualityLevel(), AutoQuality::PresetCount() - 1);
    choice.Next();  // past the last preset: Auto again
    EXPECT_FALSE(choice.choice());
    EXPECT_EQ(prefs.GetInt(QualityChoice::kPrefKey, 99), QualityChoice::kAuto);
    EXPECT_EQ(AutoQuality::QualityLevel(), rank) << "Auto goes back to the device rank";
    EXPECT_TRUE(AutoQuality::refreshLoopRunning()) << "and the check resumes";
}

TEST(QualityChoiceTest, StoredValuesOutsideThePresetsReadAsAuto) {
    cctest::TempDir dir;
    engine::Scene scene;
    auto& storage = scene.GetSystem<engine::Storage>();
    storage.Open(dir.path(), engine::Resources::Locate());
    auto& prefs = storage.prefs();
    EXPECT_FALSE(QualityChoice::StoredChoice(prefs, 6)) << "nothing stored";
    prefs.SetInt(QualityChoice::kPrefKey, 4);
    EXPECT_EQ(QualityChoice::StoredChoice(prefs, 6), 4);
    engine::LogCapture log;
    // With a count of 6 the valid presets are 0 to 5, so 6 is the first number past the end and -7
    // lies below the start.
    for (int bad : {6, -7}) {
        prefs.SetInt(QualityChoice::kPrefKey, bad);
        EXPECT_FALSE(QualityChoice::StoredChoice(prefs, 6)) << bad;
    }
    EXPECT_TRUE(log.Contains("Stored quality choice 6 is not a preset; using Auto"));
}

}  // namespace
}  // namespace game
