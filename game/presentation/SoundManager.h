#pragma once
// The short match sounds. Pops play one at a time per side: a pop asked for while the same pop
// still plays is dropped, so a burst of balls never stacks up. Gate passes give a soft blip,
// at most one per side every gateSoundInterval of real time. Everything honours the player's
// sound switch (GameManager::soundActived); without a controller nothing plays.
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class SoundManager : public engine::Behaviour {
public:
    // Set by the scene assembly.
    engine::Ref<engine::AudioSource> popSound;    // a player's ball pops
    engine::Ref<engine::AudioSource> popSoundIA;  // an AI's ball pops
    engine::Ref<engine::AudioSource> xSound;      // a player's ball passes a gate
    engine::Ref<engine::AudioSource> xSoundIA;    // an AI's ball passes a gate
    // Editor values of the gate blip: real seconds between two blips of a side, and their
    // volume relative to the source's.
    float gateSoundInterval = 0.08f;
    float gateSoundVolume = 0.35f;

    void PlayPlayerPopSound();
    void PlayIAPopSound();
    void PlayPlayerXSound();
    void PlayIAXSound();

private:
    void PlayPop(engine::AudioSource* source);
    void PlayGate(engine::AudioSource* source, double& lastTime);

    double m_lastPlayerGate = -1e9;
    double m_lastIAGate = -1e9;
};

}  // namespace game
