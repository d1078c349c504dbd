/*
 * Tests the audio system without needing a sound card. The fixture owns a scene and its
 * AudioSystem; a test plays clips through sources and then either steps the scene, which moves the
 * play state, or calls Mix itself, which consumes the voices. These two clocks are independent, so
 * a test picks the one that drives what it checks. Only the last two tests try to open a device,
 * with the SDL driver chosen through the environment.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/ClipSynth.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace {

using namespace engine;

float Peak(const std::vector<float>& s) {
    float p = 0;
    for (float v : s) p = std::max(p, std::abs(v));
    return p;
}

// Sums in double so that many small squares are not lost to rounding; an empty clip gives 0
// instead of a division by zero.
float Rms(const std::vector<float>& s) {
    double sum = 0;
    for (float v : s) sum += static_cast<double>(v) * v;
    return s.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

// Zero counts as positive: {-1, 0, 1} has one crossing and {1, 0, 1} has none. For clips of equal
// length, more crossings mean a higher pitch.
int ZeroCrossings(const std::vector<float>& s) {
    int n = 0;
    for (size_t i = 1; i < s.size(); ++i)
        if ((s[i - 1] < 0) != (s[i] < 0)) ++n;
    return n;
}

class AudioTest : public ::testing::Test {
protected:
    AudioTest() : audio(scene.GetSystem<AudioSystem>()) {}
    // The object's name appears in the warning that one of the tests looks for.
    AudioSource& Source(const char* clip) {
        auto& go = scene.CreateGameObject("speaker");
        return go.AddComponent<AudioSource>(audio.GetClip(clip));
    }
    // Mixed peak of the next `frames` frames.
    float MixedPeak(int frames = 1024) {
        // Two floats per frame, one for each stereo channel: 1024 frames need 2048. Each call
        // moves the voices on, so a second call hears what follows.
        std::vector<float> out(static_cast<size_t>(2 * frames));
        audio.Mix(out.data(), frames);
        return Peak(out);
    }

    // Must stay above `audio`, which the constructor binds to a system of this scene; members are
    // initialised in the order of their declaration.
    Scene scene;
    AudioSystem& audio;
};

TEST_F(AudioTest, SynthesisedClipsAreAudibleAndOfTheirLength) {
    struct Case {
        const char* name;
        float length;
    } cases[] = {
        {"pop_low", ClipLengths::kPop},  {"pop", ClipLengths::kPop},
        {"pop_high", ClipLengths::kPop}, {"click", ClipLengths::kClick},
        {"gate", ClipLengths::kGate},    {"win", ClipLengths::kWin},
        {"lose", ClipLengths::kLose},    {"coin", ClipLengths::kCoin},
    };
    // A clip added to the system without a row in this table fails here.
    EXPECT_EQ(audio.clipNames().size(), std::size(cases));
    for (const auto& c : cases) {
        AudioClipPtr clip = audio.GetClip(c.name);
        ASSERT_TRUE(clip) << c.name;
        const auto& s = clip->samples();
        EXPECT_EQ(clip->frequency(), AudioSystem::kSampleRate);
        // The length may be off by one sample at most, since it is a whole number of samples.
        EXPECT_NEAR(clip->length(), c.length, 1.0f / AudioSystem::kSampleRate) << c.name;
        EXPECT_GT(Peak(s), 0.3f) << c.name;
        EXPECT_LE(Peak(s), 1.0f) << c.name;
        // The average level catches a clip that has one loud peak but is otherwise nearly silent.
        EXPECT_GT(Rms(s), 0.02f) << c.name;
        // Starting and ending at rest keeps voices from clicking.
        EXPECT_LT(std::abs(s.front()), 1e-3f) << c.name;
        EXPECT_LT(std::abs(s.back()), 1e-3f) << c.name;
    }
    // The three pops share one length, so their crossings can be compared directly.
    EXPECT_LT(ZeroCrossings(audio.GetClip("pop_low")->samples()),
              ZeroCrossings(audio.GetClip("pop")->samples()));
    EXPECT_LT(ZeroCrossings(audio.GetClip("pop")->samples()),
              ZeroCrossings(audio.GetClip("pop_high")->samples()));
}

TEST_F(AudioTest, ClipsAreTheSameEveryRun) {
    // A second scene brings its own AudioSystem, so the samples are compared between two separate
    // syntheses, and they must match exactly.
    Scene other;
    auto& again = other.GetSystem<AudioSystem>();
    for (const auto& name : audio.clipNames())
        EXPECT_EQ(audio.GetClip(name)->samples(), again.GetClip(name)->samples()) << name;
}

TEST_F(AudioTest, IsPlayingFollowsTheEngineClock) {
    auto& pop = Source("pop");  // 0.09 s
    pop.Play();
    EXPECT_TRUE(pop.isPlaying());
    // The first step ends inside the clip, the second at 0.1 s, just past its end.
    scene.Step(0.05f);
    EXPECT_TRUE(pop.isPlaying());
    scene.Step(0.05f);
    EXPECT_FALSE(pop.isPlaying());

    pop.SetPitch(0.5f);  // half speed: twice as long
    pop.Play();
    // At half speed the clip lasts 0.18 s: still playing after 0.15 s, over at 0.2 s.
    scene.StepFrames(3, 0.05f);
    EXPECT_TRUE(pop.isPlaying());
    scene.Step(0.05f);
    EXPECT_FALSE(pop.isPlaying());

    // Pausing the game (time scale 0) does not freeze sounds.
    scene.time().SetTimeScale(0.0f);
    // Back to normal speed, so that the single step of 0.1 s is longer than the clip.
    pop.SetPitch(1.0f);
    pop.Play();
    scene.Step(0.1f);
    EXPECT_FALSE(pop.isPlaying());
}

TEST_F(AudioTest, LoopsPlayUntilStoppedOrDisabled) {
    auto& music = Source("win");
    music.SetLoop(true);
    music.Play();
    scene.StepSeconds(10.0f, 0.5f);
    EXPECT_TRUE(music.isPlaying());
    music.Stop();
    EXPECT_FALSE(music.isPlaying());

    music.Play();
    // Deactivating the object ends the loop, and the Play that follows is refused with a warning.
    music.gameObject().SetActive(false);
    EXPECT_FALSE(music.isPlaying());
    LogCapture log;
    music.Play();
    EXPECT_FALSE(music.isPlaying());
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "AudioSource on 'speaker': cannot play while "
                             "disabled"));
}

TEST_F(AudioTest, OneShotsCountAsPlayingAndStopWithTheSource) {
    auto& source = Source("pop");
    // The source's own clip is not started here, so the one-shot alone keeps isPlaying true: at
    // 0.2 s it still sounds, at 0.4 s it has ended.
    source.PlayOneShot(audio.GetClip("coin"), 0.5f);  // 0.36 s
    scene.Step(0.2f);
    EXPECT_TRUE(source.isPlaying());
    scene.Step(0.2f);
    EXPECT_FALSE(source.isPlaying());
    size_t before = audio.voiceCount();  // with no device, nothing consumes voices
    // One voice for the one-shot and one for the source's own clip; Stop has to end both.
    source.PlayOneShot(audio.GetClip("coin"));
    source.Play();
    EXPECT_EQ(audio.voiceCount(), before + 2);
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(audio.voiceCount(), before) << "Stop ends the source's voices in the mixer";
}

TEST_F(AudioTest, MuteSilencesTheMixButNotThePlayState) {
    auto& source = Source("lose");
    source.Play();
    float loud = MixedPeak();
    EXPECT_GT(loud, 0.1f);

    audio.SetMuted(true);
    EXPECT_TRUE(audio.muted());
    EXPECT_EQ(MixedPeak(), 0.0f);
    // The scene is not stepped in this test, so mixing alone does not end the play state.
    EXPECT_TRUE(source.isPlaying());
    audio.SetMuted(false);

    audio.SetMasterVolume(0.0f);
    EXPECT_EQ(MixedPeak(), 0.0f);
    // Values above 1 are clamped. This also restores full volume for the check below.
    audio.SetMasterVolume(7.0f);
    EXPECT_EQ(audio.masterVolume(), 1.0f);

    source.SetVolume(0.25f);
    source.Play();
    MixedPeak(64);  // past the attack
    // At a quarter of the volume the mix may reach at most a quarter of the clip's own peak; the
    // small extra allows for rounding.
    EXPECT_LE(MixedPeak(), 0.25f * Peak(source.clip()->samples()) + 1e-4f);
}

TEST_F(AudioTest, MixerDropsFinishedVoicesAndBoundsUnheardOnes) {
    auto& source = Source("click");
    source.Play();
    EXPECT_EQ(audio.voiceCount(), 1u);
    MixedPeak(AudioSystem::kSampleRate / 10);  // 0.1 s, past the 0.03 s click
    EXPECT_EQ(audio.voiceCount(), 0u);
    // No mixing happens between these calls, so no voice can finish and only the cap limits their
    // number.
    for (int i = 0; i < 100; ++i) source.PlayOneShot(audio.GetClip("pop"));
    EXPECT_LE(audio.voiceCount(), 32u) << "nothing mixes without a device; voices must not pile up";
}

TEST_F(AudioTest, MissingClipsAreLogged) {
    LogCapture log;
    EXPECT_FALSE(audio.GetClip("explosion"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Audio: no clip named 'explosion'"));
    // A source without a clip logs its own message when played and stays silent.
    auto& silent = scene.CreateGameObject("mute").AddComponent<AudioSource>();
    silent.Play();
    EXPECT_FALSE(silent.isPlaying());
    EXPECT_TRUE(log.Contains("AudioSource on 'mute': Play without a clip"));
}

// Sets SDL_AUDIODRIVER for one test and puts it back.
class DriverScope {
public:
    explicit DriverScope(const char* driver) {
        // The value is copied into a string because setenv may invalidate the pointer from getenv.
        // An empty `m_saved` means the variable was not set, and the destructor then removes it.
        if (const char* cur = std::getenv("SDL_AUDIODRIVER")) m_saved = cur;
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~DriverScope() {
        if (m_saved)
            setenv("SDL_AUDIODRIVER", m_saved->c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }

private:
    std::optional<std::string> m_saved;
};

TEST_F(AudioTest, PlaysThroughTheDummyDriver) {
    // Must come before OpenDevice, since SDL reads the variable when its audio starts.
    DriverScope driver("dummy");
    LogCapture log;
    ASSERT_TRUE(audio.OpenDevice());
    EXPECT_TRUE(audio.deviceOpen());
    auto& source = Source("win");
    source.Play();
    scene.StepSeconds(0.3f);
    EXPECT_TRUE(source.isPlaying());
    audio.CloseDevice();
    EXPECT_FALSE(audio.deviceOpen());
    EXPECT_TRUE(log.Contains("Audio: output through 'dummy'"));
}

TEST_F(AudioTest, NoDeviceMeansOneInfoLineAndSilentPlay) {
    DriverScope driver("no-such-driver");
    LogCapture log;
    EXPECT_FALSE(audio.OpenDevice());
    // ASSERT, because the next lines index the first entry.
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].level, LogLevel::Info);
    EXPECT_NE(log.entries()[0].message.find("running silently"), std::string::npos);
    auto& source = Source("gate");
    source.Play();
    EXPECT_TRUE(source.isPlaying());
    // The sound ends by the engine clock although no device ever consumed it.
    scene.Step(0.2f);
    EXPECT_FALSE(source.isPlaying());
}

}  // namespace
