// The game boots at the player's stored quality choice unless the command line forces one, and
// the ball budget and physics stepping follow the level in force, not the device rank.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/physics/Physics2D.h"
#include "engine/storage/Storage.h"
#include "game/match/GameManager.h"
#include "game/match/PrefAndConst.h"
#include "game/quality/AutoQuality.h"
#include "game/quality/QualityChoice.h"
#include "game/scene/HeadlessGame.h"
#include "support/TempDir.h"

namespace {

using Tavory::Analysis::Optimization::AutoQuality;

TEST(QualityStartup, StoredChoiceAppliesUnlessTheCommandLineForcesALevel) {
    struct Case {
        std::optional<int> forced;
        int level, balls, velocityIterations;  // from the shipped assets of that level
    };
    for (const Case c : {Case{std::nullopt, 1, 250, 6}, Case{4, 4, 800, 8}}) {
        cctest::TempDir dir;
        game::HeadlessGameOptions o;
        o.dataFolder = dir.path();
        o.scene.qualityLevel = c.forced;
        o.configure = [](engine::Scene& s) {
            s.GetSystem<engine::Storage>().prefs().SetInt(game::QualityChoice::kPrefKey, 1);
        };
        game::HeadlessGame g(o);
        ASSERT_TRUE(g.Boot());
        EXPECT_EQ(AutoQuality::QualityLevel(), c.level);
        EXPECT_FALSE(AutoQuality::refreshLoopRunning());
        EXPECT_EQ(g.gm()->prefScript->maxBallsPerPlayer, c.balls);
        EXPECT_EQ(g.scene().GetSystem<engine::Physics2D>().settings().velocityIterations,
                  c.velocityIterations);
    }
}

}  // namespace
