// The cannon: aiming by drag, the volley, returned balls, freeze and the bonus level's end.
#include <gtest/gtest.h>

#include <cmath>

#include "FieldFixture.h"
#include "engine/core/Log.h"
#include "game/common/Seams.h"

namespace {

using cctest::FieldFixture;
using game::RemoteConfigLoader;

// Tests the cannon from pointer input to the refill of its stock. A drag changes the aim, a
// release starts the LaunchBalls sequence, and each ball that comes back is reported to
// BallReturned until the last one sets the next stock. Pointer events are followed by a stepped
// frame, because the player handles them there. Freeze, the bonus win and the opponent's stock are
// tested through the same fixture. PivotAngle turns the pivot's Euler angle into a signed one, so
// 300 reads as -60 and left and right can be compared by sign.
float PivotAngle(const game::Player& p) {
    // Signed, in (-180, 180].
    return engine::Mathf::DeltaAngle(0.0f, p.pointerContainer->transform().localEulerAngles().z);
}

TEST(PlayerAim, DragBeyondTheScreenWidthClampsAtAngleMax) {
    FieldFixture f;
    f.PointerDown(400);
    f.scene.StepFrames(1);
    // This is 1300 px to the left on a screen 540 wide. Left is the positive side of
    // actualPercent, and 1.0 stands for the full 60 degrees.
    f.PointerMove(-900);  // more than a screen width to the left
    f.scene.StepFrames(1);
    EXPECT_FLOAT_EQ(f.player->actualPercent, 1.0f);
    EXPECT_NEAR(PivotAngle(*f.player), 60.0f, 1e-3f);  // left turn is counter-clockwise
    EXPECT_TRUE(f.player->canShoot) << "dragging does not fire";

    f.PointerMove(2000);
    f.scene.StepFrames(1);
    EXPECT_FLOAT_EQ(f.player->actualPercent, -1.0f);
    EXPECT_NEAR(PivotAngle(*f.player), -60.0f, 1e-3f);

    // A small drag is proportional: rotateSpeed 2, 27 px of 540 -> 0.1 of the range.
    f.PointerMove(1973);
    f.scene.StepFrames(1);
    // The overshoot beyond the limit is not stored, so moving back works at once: -1 + 0.1 = -0.9.
    EXPECT_NEAR(f.player->actualPercent, -0.9f, 1e-5f);
}

TEST(PlayerAim, ReleaseAndTapFireTheWholeStockAlongTheCurrentAim) {
    FieldFixture f;
    // Checks the number of balls in play and that each flies along the aim. The angle is measured
    // clockwise from straight up, hence sin for x and cos for y.
    auto expectAll = [&](float degreesClockwise, size_t count) {
        const auto balls = f.BallsOf(*f.player);
        ASSERT_EQ(balls.size(), count);
        const float a = degreesClockwise * engine::Mathf::Deg2Rad;
        for (const game::Ball* b : balls) {
            EXPECT_NEAR(b->direction.x, std::sin(a), 1e-4f);
            EXPECT_NEAR(b->direction.y, std::cos(a), 1e-4f);
        }
    };
    f.PointerDown(300);
    f.scene.StepFrames(1);
    f.PointerMove(327);  // aim 0.1 to the right
    f.scene.StepFrames(1);
    EXPECT_EQ(f.player->activeBalls, 0) << "nothing fires before the release";
    f.PointerUp(327);
    f.scene.StepFrames(1);
    // Balls leave one after another, so the volley needs time before all of them can be counted.
    f.scene.StepSeconds(0.5f);
    expectAll(6.0f, 3);  // 60 x 0.1 degrees

    // When the last ball is gone the refill re-arms the cannon straight ahead.
    f.scene.StepSeconds(3.0f);
    // The second count below would include leftovers of this volley if any were still flying.
    ASSERT_EQ(f.player->activeBalls, 0);
    EXPECT_FLOAT_EQ(f.player->actualPercent, 0.0f);
    EXPECT_NEAR(PivotAngle(*f.player), 0.0f, 1e-4f);

    // A tap without movement fires the refilled stock along that aim.
    f.player->ballNumber = 4;
    f.PointerDown(100);
    f.scene.StepFrames(1);
    f.PointerUp(100);
    f.scene.StepFrames(1);
    f.scene.StepSeconds(0.5f);
    // Four balls, not three, show that this is the second volley. Straight up shows that the old 6
    // degree aim is gone.
    expectAll(0.0f, 4);
}

TEST(PlayerVolley, BallPowerShrinksWithTheStockWithinItsClamp) {
    struct Case {
        int stock;
        // Power is 1 minus 0.1 for each ball above 3, held between 0.3 and 1: stock 6 gives 1 -
        // 0.3 = 0.7, stock 100 would give -8.7 and is raised to 0.3, and stock 2 stays at 1.
        float expected;
    };
    // baseBalls 3, 10% lost per extra ball, never below 0.3.
    for (const Case c : {Case{2, 1.0f}, Case{3, 1.0f}, Case{6, 0.7f}, Case{100, 0.3f}}) {
        FieldFixture f;
        RemoteConfigLoader::RemoteBalancing().powerPercentLossPerBall = 0.1f;
        RemoteConfigLoader::RemoteBalancing().powerBallLossMax = 0.3f;
        f.player->ballNumber = c.stock;
        // The sequence runs up to its first wait inside this call, so one ball exists without
        // stepping the scene.
        f.player->StartSequence(f.player->LaunchBalls());
        const auto balls = f.BallsOf(*f.player);
        ASSERT_EQ(balls.size(), 1u) << "the first ball leaves at once";
        EXPECT_NEAR(balls[0]->power, c.expected, 1e-5f) << "stock " << c.stock;
    }
}

TEST(PlayerVolley, ReturnedBallsRaiseTheNextStock) {
    FieldFixture f;
    f.gm->ballLevel = 2;
    f.player->ballNumber = 5;
    f.player->StartSequence(f.player->LaunchBalls());
    f.scene.StepSeconds(0.6f);
    auto fired = f.BallsOf(*f.player);
    ASSERT_EQ(fired.size(), 5u);
    ASSERT_EQ(f.player->ballNumber, 0);
    // Seven gate copies join the volley.
    for (int i = 0; i < 7; ++i) f.player->CreateBall({0, -4, 0}, {0, 1, 0}, fired[0], nullptr);
    auto all = f.BallsOf(*f.player);
    ASSERT_EQ(f.player->activeBalls, 12);
    // Returns all but the last of the twelve balls, so the volley is still open with 11 collected.
    for (size_t i = 0; i + 1 < all.size(); ++i) f.player->BallReturned(*all[i]);
    EXPECT_FALSE(f.player->allBallReturned);
    EXPECT_EQ(f.player->ballRecolted, 11);
    f.player->BallReturned(*all.back());
    f.player->BallReturned(*all.back());  // a second report of the same ball counts nothing
    EXPECT_TRUE(f.player->allBallReturned);
    // Ball level 2, base stock 3 and the 12 returned balls give 17. Gate copies count just like
    // fired balls, which is how a volley grows the next stock.
    EXPECT_EQ(f.player->ballNumber, 2 + 3 + 12);
    // Back to zero for the next volley, and the repeated report above has not started a new count.
    EXPECT_EQ(f.player->ballRecolted, 0);
    EXPECT_EQ(f.player->activeBalls, 0);
}

TEST(PlayerFreeze, PausesTheVolleyAndItsBallsThenResumes) {
    FieldFixture f;
    f.player->ballNumber = 5;
    f.player->StartSequence(f.player->LaunchBalls());
    // Long enough for the first ball but not for all five, so the freeze lands in the middle of
    // the volley. The two asserts below guard that.
    f.scene.StepSeconds(0.15f);
    const size_t before = f.BallsOf(*f.player).size();
    ASSERT_GE(before, 1u);
    ASSERT_LT(before, 5u);
    game::Ball* first = f.BallsOf(*f.player)[0];
    f.player->FreezeState(true);
    EXPECT_TRUE(f.freezeFx->activeSelf());
    const engine::Vector3 pos = first->transform().position();
    const float life = first->deathTimer;

    // Far longer than the volley needs, so a sequence that kept running would have fired
    // everything by now.
    f.scene.StepSeconds(3.0f);
    EXPECT_LE(f.BallsOf(*f.player).size(), before + 1) << "at most the ball already due";
    const size_t frozenCount = f.BallsOf(*f.player).size();
    EXPECT_EQ(first->transform().position(), pos);
    EXPECT_EQ(first->deathTimer, life);

    f.player->FreezeState(false);
    f.scene.StepSeconds(1.0f);
    // The remaining balls left after the thaw, so the pause lost none of the stock.
    EXPECT_EQ(f.player->ballNumber, 0);
    EXPECT_EQ(f.player->activeBalls, 5) << "all in flight, none reached the bar yet";
    EXPECT_GE(frozenCount, before);
    EXPECT_GT(first->transform().position().y, pos.y);
    EXPECT_LT(first->deathTimer, life);
    EXPECT_FLOAT_EQ(first->direction.y, 1.0f);
}

TEST(PlayerFreeze, TimerIsSharedByAllFreezesOfAMatch) {
    FieldFixture f;
    f.ia->FreezeState(true);
    f.scene.StepSeconds(14.9f);
    EXPECT_TRUE(f.ia->freeze);
    // 14.9 + 0.2 = 15.1 s, just past the 15 s that the timer holds.
    f.scene.StepSeconds(0.2f);
    EXPECT_FALSE(f.ia->freeze);
    EXPECT_FALSE(f.freezeFx->activeSelf());
    // The timer is already used up, so this freeze ends on the next frame.
    f.ia->FreezeState(true);
    f.scene.StepFrames(1);
    EXPECT_FALSE(f.ia->freeze) << "the 15 s are not refilled within a match";
    // Starting a new game is what refills the timer.
    f.ia->RestartForGame();
    EXPECT_FLOAT_EQ(f.ia->freezeTimer, 15.0f);
}

TEST(PlayerBonus, OneShotLevelIsWonWhenItsLastBallIsGone) {
    FieldFixture f;
    bool won = false;
    f.gm->OnCompleteLevel = [&](bool w) { won = w; };
    f.gm->isBonusLevel = true;
    f.gm->shotNumber = 1;
    const int level = f.gm->level;
    engine::LogCapture log;  // the controller's win sequence does not run on its inactive object
    f.PointerDown(270);
    f.scene.StepFrames(1);
    f.PointerUp(270);
    f.scene.StepFrames(1);
    // The shot is taken off when firing, but the win waits until no ball is left in play.
    EXPECT_EQ(f.gm->shotNumber, 0);
    EXPECT_FALSE(won);
    f.scene.StepSeconds(4.0f);  // three balls reach the bar and are destroyed
    EXPECT_EQ(f.player->activeBalls, 0);
    EXPECT_TRUE(won);
    EXPECT_EQ(f.gm->level, level) << "a bonus level does not advance the level";
}

TEST(PlayerStock, AiBaseCountFollowsTheLevelUpToItsCap) {
    struct Case {
        int level, every, cap, expected;
    };
    // The count is level / every in whole numbers, limited by the cap: 14 / 5 = 2, and 400 / 5 =
    // 80 becomes 30. When every is 0 there is nothing to divide by, and the cap itself is
    // returned.
    for (const Case c :
         {Case{1, 5, 30, 0}, Case{14, 5, 30, 2}, Case{400, 5, 30, 30}, Case{7, 0, 12, 12}}) {
        FieldFixture f;
        f.gm->level = c.level;
        f.prefs->addBallEveryLevelIA = c.every;
        f.prefs->maxBallsIA = c.cap;
        EXPECT_EQ(f.ia->GetIABalls(), c.expected) << "level " << c.level << " every " << c.every;
    }
    FieldFixture f;
    RemoteConfigLoader::RemoteSettings().incremental = true;
    struct Upgrades final : game::IUpgradeValues {
        float BallCountValue() const override { return 10; }
        // A maximum of 0 does not cut the result here: counts of 10 and more are still expected.
        float BallCountMax() const override { return 0; }
        float BallSpeedValue() const override { return 1; }
    };
    game::Seams::Current().upgrades = std::make_shared<Upgrades>();
    // The upgrade value of 10 gets a random extra of 0 to 4, so the loop checks the range and not
    // one number.
    for (int i = 0; i < 50; ++i) {
        const int n = f.ia->GetIABalls();
        EXPECT_GE(n, 10);
        EXPECT_LE(n, 14);
    }
}

}  // namespace
