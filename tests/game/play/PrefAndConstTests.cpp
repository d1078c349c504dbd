// The tuning table's own rules: remote economy rounding, the forward rule, opponent names.
#include <gtest/gtest.h>

#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/field/Player.h"
#include "game/match/PrefAndConst.h"
#include "game/match/RemoteConfigLoader.h"

namespace {

// Sets up a bare scene holding the tuning table and two players, one of them flagged as IA, so the
// table's rules run without booting the game. The constructor leaves Initialisation to the test,
// which lets remote values be changed first. The five multiplier entries are made by hand because
// Initialisation writes into them by index.
struct Table {
    Table() {
        auto& go = scene.CreateGameObject("Pref");
        pref = &go.AddComponent<game::PrefAndConst>();
        pref->mutiplicatorsData.resize(5);
        player = &scene.CreateGameObject("Player").AddComponent<game::Player>();
        ia = &scene.CreateGameObject("IA").AddComponent<game::Player>();
        ia->isIA = true;
    }
    engine::Scene scene{42};
    game::PrefAndConst* pref = nullptr;
    game::Player* player = nullptr;
    game::Player* ia = nullptr;
};

TEST(PrefAndConst, EconomyFromTheRemoteValuesFloorsThePriceAndCeilsTheGains) {
    Table t;
    auto& b = game::RemoteConfigLoader::RemoteBalancing();
    b.economicMultiplier = 1.5f;
    b.priceBall = 10;
    b.winGains = 7;
    b.multiplicatorx3WeightIA = 9;
    // Reads the remote values, so they are set above it. With a multiplier of 1.5 the price 10
    // becomes 15, and the gain 7 becomes 10.5, which is rounded up to 11.
    t.pref->Initialisation();
    EXPECT_EQ(t.pref->priceBall, 15);
    EXPECT_EQ(t.pref->winGains, 11);
    EXPECT_EQ(t.pref->mutiplicatorsData[1].weightIA, 9);
    EXPECT_EQ(t.pref->mutiplicatorsData[0].weightPlayer, 3);
}

TEST(PrefAndConst, GoOnlyForwardTurnsAndOpensDirections) {
    Table t;
    struct Case {
        bool ia;
        engine::Vector3 in, out;
    } cases[] = {{false, {0.1f, -0.05f, 0}, {0.2f, 0.15f, 0}},
                 {true, {0.5f, 0.6f, 0}, {0.5f, -0.6f, 0}},
                 {false, {-0.2f, 0.3f, 0}, {-0.3f, 0.3f, 0}},
                 {false, {0.2f, 0.9f, 0}, {0.3f, 0.9f, 0}},
                 {true, {0, 0, 0.5f}, {0.1f, 0.1f, 0.5f}}};
    for (const Case& c : cases) {
        // The player must end with positive y and the IA with negative, and a component too close
        // to zero is pushed 0.1 outwards. So (0.1, -0.05) turns to y 0.05, then opens to (0.2,
        // 0.15).
        const auto r = t.pref->GoOnlyForward(c.ia ? *t.ia : *t.player, c.in);
        EXPECT_NEAR(r.x, c.out.x, 1e-6f);
        EXPECT_NEAR(r.y, c.out.y, 1e-6f);
        EXPECT_NEAR(r.z, c.out.z, 1e-6f);
    }
}

TEST(PrefAndConst, OpponentNamesHaveTheFiveBlocksAndDoubledNamesComeTwiceAsOften) {
    Table t;
    const auto& names = t.pref->allPlayerNames;
    ASSERT_EQ(names.size(), 199u);
    EXPECT_EQ(names[10], "Smith");
    EXPECT_EQ(names[93], "Bingo");
    EXPECT_EQ(names[137], "CluelessJuvenile ");
    EXPECT_EQ(names[198], "InnocentBullfrog");
    std::map<std::string, int> drawn;
    const int draws = 199 * 400;
    for (int i = 0; i < draws; ++i) ++drawn[t.pref->GetRandomIdentity().name];
    // Dividing by 400 gives the expected count of a name listed once in 199. A doubled name
    // averages 800 draws, and 0.35 allows 140 either way.
    for (const char* doubled : {"StormFairy", "Grampaladin", "Micro", "Pig", "Captain"})
        EXPECT_NEAR(drawn[doubled] / 400.0, 2.0, 0.35) << doubled;
    EXPECT_NEAR(drawn["Smith"] / 400.0, 1.0, 0.25);
}

}  // namespace
