/*
 * Two private paths do the work: pops are dropped while their source is busy, and gate blips are
 * spaced by a time stored per side. Both read the sound switch on each call, so a change takes
 * effect from the next request.
 */
#include "game/presentation/SoundManager.h"

#include "engine/core/Time.h"
#include "game/match/GameManager.h"

namespace game {

namespace {
bool SoundOn() {
    GameManager* gm = GameManager::instance().get();
    return gm && gm->soundActived;
}
}  // namespace

void SoundManager::PlayPlayerPopSound() {
    PlayPop(popSound.get());
}
void SoundManager::PlayIAPopSound() {
    PlayPop(popSoundIA.get());
}
void SoundManager::PlayPlayerXSound() {
    PlayGate(xSound.get(), m_lastPlayerGate);
}
void SoundManager::PlayIAXSound() {
    PlayGate(xSoundIA.get(), m_lastIAGate);
}

void SoundManager::PlayPop(engine::AudioSource* source) {
    if (!source || !SoundOn() || source->isPlaying()) return;
    source->Play();
}

void SoundManager::PlayGate(engine::AudioSource* source, double& lastTime) {
    if (!source || !source->clip() || !SoundOn()) return;
    // Real time, so the blips keep their pace while the game is slowed down.
    const double now = time().realtimeAsDouble();
    // A dropped blip leaves lastTime alone: with 0.08 s, requests at 0, 0.05 and 0.09 play the
    // first and third.
    if (now - lastTime < static_cast<double>(gateSoundInterval)) return;
    lastTime = now;
    source->PlayOneShot(source->clip(), gateSoundVolume);
}

}  // namespace game
