// Match sounds honour the switch and never stack; pooled effects go home by themselves.
#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/PoolManager.h"
#include "engine/core/Scene.h"
#include "engine/render/ParticleSystem.h"
#include "game/match/GameManager.h"
#include "game/presentation/PoolFX.h"
#include "game/presentation/SoundManager.h"

namespace game {
namespace {

// Checks that match sounds obey the switch without stacking, and that a pooled effect goes back to
// its pool when its particles stop. SetUp wires four audio sources into a SoundManager beside a
// GameManager; the sound tests then ask for sounds and read back isPlaying or the voice count. The
// pool tests build a scene of their own, take an instance from a pool and let the clock run past
// the particles' end. Time is moved by stepping the scene, so each wait is a known number of
// frames.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        gm = &scene.CreateGameObject("GameManager").AddComponent<GameManager>();
        auto& go = scene.CreateGameObject("SoundManager");
        sounds = &go.AddComponent<SoundManager>();
        auto& audio = scene.GetSystem<engine::AudioSystem>();
        // Both sides are given the same clip names, so they can be told apart by their source
        // only, not by what they play.
        auto source = [&](const char* name, const char* clip) {
            auto& s =
                scene.CreateGameObject(name, &go.transform()).AddComponent<engine::AudioSource>();
            s.SetClip(audio.GetClip(clip));
            return &s;
        };
        sounds->popSound = source("Pop", "pop");
        sounds->popSoundIA = source("PopIA", "pop");
        sounds->xSound = source("X", "gate");
        sounds->xSoundIA = source("XIA", "gate");
        // Runs one frame after the four fields are filled, so the components' first frame already
        // finds their sources.
        scene.Step(kFrame);
    }

    static constexpr float kFrame = 0.01f;
    engine::Scene scene;
    GameManager* gm = nullptr;
    SoundManager* sounds = nullptr;
};

TEST_F(SoundTest, PopAskedWhilePlayingIsDroppedNotRestarted) {
    const float length = sounds->popSound->clip()->length();
    // Keeps the restart check meaningful. A pop restarted at half length L would end at 1.5 L,
    // while the check comes at L + 0.02 s; the two differ only if L is above 0.04 s, which is four
    // frames.
    ASSERT_GT(length, 4 * kFrame);
    sounds->PlayPlayerPopSound();
    EXPECT_TRUE(sounds->popSound->isPlaying());
    EXPECT_FALSE(sounds->popSoundIA->isPlaying()) << "each side has its own pop";
    scene.StepSeconds(length * 0.5f, kFrame);
    sounds->PlayPlayerPopSound();  // a restart would keep it playing past the first's end
    scene.StepSeconds(length * 0.5f + 2 * kFrame, kFrame);
    EXPECT_FALSE(sounds->popSound->isPlaying());
    sounds->PlayPlayerPopSound();
    EXPECT_TRUE(sounds->popSound->isPlaying()) << "a finished pop plays again";
}

TEST_F(SoundTest, NothingPlaysWithSoundOff) {
    // Switched off after the scene has already stepped, so the manager has to consult the flag
    // when a sound is asked for.
    gm->soundActived = false;
    sounds->PlayPlayerPopSound();
    sounds->PlayIAPopSound();
    sounds->PlayPlayerXSound();
    sounds->PlayIAXSound();
    for (auto* s : {sounds->popSound.get(), sounds->popSoundIA.get(), sounds->xSound.get(),
                    sounds->xSoundIA.get()})
        EXPECT_FALSE(s->isPlaying()) << s->name();
}

TEST_F(SoundTest, GateBlipsArePacedPerSide) {
    auto& audio = scene.GetSystem<engine::AudioSystem>();
    // Counts voices instead of asking isPlaying, which would read true whether the second request
    // was dropped or stacked.
    const size_t before = audio.voiceCount();
    sounds->PlayPlayerXSound();
    sounds->PlayPlayerXSound();  // same instant: paced out
    sounds->PlayIAXSound();      // the other side has its own pace
    EXPECT_EQ(audio.voiceCount(), before + 2);
    // One frame beyond the interval, so the result does not hang on a comparison at the exact
    // boundary.
    scene.StepSeconds(sounds->gateSoundInterval + kFrame, kFrame);
    sounds->PlayPlayerXSound();
    EXPECT_EQ(audio.voiceCount(), before + 3);
}

// An effect's template as the scene builds them: the particles on the root or on a child.
engine::Prefab EffectPrefab(bool onChild) {
    return engine::Prefab("FX", [onChild](engine::GameObject& root) {
        engine::GameObject* host = &root;
        if (onChild) host = &root.scene().CreateGameObject("Particles", &root.transform());
        auto& ps = host->AddComponent<engine::ParticleSystem>();
        // The effect has to end by itself: 0.2 s of emission plus 0.2 s of lifetime is over by 0.4
        // s, well inside the 1 s the test steps.
        ps.looping = false;
        ps.duration = 0.2f;
        ps.rateOverTime = 0;
        ps.bursts = {{0, 5, 1, 0.01f}};
        ps.startLifetime = 0.2f;
        ps.stopAction = engine::ParticleSystem::StopAction::Callback;
        // PoolFX sits on the root in both shapes, so with the particles on a child the stop has to
        // reach a component on the parent.
        root.AddComponent<PoolFX>().m_PoolID = "FX";
    });
}

TEST(PoolFxTest, StoppedEffectReturnsToItsPool) {
    for (bool onChild : {false, true}) {
        SCOPED_TRACE(onChild ? "particles on a child" : "particles on the root");
        engine::Scene scene;
        auto& pools =
            scene.CreateGameObject("PoolManager").AddComponent<Tavory::Pattern::PoolManager>();
        pools.CreatePool("FX", EffectPrefab(onChild), 0, false);
        engine::GameObject* fx = pools.GetInstance("FX");
        ASSERT_NE(fx, nullptr);
        scene.Step(0.02f);
        EXPECT_TRUE(fx->activeSelf());
        EXPECT_EQ(pools.FreeCount("FX"), 0);
        scene.StepSeconds(1.0f, 0.02f);
        EXPECT_FALSE(fx->activeSelf());
        EXPECT_EQ(pools.FreeCount("FX"), 1);
        // A total of 1 shows that the same instance came back and no second one was made.
        EXPECT_EQ(pools.TotalCount("FX"), 1);
    }
}

TEST(PoolFxTest, ResetWithoutPoolManagerIsLogged) {
    engine::Scene scene;
    auto& fx = scene.CreateGameObject("Lonely").AddComponent<PoolFX>();
    fx.m_PoolID = "FX";
    engine::LogCapture log;
    fx.Reset();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no PoolManager in the scene"));
    // With no pool to go to, the object is left active.
    EXPECT_TRUE(fx.gameObject().activeSelf());
}

}  // namespace
}  // namespace game
