// Multiplier gates (copies, families, the ball limit) and the Moving shuttle.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "FieldFixture.h"
#include "engine/core/Log.h"
#include "game/field/Moving.h"

namespace {

using cctest::FieldFixture;

// Tests multiplier gates and the Moving shuttle on a FieldFixture scene. Gate tests hand a ball to
// BallEntered directly, or fly it there by stepping the scene, then count the player's balls and
// look at the marks that record which gates a ball has used. Shuttle tests place an object, add
// Moving and step frames, since its legs are tweens that need scene time. Clockwise negates the
// angle before an ordinary counter-clockwise rotation, so {0, 1} turned by 10 degrees becomes
// about {0.174, 0.985}, leaning right.
engine::Vector2 Clockwise(engine::Vector2 v, float deg) {
    const float a = -deg * engine::Mathf::Deg2Rad;
    return {v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a)};
}

TEST(Gate, CopiesFanOutAlternatingClockwiseFirst) {
    struct Case {
        int row;                   // ballAdded = 1, 2, 3
        std::vector<float> turns;  // clockwise, in anglePerBall units, per copy
    };
    // Copies switch sides each time and the angle widens once both sides are taken: three copies
    // at 10 degrees per ball leave at 10, -10 and 20 degrees clockwise.
    for (const Case& c : {Case{0, {1}}, Case{1, {1, -1}}, Case{2, {1, -1, 2}}}) {
        FieldFixture f;  // anglePerBall 10, ballDecal 0.1
        game::Multiplicator& gate = f.AddGate(0, -3, c.row);
        game::Ball* origin = f.player->CreateBall({0, -4, 0}, {0, 1, 0}, nullptr, nullptr);
        origin->power = 0.7f;
        gate.BallEntered(*origin);
        auto balls = f.BallsOf(*f.player);
        // The origin stays in play next to its copies. The loop below relies on it being first in
        // the list, so copy i sits at i + 1.
        ASSERT_EQ(balls.size(), c.turns.size() + 1) << "row " << c.row;
        EXPECT_TRUE(origin->HasUsed(gate));
        for (size_t i = 0; i < c.turns.size(); ++i) {
            const game::Ball* copy = balls[i + 1];
            const engine::Vector2 want = Clockwise({0, 1}, c.turns[i] * 10.0f);
            EXPECT_NEAR(copy->direction.x, want.x, 1e-5f) << "row " << c.row << " copy " << i;
            EXPECT_NEAR(copy->direction.y, want.y, 1e-5f) << "row " << c.row << " copy " << i;
            // Offset across the flight: right for a clockwise copy.
            EXPECT_NEAR(copy->transform().position().x, c.turns[i] * 0.1f, 1e-5f);
            EXPECT_FLOAT_EQ(copy->power, 0.7f);
            EXPECT_FLOAT_EQ(copy->accelerationTimer, f.prefs->TimeAddedSpeed);
            // The copy appears next to the gate, so without this mark it could be multiplied by
            // the same gate again.
            EXPECT_TRUE(copy->HasUsed(gate));
        }
    }
}

TEST(Gate, FamilyCannotReuseItsGatesButCanUseOthers) {
    FieldFixture f;
    game::Multiplicator& first = f.AddGate(0, -4, 0);
    game::Multiplicator& second = f.AddGate(0, -2, 0);
    game::Ball* origin = f.player->CreateBall({0, -5, 0}, {0, 1, 0}, nullptr, nullptr);
    first.BallEntered(*origin);
    second.BallEntered(*origin);
    ASSERT_EQ(f.player->activeBalls, 3);
    // The last ball is the copy that the second gate made from the origin. It never entered the
    // first gate itself, so that mark can only come from inheritance.
    game::Ball* grandchild = f.BallsOf(*f.player).back();
    EXPECT_TRUE(grandchild->HasUsed(first)) << "inherited from the origin";
    EXPECT_TRUE(grandchild->HasUsed(second));

    // Both calls repeat a gate that the ball is already marked with, so the count stays at 3.
    first.BallEntered(*grandchild);
    second.BallEntered(*origin);
    EXPECT_EQ(f.player->activeBalls, 3);

    // An unused gate still works for the same ball, which shows that the marks are kept per gate
    // and do not block multiplying altogether.
    game::Multiplicator& third = f.AddGate(0, 0, 0);
    third.BallEntered(*grandchild);
    EXPECT_EQ(f.player->activeBalls, 4);
}

TEST(Gate, BallsFlyingThroughAnX3GateLeaveThree) {
    FieldFixture f;
    // Row 1 adds two copies, so the single launched ball becomes 1 + 2 = 3 on its way through.
    f.AddGate(0, -4, 1);
    f.player->ballNumber = 1;
    f.player->StartSequence(f.player->LaunchBalls());
    f.scene.StepSeconds(1.2f);
    EXPECT_EQ(f.player->activeBalls, 3);
    f.scene.StepSeconds(2.0f);
    EXPECT_EQ(f.player->activeBalls, 0);
    EXPECT_NEAR(f.bar->transform().position().y, 0.3f, 1e-4f);
}

TEST(Gate, ImmuneBallPassesWithoutEffect) {
    FieldFixture f;
    game::Multiplicator& gate = f.AddGate(0, -3, 2);
    game::Ball* b = f.player->CreateBall({0, -4, 0}, {0, 1, 0}, nullptr, nullptr);
    // While this timer is above zero the gate neither copies the ball nor marks itself as used.
    b->immuneMultiplicatorTimer = 0.5f;
    gate.BallEntered(*b);
    EXPECT_EQ(f.player->activeBalls, 1);
    EXPECT_FALSE(b->HasUsed(gate));
}

TEST(Gate, LimitAllowsOneBallAboveMaxAndLogs) {
    FieldFixture f;
    f.prefs->maxBallsPerPlayer = 3;
    game::Multiplicator& gate = f.AddGate(0, -3, 4);  // x10: nine copies asked
    game::Ball* b = f.player->CreateBall({0, -4, 0}, {0, 1, 0}, nullptr, nullptr);
    engine::LogCapture log;
    gate.BallEntered(*b);
    // The count goes 1, 2, 3, 4 and stops once it is above the maximum of 3, so three of the nine
    // copies are made. The refused six share one log line.
    EXPECT_EQ(f.player->activeBalls, 4);
    EXPECT_EQ(log.Count("Too much balls"), 1);

    // Already above the limit: no copy at all, and still no failure.
    game::Multiplicator& other = f.AddGate(1, -3, 0);
    other.BallEntered(*b);
    EXPECT_EQ(f.player->activeBalls, 4);
    // The capture is still the same one, so this is one new line on top of the first.
    EXPECT_EQ(log.Count("Too much balls"), 2);
}

TEST(Moving, WithoutAWallTheFirstLegHeadsForTheOrigin) {
    FieldFixture f;
    auto& go = f.scene.CreateGameObject("Shuttle");
    go.transform().SetPosition({-20, 3, 0});
    auto& m = go.AddComponent<game::Moving>();
    f.scene.StepFrames(2);
    // The target is the world's zero vector, not a point at the shuttle's own height of 3.
    EXPECT_EQ(m.end, engine::Vector3::zero());
    EXPECT_EQ(m.sens, -1) << "the next leg goes the other way";
    EXPECT_GT(go.transform().position().x, -20.0f);
    EXPECT_TRUE(f.scene.GetSystem<engine::Tweens>().IsTweening(m.TweenId()));
}

TEST(Moving, LegsStopHalfAUnitShortOfTheWallsAndTurnBack) {
    FieldFixture f;
    // Set before the shuttle exists, because Moving takes its speed from the balancing values when
    // it starts.
    game::RemoteConfigLoader::RemoteBalancing().obstacleSpeed = 4;
    auto& go = f.scene.CreateGameObject("Shuttle");
    go.transform().SetPosition({0, 3, 0});
    auto& m = go.AddComponent<game::Moving>();
    f.scene.StepFrames(1);
    EXPECT_FLOAT_EQ(m.speed, 4.0f);
    EXPECT_NEAR(m.end.x, 2.9f, 1e-4f);
    f.scene.StepSeconds(1.0f);  // 2.9 units at 4 u/s, then back toward -2.9
    // The first leg takes 2.9 / 4, about 0.73 s, so roughly a quarter of a second of the return
    // leg has run by now.
    EXPECT_NEAR(m.end.x, -2.9f, 1e-4f);
    EXPECT_LT(go.transform().position().x, 2.9f);
}

TEST(Moving, NoRoomOnEitherSideStopsAfterTwoTries) {
    FieldFixture f;
    // The boxes are 1 wide, so their inner faces lie at 18.8 and 21.2. That leaves 1.2 units on
    // each side of the shuttle, or 0.7 after the half unit kept free, which is too short for a
    // leg.
    f.AddBox("NarrowLeft", game::Tags::Wall, game::kLayerWall, {18.3f, 3}, {1, 2});
    f.AddBox("NarrowRight", game::Tags::Wall, game::kLayerWall, {21.7f, 3}, {1, 2});
    f.scene.StepFrames(1);  // the new walls join the world
    auto& go = f.scene.CreateGameObject("Shuttle");
    go.transform().SetPosition({20, 3, 0});
    auto& m = go.AddComponent<game::Moving>();
    f.scene.StepSeconds(1.0f);
    EXPECT_EQ(go.transform().position(), (engine::Vector3{20, 3, 0}));
    // One failed try per direction. The counter ends the search, which would otherwise keep
    // flipping between two blocked sides.
    EXPECT_EQ(m.securityCounter, 2);
    EXPECT_FALSE(f.scene.GetSystem<engine::Tweens>().IsTweening(m.TweenId()));
}

TEST(Moving, DisablingMidLegReturnsToTheLegStartAndRemovesTheShuttle) {
    FieldFixture f;
    auto& go = f.scene.CreateGameObject("Shuttle");
    go.transform().SetPosition({0, 3, 0});
    go.AddComponent<game::Moving>();
    f.scene.StepSeconds(1.0f);
    ASSERT_GT(go.transform().position().x, 0.5f);
    go.SetActive(false);
    EXPECT_EQ(go.transform().position(), (engine::Vector3{0, 3, 0}));
    // The position is already back when SetActive returns, but the component is checked a frame
    // later because its removal is deferred.
    f.scene.StepFrames(1);
    EXPECT_EQ(go.GetComponent<game::Moving>(), nullptr);
}

}  // namespace
