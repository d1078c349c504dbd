// The AI cannon: path preview, adaptive and simple aims, and when it fires.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "FieldFixture.h"
#include "engine/core/Log.h"

namespace {

using cctest::FieldFixture;

// Firing direction of the AI pivot for an aim value.
engine::Vector3 AimDirection(game::Player& ia, float percent) {
    const engine::Quaternion saved = ia.pointerContainer->transform().localRotation();
    ia.pointerContainer->transform().SetLocalEulerAngles({0, 0, ia.angleMax * percent});
    const engine::Vector3 d = ia.pointerContainer->transform().up();
    ia.pointerContainer->transform().SetLocalRotation(saved);
    return d;
}

TEST(AiPathPower, MultipliesTheGatesCrossedOnTheWayToTheBar) {
    FieldFixture f;
    engine::LogCapture log;
    EXPECT_EQ(f.ia->PathPower({0, -1, 0}), 1) << "bar without gates";
    EXPECT_TRUE(log.Contains("central hit"));
    EXPECT_TRUE(log.Contains("Found 0 multi for a total power of 1"));

    f.AddGate(0, 4, 1);  // x3
    f.AddGate(0, 2, 0);  // x2
    log.Clear();
    EXPECT_EQ(f.ia->PathPower({0, -1, 0}), 6);
    EXPECT_TRUE(log.Contains("Found 2 multi for a total power of 6"));

    // An inactive gate (collider off) is not counted.
    game::Multiplicator& off = f.AddGate(0, 3, 4);
    off.DeactivateMultiplicator(true);
    EXPECT_EQ(f.ia->PathPower({0, -1, 0}), 6);
}

TEST(AiPathPower, BounceCountsAGateOnTheWayBack) {
    FieldFixture f;
    // 54 degrees to the right: the straight path meets the right wall at y = 4.6 and only the
    // bounced segment crosses y = 3, near x = 1.
    f.AddGate(1.0f, 3.0f, 1, {1.0f, 0.4f});  // x3
    const engine::Vector3 dir = AimDirection(*f.ia, 0.9f);
    EXPECT_GT(dir.x, 0.0f);
    EXPECT_EQ(f.ia->PathPower(dir), 3);
}

TEST(AiPathPower, EndlessBouncingStopsAfter101Segments) {
    FieldFixture f;
    // Cast from inside a solid block: every cast hits at once and turns the path back, so the
    // preview creeps 0.1 unit per segment and never uses up its length.
    f.AddBox("Block", game::Tags::Wall, game::kLayerWall, {40, 0}, {20, 20});
    f.ia->spawnPoint->SetPosition({40, 0, 0});
    engine::LogCapture log;
    EXPECT_EQ(f.ia->PathPower(engine::Vector3{0.6f, -0.8f, 0}), 1);
    EXPECT_TRUE(log.Contains("PreviewTrajectory exit infinity loop"));
}

TEST(AiAim, AdaptivePicksAmongTheBetterHalf) {
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u}) {
        FieldFixture f(seed);
        f.gm->AdaptiveAI = true;  // 8 candidates
        // A wide x10 gate over the right of the AI's side: every aim >= 0 crosses it.
        game::Multiplicator& gate = f.AddGate(1.4f, 3.0f, 4, {4.0f, 0.4f});
        f.ia->multiplicatorOnSide = {&gate};
        f.ia->timeToAim = 0.2f;
        engine::LogCapture log;
        f.ia->canShoot = true;
        f.scene.StepFrames(1);
        ASSERT_FALSE(f.ia->canShoot) << "the aim sequence started";
        const float chosen = f.ia->actualPercent;
        EXPECT_GE(chosen, -1.0f);
        EXPECT_LE(chosen, 1.0f);
        EXPECT_GE(f.ia->PathPower(AimDirection(*f.ia, chosen)), 10) << "seed " << seed;
        bool logged = false;
        for (int i = 0; i <= 4; ++i)
            logged = logged || log.Contains("Choose possibility " + std::to_string(i) +
                                            " with ballpower of ");
        EXPECT_TRUE(logged) << "seed " << seed;

        f.scene.StepSeconds(0.3f);  // aimed and firing
        // Read when the aim wait ends, within a frame of the tween's end.
        EXPECT_NEAR(engine::Mathf::DeltaAngle(0, f.ia->lastRotation.z), 60.0f * chosen, 8.0f);
        EXPECT_GE(f.BallsOf(*f.ia).size(), 1u);
    }
}

TEST(AiAim, SimpleAimsAtAGateEvenBeyondAngleMax) {
    FieldFixture f;
    game::Multiplicator& gate = f.AddGate(3.0f, 6.8f, 0);  // far to the side of the AI
    f.ia->multiplicatorOnSide = {&gate};
    f.ia->canShoot = true;
    f.scene.StepFrames(1);
    // From the AI node (0, 7) with its pivot pointing down: (3, -0.2) is ~86 degrees to the left
    // of the pivot's own up, a counter-clockwise turn.
    const float expected = std::atan2(3.0f, 0.2f) * engine::Mathf::Rad2Deg / 60.0f;
    EXPECT_NEAR(f.ia->actualPercent, expected, 1e-3f);
    EXPECT_GT(f.ia->actualPercent, 1.0f);
}

TEST(AiAim, WithoutGatesTheAimIsRandomAndNoPathIsPreviewed) {
    FieldFixture f;
    f.gm->AdaptiveAI = true;
    engine::LogCapture log;
    f.ia->canShoot = true;
    f.scene.StepFrames(1);
    EXPECT_GE(f.ia->actualPercent, -1.0f);
    EXPECT_LE(f.ia->actualPercent, 1.0f);
    EXPECT_NE(f.ia->actualPercent, 0.0f);
    EXPECT_FALSE(log.Contains("multi for a total power of"));
}

TEST(AiTiming, FiresNothingWhileTheTutorialHintShows) {
    FieldFixture f;
    f.ia->timeToAim = 0.2f;
    f.tuto->SetActive(true);
    f.ia->StartGame();
    f.scene.StepSeconds(3.0f);
    EXPECT_EQ(f.ia->activeBalls, 0);
    EXPECT_FALSE(f.ia->canShoot);
    f.tuto->SetActive(false);
    f.scene.StepSeconds(0.3f);
    EXPECT_GE(f.ia->activeBalls, 1);
}

TEST(AiTiming, FirstAimTweenStartsFromTheOneDegreeTilt) {
    FieldFixture f;
    EXPECT_EQ(f.ia->lastRotation, (engine::Vector3{0, 0, 1}));
    f.ia->timeToAim = 1.0f;
    game::Multiplicator& gate = f.AddGate(0, 3, 0);  // dead ahead: the aim is 0
    f.ia->multiplicatorOnSide = {&gate};
    f.ia->canShoot = true;
    f.scene.StepFrames(1);
    EXPECT_NEAR(f.ia->pointerContainer->transform().localEulerAngles().z, 1.0f, 1e-3f);
}

}  // namespace
