/*
 * Computes the default sound effects from formulas, with no audio files. Each Synth function
 * starts from a silent buffer, adds notes shaped by an oscillator and an envelope, and hands the
 * result to Finish, which scales it, fades the ends and wraps it as a clip. SynthesiseDefaultClips
 * keeps one finished set per sample rate behind a mutex, and SynthesiseDefaultClipsNow builds a
 * set without touching that store.
 */
#include "engine/audio/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <numbers>

#include "engine/core/Random.h"

namespace engine {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

enum class Wave { Sine, Triangle, SoftSquare, Bright };

// Filled by position in the Synth functions, so the field order matters. fromHz must not be zero,
// since AddNote divides by it; equal frequencies give a steady pitch.
struct Note {
    float start;     // seconds into the clip
    float duration;  // seconds
    float fromHz;
    float toHz;  // exponential glide from fromHz
    float amplitude;
    float decay;  // exponential decay rate, 1/s (0: flat)
    Wave wave;
};

// Rounds to the nearest sample: 0.004 s at 44100 is 176.4, so 176.
size_t SampleCount(float seconds, int rate) {
    return static_cast<size_t>(std::lround(static_cast<double>(seconds) * rate));
}

// All shapes are built from the sine of the phase, so they share its period, start at zero and
// stay within -1..1. The asin gives straight ramps, dividing by tanh(3) brings the flattened peaks
// back to 1, and the Bright weights add up to 1.
double Oscillator(Wave wave, double phase) {
    double s = std::sin(phase);
    switch (wave) {
        case Wave::Sine:
            return s;
        case Wave::Triangle:
            return 2.0 / std::numbers::pi * std::asin(s);
        case Wave::SoftSquare:
            return std::tanh(3.0 * s) / std::tanh(3.0);
        case Wave::Bright:
            return 0.7 * s + 0.2 * std::sin(2 * phase) + 0.1 * std::sin(3 * phase);
    }
    return s;
}

// Adds a note with a 3 ms attack and a 5 ms release, so it starts and ends at zero.
void AddNote(std::vector<float>& buf, int rate, const Note& n) {
    // Notes are summed into the buffer, so overlapping ones may exceed 1 until Finish scales them.
    // Whatever runs past the buffer's end is cut off.
    size_t first = SampleCount(n.start, rate);
    size_t count = SampleCount(n.duration, rate);
    double attack = 0.003 * rate, release = 0.005 * rate;
    double phase = 0;
    for (size_t i = 0; i < count && first + i < buf.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        // Dividing by count - 1 lets the last sample reach toHz exactly; a note of one sample
        // would divide by zero, hence the check.
        double progress = count > 1 ? static_cast<double>(i) / static_cast<double>(count - 1) : 0;
        // Equal times give equal ratios, not equal steps: a glide from 300 to 570 Hz passes about
        // 413 Hz halfway, not 435.
        double hz = n.fromHz * std::pow(static_cast<double>(n.toHz) / n.fromHz, progress);
        // Phase is accumulated step by step, so the wave stays continuous while the frequency
        // moves.
        phase += kTwoPi * hz / rate;
        double env = std::exp(-n.decay * t);
        env *= std::min(1.0, static_cast<double>(i) / attack);
        // The loop keeps i below count, so this unsigned subtraction can't wrap; it reaches 0 on
        // the last sample.
        env *= std::min(1.0, static_cast<double>(count - 1 - i) / release);
        buf[first + i] += static_cast<float>(n.amplitude * env * Oscillator(n.wave, phase));
    }
}

// Scales to a common peak and fades both ends, so every clip is as loud and starts and ends
// at rest.
AudioClipPtr Finish(std::string name, std::vector<float> buf, int rate, float peak = 0.8f) {
    float top = 0;
    for (float s : buf) top = std::max(top, std::abs(s));
    // A silent buffer has no peak to divide by and is left as it is. With a top of 1.6 and a peak
    // of 0.8 every sample is halved.
    if (top > 0)
        for (float& s : buf) s *= peak / top;
    // Capped at the buffer size for very short clips. At 44100 this is 44 samples, the first
    // multiplied by 0 and the one at index 22 by one half.
    size_t fadeIn = std::min(buf.size(), SampleCount(0.001f, rate));
    for (size_t i = 0; i < fadeIn; ++i)
        buf[i] *= static_cast<float>(i) / static_cast<float>(fadeIn);
    // Here i counts back from the end, so the last sample becomes 0.
    size_t fadeOut = std::min(buf.size(), SampleCount(0.004f, rate));
    for (size_t i = 0; i < fadeOut; ++i)
        buf[buf.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fadeOut);
    return std::make_shared<const AudioClip>(std::move(name), std::move(buf), rate);
}

std::vector<float> Silence(float seconds, int rate) {
    return std::vector<float>(SampleCount(seconds, rate), 0.0f);
}

}  // namespace

// A rising sine with a short, quieter overtone on its first 40 ms. For a base of 420 Hz the sine
// climbs to 798 Hz and the overtone goes from 840 to 1512 Hz.
AudioClipPtr SynthPop(std::string name, float baseHz, int rate) {
    auto buf = Silence(ClipLengths::kPop, rate);
    AddNote(buf, rate, {0.0f, ClipLengths::kPop, baseHz, baseHz * 1.9f, 1.0f, 38.0f, Wave::Sine});
    AddNote(buf, rate, {0.0f, 0.04f, baseHz * 2.0f, baseHz * 3.6f, 0.25f, 60.0f, Wave::Triangle});
    return Finish(std::move(name), std::move(buf), rate, 0.75f);
}

AudioClipPtr SynthClick(int rate) {
    auto buf = Silence(ClipLengths::kClick, rate);
    // The seed is a constant, not taken from a clock or shared state.
    Random noise(0xC11Cu);
    for (size_t i = 0; i < buf.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        // The noise dies quickly: after 10 ms the exponential is down to about 0.07.
        buf[i] = static_cast<float>(noise.Range(-1.0f, 1.0f) * std::exp(-260.0 * t) * 0.6);
    }
    AddNote(buf, rate, {0.0f, ClipLengths::kClick, 2200.0f, 1800.0f, 0.8f, 140.0f, Wave::Sine});
    return Finish("click", std::move(buf), rate, 0.6f);
}

AudioClipPtr SynthGate(int rate) {
    auto buf = Silence(ClipLengths::kGate, rate);
    AddNote(buf, rate, {0.0f, 0.05f, 880.0f, 880.0f, 0.8f, 10.0f, Wave::SoftSquare});
    // Begins just as the first note ends, a fifth higher; each has its own attack and release, so
    // the join passes through zero.
    AddNote(buf, rate, {0.05f, 0.07f, 1320.0f, 1320.0f, 0.8f, 22.0f, Wave::SoftSquare});
    return Finish("gate", std::move(buf), rate, 0.5f);
}

AudioClipPtr SynthWinJingle(int rate) {
    auto buf = Silence(ClipLengths::kWin, rate);
    const float notes[] = {523.25f, 659.25f, 783.99f};  // C5 E5 G5
    // Starts are 0.14 s apart but notes last 0.16 s, so neighbours overlap by 20 ms. The third
    // ends at 0.44 s, also overlapping the closing pair at 0.42 s.
    for (int i = 0; i < 3; ++i)
        AddNote(
            buf, rate,
            {0.14f * static_cast<float>(i), 0.16f, notes[i], notes[i], 0.8f, 6.0f, Wave::Bright});
    AddNote(buf, rate, {0.42f, 0.42f, 1046.5f, 1046.5f, 0.9f, 4.0f, Wave::Bright});  // C6
    AddNote(buf, rate, {0.42f, 0.42f, 523.25f, 523.25f, 0.35f, 4.0f, Wave::Triangle});
    return Finish("win", std::move(buf), rate);
}

AudioClipPtr SynthLoseSting(int rate) {
    auto buf = Silence(ClipLengths::kLose, rate);
    const float notes[] = {392.0f, 311.13f, 261.63f};  // G4 Eb4 C4
    for (int i = 0; i < 3; ++i)
        AddNote(buf, rate,
                {0.18f * static_cast<float>(i), 0.2f, notes[i], notes[i], 0.8f, 5.0f,
                 Wave::SoftSquare});
    // Enters 20 ms before the third note ends at 0.56 s, then slides down instead of holding its
    // pitch.
    AddNote(buf, rate, {0.54f, 0.36f, 246.94f, 185.0f, 0.8f, 3.0f, Wave::SoftSquare});
    return Finish("lose", std::move(buf), rate, 0.6f);
}

AudioClipPtr SynthCoin(int rate) {
    auto buf = Silence(ClipLengths::kCoin, rate);
    AddNote(buf, rate, {0.0f, 0.07f, 987.77f, 987.77f, 0.7f, 4.0f, Wave::Bright});   // B5
    // Starts 10 ms before the first note ends, so there is no gap between them.
    AddNote(buf, rate, {0.06f, 0.30f, 1318.5f, 1318.5f, 0.8f, 9.0f, Wave::Bright});  // E6
    return Finish("coin", std::move(buf), rate, 0.65f);
}

std::vector<AudioClipPtr> SynthesiseDefaultClips(int rate) {
    // Every scene starts with this set and clips never change once made: synthesise each rate's
    // set once per process (the simulator boots a game per match, on several threads).
    static std::mutex mutex;
    static std::map<int, std::vector<AudioClipPtr>> made;
    // Held while a set is being built, so a second thread wanting the same rate waits and then
    // finds it ready.
    std::lock_guard<std::mutex> lock(mutex);
    auto it = made.find(rate);
    if (it == made.end()) it = made.emplace(rate, SynthesiseDefaultClipsNow(rate)).first;
    // The vector is copied but the clips are not: callers share the same immutable samples.
    return it->second;
}

std::vector<AudioClipPtr> SynthesiseDefaultClipsNow(int rate) {
    return {
        SynthPop("pop_low", 300.0f, rate),
        SynthPop("pop", 420.0f, rate),
        SynthPop("pop_high", 600.0f, rate),
        SynthClick(rate),
        SynthGate(rate),
        SynthWinJingle(rate),
        SynthLoseSting(rate),
        SynthCoin(rate),
    };
}

}  // namespace engine
