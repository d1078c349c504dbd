#pragma once
// The game's sounds, made at start-up from oscillators and envelopes: no sound files ship.
// Every clip is deterministic (noise comes from a fixed-seed engine::Random), peaks below 1 and
// fades to silence at its end, so it never clicks when a voice stops.
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

// Lengths in seconds, so callers and tests know what they get.
struct ClipLengths {
    static constexpr float kPop = 0.09f;
    static constexpr float kClick = 0.03f;
    static constexpr float kGate = 0.12f;
    static constexpr float kWin = 0.84f;
    static constexpr float kLose = 0.90f;
    static constexpr float kCoin = 0.36f;
};

// A bubbly pop rising from `baseHz`.
AudioClipPtr SynthPop(std::string name, float baseHz, int sampleRate);
// A short dry tick for buttons.
AudioClipPtr SynthClick(int sampleRate);
// Two-step square blip for a ball passing a gate.
AudioClipPtr SynthGate(int sampleRate);
// Rising major arpeggio.
AudioClipPtr SynthWinJingle(int sampleRate);
// Falling minor sting with a sagging last note.
AudioClipPtr SynthLoseSting(int sampleRate);
// Two bright notes, the second ringing.
AudioClipPtr SynthCoin(int sampleRate);

// The registry's start-up set: "pop_low", "pop", "pop_high", "click", "gate", "win", "lose",
// "coin".
std::vector<AudioClipPtr> SynthesiseDefaultClips(int sampleRate);
// The same set made afresh.
std::vector<AudioClipPtr> SynthesiseDefaultClipsNow(int sampleRate);

}  // namespace engine
