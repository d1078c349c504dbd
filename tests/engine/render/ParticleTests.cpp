// Particle systems: bursts and rates emit the right counts, particles die at their lifetime,
// the stop notice comes once, and a seeded scene replays the same particles.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/ParticleSystem.h"

using namespace engine;

namespace {
// A pooled effect's component that returns the effect when it has stopped.
struct ReturnToPool : Component, IParticleSystemStopped {
    int returned = 0;
    void OnParticleSystemStopped() override { ++returned; }
};

ParticleSystem& MakeSystem(Scene& scene, bool playOnAwake = true) {
    auto& go = scene.CreateGameObject("FX");
    scene.BeginBuild();  // configure before Awake plays it
    auto& ps = go.AddComponent<ParticleSystem>();
    ps.playOnAwake = playOnAwake;
    ps.looping = false;
    ps.duration = 0.5f;
    ps.rateOverTime = 0;
    ps.startLifetime = 1.0f;
    ps.bursts = {{0.0f, 12}, {0.25f, 5}};
    scene.EndBuild();
    return ps;
}
}  // namespace

TEST(Particles, BurstsFireOnTheirTimes) {
    Scene scene;
    ParticleSystem& ps = MakeSystem(scene);
    scene.Step(0.0f);
    EXPECT_EQ(ps.particleCount(), 12);
    scene.StepFrames(10, 0.02f);  // to 0.2 s
    EXPECT_EQ(ps.particleCount(), 12);
    scene.StepFrames(5, 0.02f);  // past 0.25 s
    EXPECT_EQ(ps.particleCount(), 17);
    EXPECT_TRUE(ps.isPlaying());
}

TEST(Particles, RateOverTimeAndMaxParticles) {
    Scene scene;
    ParticleSystem& ps = MakeSystem(scene);
    ps.bursts.clear();
    ps.rateOverTime = 40;
    ps.looping = true;
    ps.startLifetime = 10.0f;
    ps.Stop(true);
    ps.Play();
    scene.StepFrames(50, 0.02f);  // one second
    EXPECT_NEAR(ps.particleCount(), 40, 1);
    ps.maxParticles = 50;
    scene.StepFrames(100, 0.02f);
    EXPECT_EQ(ps.particleCount(), 50);
}

TEST(Particles, LifetimeExpiryAndOneStopNotice) {
    Scene scene;
    ParticleSystem& ps = MakeSystem(scene);
    ps.stopAction = ParticleSystem::StopAction::Callback;
    auto& pool = ps.gameObject().AddComponent<ReturnToPool>();
    int events = 0;
    ps.stopped.Add([&](ParticleSystem&) { ++events; });

    scene.Step(0.0f);
    scene.StepFrames(40, 0.02f);  // 0.8 s: the first burst (born at 0) is still alive
    EXPECT_EQ(ps.particleCount(), 17);
    scene.StepFrames(12, 0.02f);  // 1.04 s: the first burst is gone, the second is not
    EXPECT_EQ(ps.particleCount(), 5);
    EXPECT_EQ(events, 0);
    scene.StepFrames(20, 0.02f);  // 1.44 s: everything is gone
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_TRUE(ps.isStopped());
    scene.StepFrames(50, 0.02f);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(pool.returned, 1);

    // Played again from the pool: one more notice.
    ps.Play();
    scene.StepFrames(100, 0.02f);
    EXPECT_EQ(events, 2);
    EXPECT_EQ(pool.returned, 2);
}

TEST(Particles, StopDisablesAndStopWithClearEmpties) {
    Scene scene;
    ParticleSystem& ps = MakeSystem(scene);
    ps.stopAction = ParticleSystem::StopAction::Disable;
    scene.Step(0.0f);
    ps.Stop(true);
    EXPECT_EQ(ps.particleCount(), 0);
    scene.Step(0.02f);
    EXPECT_FALSE(ps.gameObject().activeSelf());
}

TEST(Particles, SeededScenesReplayTheSameParticles) {
    auto run = [](uint32_t seed) {
        Scene scene(seed);
        ParticleSystem& ps = MakeSystem(scene);
        ps.startSpeed = {1.0f, 6.0f};
        ps.startSize = {0.1f, 0.4f};
        ps.gravity = {0, -9.8f, 0};
        scene.Step(0.0f);
        scene.StepFrames(10, 0.02f);
        return ps.particles();
    };
    auto a = run(7), b = run(7), c = run(8);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].position, b[i].position);
        EXPECT_EQ(a[i].size, b[i].size);
    }
    bool differs = false;
    for (size_t i = 0; i < a.size() && i < c.size(); ++i)
        differs = differs || !(a[i].position == c[i].position);
    EXPECT_TRUE(differs);
    // Gravity pulls every particle's velocity down over time.
    for (const auto& p : a) EXPECT_LT(p.velocity.y, 6.0f - 9.8f * 0.19f);
}
