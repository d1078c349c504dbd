// Two games at once: each thread's game sees only its own controller, events and remote values.
#include <gtest/gtest.h>

#include <latch>
#include <thread>

#include "GameFixture.h"
#include "engine/core/Event.h"
#include "game/match/GameManager.h"
#include "game/match/RemoteConfigLoader.h"
#include "game/progression/ScoringManager.h"

namespace cctest {
namespace {

struct SideResult {
    bool ownController = false;  // GameManager::instance() was this game's every time
    int restarts = 0;            // EventOnGameRestart raised in this game
    int level = 0;
    int32_t score = 0;
    bool bonusLevel = false;
};

// Boots a game, waits for the other thread's, then restarts it `restarts` times and plays.
void PlaySide(std::latch& bothUp, int level, int restarts, bool bonusLevelRemote, SideResult& out) {
    TempDir dir;
    if (bonusLevelRemote)
        dir.Write("remote-config.json", R"({"RemoteConfigSettings": {"bonusLevel": true}})");
    GameFixture game(dir);
    game::GameManager& gm = game.gm();
    engine::ScopedHandler<> counter(game::GameManager::EventOnGameRestart(),
                                    [&] { ++out.restarts; });
    gm.level = level;
    bothUp.arrive_and_wait();
    bool own = true;
    for (int i = 0; i < restarts; ++i) {
        gm.RestartForGame();
        game::ScoringManager::IncreaseScore(level);
        game.Step(30);
        own = own && game::GameManager::instance().get() == &gm;
    }
    out.ownController = own;
    out.level = game::GameManager::instance()->level;
    out.score = game::ScoringManager::CurrentScore();
    out.bonusLevel = game::RemoteConfigLoader::RemoteSettings().bonusLevel;
}

TEST(SideBySide, TwoGamesOnTwoThreadsSeeOnlyTheirOwnManagersAndEvents) {
    std::latch bothUp(2);
    SideResult a, b;
    std::thread first([&] { PlaySide(bothUp, 3, 4, true, a); });
    std::thread second([&] { PlaySide(bothUp, 9, 7, false, b); });
    first.join();
    second.join();

    EXPECT_TRUE(a.ownController);
    EXPECT_TRUE(b.ownController);
    EXPECT_EQ(a.restarts, 4);
    EXPECT_EQ(b.restarts, 7);
    EXPECT_EQ(a.level, 3);
    EXPECT_EQ(b.level, 9);
    EXPECT_EQ(a.score, 3) << "the score restarts with each game's own restarts";
    EXPECT_EQ(b.score, 9);
    EXPECT_TRUE(a.bonusLevel) << "remote values are per game";
    EXPECT_FALSE(b.bonusLevel);
}

}  // namespace
}  // namespace cctest
