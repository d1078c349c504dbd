// Ball motion and contacts: bounces through the forward rule, the bar push, expiry and the
// collection immunity.
#include <gtest/gtest.h>

#include <cmath>

#include "FieldFixture.h"
#include "engine/render/TrailRenderer.h"

namespace {

using cctest::FieldFixture;
using game::RemoteConfigLoader;

// Places balls in the headless field and checks how they bounce, push the bar and end their
// flight. Shoot makes one ball through the owner's CreateBall, without a volley. The table-driven
// contact tests then call HandleCollision with a tag directly, so no scene step moves the ball
// first, while the lifetime tests set speed to 0 and step the scene to either side of a time
// limit. Each test builds its own field, where the player's stock is 3 and the first level's push
// help is off until a test turns it on.
game::Ball& Shoot(game::Player& owner, engine::Vector3 pos, engine::Vector3 dir) {
    game::Ball* b = owner.CreateBall(pos, dir, nullptr, nullptr);
    EXPECT_NE(b, nullptr);
    return *b;
}

TEST(BallBounce, WallContactsMirrorThroughTheForwardRule) {
    struct Case {
        const char* what;
        bool ia;
        engine::Vector3 pos;
        engine::Vector2 dir, expected;
    };
    const Case cases[] = {
        // Left wall (normal +x): (-0.2, 0.9) mirrors to (0.2, 0.9), opened up to (0.3, 0.9).
        {"left wall", false, {-3.3f, -2, 0}, {-0.2f, 0.9f}, {0.3f, 0.9f}},
        // Right wall, steep enough to stay as mirrored.
        {"right wall", false, {3.3f, -2, 0}, {0.5f, 0.6f}, {-0.5f, 0.6f}},
        // The bar's underside sends a player's ball down; the rule turns it up again.
        {"bar from below", false, {1, -0.3f, 0}, {0.5f, 0.6f}, {0.5f, 0.6f}},
        // The AI's ball bouncing off the bar's top is sent back down.
        {"AI off the bar", true, {1, 0.3f, 0}, {0.5f, -0.6f}, {0.5f, -0.6f}},
    };
    for (const Case& c : cases) {
        FieldFixture f;
        game::Player& owner = c.ia ? *f.ia : *f.player;
        game::Ball& b = Shoot(owner, c.pos, engine::Vector3(c.dir));
        b.HandleCollision(game::Tags::Wall);
        EXPECT_NEAR(b.direction.x, c.expected.x, 1e-5f) << c.what;
        EXPECT_NEAR(b.direction.y, c.expected.y, 1e-5f) << c.what;
        EXPECT_TRUE(b.inFlight()) << c.what;
    }
}

// The ball flies parallel to the wall face at x = -3.4 and passes left of the bar, which ends at
// -2.6, so its ray finds no normal to mirror about.
TEST(BallBounce, GrazingContactWhoseRayMissesKeepsTheDirection) {
    FieldFixture f;
    game::Ball& b = Shoot(*f.player, {-3.3f, -2, 0}, {0, 1, 0});
    b.HandleCollision(game::Tags::Wall);
    EXPECT_EQ(b.direction, (engine::Vector2{0, 1}));
}

TEST(BallBounce, RealFlightOffTheSideWall) {
    FieldFixture f;
    game::Ball& b = Shoot(*f.player, {-2.5f, -5, 0}, {-0.2f, 0.9f, 0});
    f.scene.StepSeconds(1.2f);
    ASSERT_TRUE(b.inFlight());
    EXPECT_NEAR(b.direction.x, 0.3f, 1e-5f);
    EXPECT_NEAR(b.direction.y, 0.9f, 1e-5f);
    // The centre should stay a radius away from the wall face; the extra 0.1 allows for a slight
    // overlap at the contact.
    EXPECT_GT(b.transform().position().x, -3.4f + game::Ball::kRadius - 0.1f);
}

TEST(BallCentral, PushFollowsOwnerSideLevelAndFreeze) {
    struct Case {
        const char* what;
        bool ia;
        int level;
        bool playerPowerUp, degressive, frozen;
        float barY;
        float expected;  // bar movement, in units of pushPower (0.1) x power (2)
    };
    const Case cases[] = {
        {"player, level 2", false, 2, true, true, false, 0, 1.0f},
        {"player, level 1 power-up", false, 1, true, false, false, 0, 1.3f},
        {"player, level 1 no power-up", false, 1, false, true, false, 0, 1.0f},
        {"AI pushes down", true, 2, false, false, false, 0, -1.0f},
        // Bar at 2.75: 8.25 from the player's net at -5.5, so x1.5.
        {"AI level 1 degressive", true, 1, false, true, false, 2.75f, -1.5f},
        {"frozen AI", true, 2, false, false, true, 0, 0.0f},
    };
    for (const Case& c : cases) {
        FieldFixture f;
        f.gm->level = c.level;
        // These settings must follow the fixture, whose constructor turns both flags off.
        RemoteConfigLoader::remoteFTUE().playerBallPowerUp = c.playerPowerUp;
        RemoteConfigLoader::remoteFTUE().degressiveIABallPower = c.degressive;
        RemoteConfigLoader::remoteFTUE().ballPowerMultiplier = 1.3f;
        f.bar->transform().SetPosition({0, c.barY, 0});
        game::Player& owner = c.ia ? *f.ia : *f.player;
        // The bar is 0.3 thick, so the ball starts 0.15 outside the face on its owner's side.
        const float fromY = c.ia ? c.barY + 0.3f : c.barY - 0.3f;
        game::Ball& b = Shoot(owner, {0, fromY, 0}, {0, c.ia ? -1.0f : 1.0f, 0});
        b.power = 2;
        if (c.frozen) owner.FreezeState(true);
        b.HandleCollision(game::Tags::Central);
        // The 0.2 is pushPower 0.1 times power 2. With the power-up the bar rises 1.3 x 0.2 =
        // 0.26; in the degressive case the factor is 8.25 / 5.5 = 1.5, so it drops 0.3, from 2.75
        // to 2.45.
        EXPECT_NEAR(f.bar->transform().position().y - c.barY, c.expected * 0.2f, 1e-5f) << c.what;
        EXPECT_FALSE(b.inFlight()) << c.what << ": the ball is destroyed either way";
        EXPECT_EQ(owner.activeBalls, 0) << c.what;
    }
}

TEST(BallCentral, VolleyReachesTheBarAndPushesItUp) {
    FieldFixture f;
    // LaunchBalls runs as a sequence, so the balls leave only as the scene is stepped.
    f.player->StartSequence(f.player->LaunchBalls());
    f.scene.StepSeconds(2.5f);
    EXPECT_EQ(f.player->activeBalls, 0);
    // Three balls of the base stock push 0.1 each, with no level help to scale them.
    EXPECT_NEAR(f.bar->transform().position().y, 3 * 0.1f, 1e-4f);
    EXPECT_TRUE(f.player->allBallReturned);
    EXPECT_EQ(f.player->ballNumber, 3) << "nothing came back";
}

TEST(BallLife, ExpiredBallFliesHomeAndCounts) {
    FieldFixture f;
    game::Ball& b = Shoot(*f.player, {1, -3, 0}, {0, 1, 0});
    b.speed = 0;  // hangs in mid-field
    // The two steps bracket the end of the ball's life: still flying at 5.9 s, timer run out by
    // 6.1 s. With no speed, the ball cannot reach a wall or the bar first.
    f.scene.StepSeconds(5.9f);
    EXPECT_TRUE(b.inFlight());
    f.scene.StepSeconds(0.2f);
    EXPECT_LE(b.deathTimer, 0.0f);
    EXPECT_GT(b.immuneMultiplicatorTimer, 0.8f);
    f.scene.StepSeconds(0.6f);
    EXPECT_FALSE(b.inFlight());
    EXPECT_EQ(f.player->activeBalls, 0);
    EXPECT_EQ(f.player->ballNumber, 0 + 3 + 1) << "collected balls join the next stock";
}

TEST(BallLife, BonusLevelBallsNeverExpire) {
    FieldFixture f;
    f.gm->isBonusLevel = true;
    game::Ball& b = Shoot(*f.player, {1, -3, 0}, {0, 1, 0});
    b.speed = 0;
    f.scene.StepSeconds(10.0f);
    EXPECT_TRUE(b.inFlight());
    // The timer still holds its full value after 10 s, so it is not counted down at all, rather
    // than running out and being ignored.
    EXPECT_FLOAT_EQ(b.deathTimer, game::Ball::kLifeSeconds);
}

TEST(BallLife, PlayerWallWaitsForTheSecurityTime) {
    FieldFixture f;  // securityTime 0.5
    // The trigger is 1.2 high and centred on y = -7, so the ball starts in the middle of it and
    // touches it from the first step. Only the 0.5 s security time delays its collection, which
    // the checks at 0.45 s and 0.55 s bracket.
    game::Ball& b = Shoot(*f.player, {0, -7, 0}, {0, 1, 0});
    b.speed = 0;  // stays inside its own "PlayerWall"
    f.scene.StepSeconds(0.45f);
    EXPECT_TRUE(b.inFlight());
    f.scene.StepSeconds(0.1f);
    EXPECT_FALSE(b.inFlight());
    EXPECT_EQ(f.player->ballNumber, 4);
}

TEST(BallQuality, TrailShowsOnlyFromMediumUpAndFollowsTheLevelInForce) {
    FieldFixture f;
    using Tavory::Analysis::Optimization::AutoQuality;
    AutoQuality::SetQualityLevel(1);
    game::Ball& b = Shoot(*f.player, {0, -3, 0}, {0, 1, 0});
    // The trail is attached after the ball was set up, so the level is passed on by hand once. In
    // the loop below, SetQualityLevel alone has to reach the ball.
    b.trail = &b.gameObject().AddComponent<engine::TrailRenderer>();
    b.OnQualityChanged(AutoQuality::QualityLevel());
    EXPECT_FALSE(b.trail->enabled());
    // The order crosses the threshold of 2 in both directions, so the trail must switch off again
    // as well as on.
    for (int level : {2, 5, 0, 4}) {
        AutoQuality::SetQualityLevel(level);
        EXPECT_EQ(b.trail->enabled(), level >= 2) << "level " << level;
    }
    // A reused ball takes the level in force, not the device's start-up rank.
    AutoQuality::SetQualityLevel(1);
    // Level 1 has already applied to the live ball; setting it up again must not turn the trail
    // back on.
    b.Initialisation({0, -3, 0}, {0, 1, 0}, false, 1, nullptr);
    EXPECT_FALSE(b.trail->enabled());
}

}  // namespace
