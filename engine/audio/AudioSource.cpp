/*
 * Turns play, stop and volume calls on a component into voices of the scene's AudioSystem, and
 * records for each voice when it should end on the real-time clock. Whether something plays is
 * answered from those records, without asking the mixer. The main clip has one slot that Play
 * restarts, while one-shots pile up in a list until they are pruned or stopped.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

double AudioSource::Now() const {
    return time().realtimeAsDouble();
}

AudioSystem* AudioSource::Audio() const {
    // Stopping never creates the system (it may be going away with the scene).
    return scene().FindSystem<AudioSystem>();
}

// The comparison is strict, so a clip of zero length is never active, even at the instant it
// starts.
bool AudioSource::Active(const Playing& p) const {
    return p.loop || Now() < p.endTime;
}

// Each one-shot keeps its own scale: volume 0.5 with a scale of 0.4 gives its voice 0.2. The value
// is stored even when no system exists yet.
void AudioSource::SetVolume(float volume) {
    m_volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    AudioSystem* audio = Audio();
    if (!audio) return;
    if (m_hasMain) audio->SetVoiceVolume(m_main.voice, m_volume);
    for (const auto& s : m_oneShots) audio->SetVoiceVolume(s.voice, m_volume * s.volumeScale);
}

// The floor of 0.1 also keeps the divisions by m_pitch in Play and PlayOneShot away from zero.
void AudioSource::SetPitch(float pitch) {
    m_pitch = std::isfinite(pitch) ? std::clamp(pitch, 0.1f, 3.0f) : 1.0f;
}

void AudioSource::Play() {
    if (!m_clip) {
        Log::Warning(fmt::format("AudioSource on '{}': Play without a clip", name()));
        return;
    }
    if (!isActiveAndEnabled()) {
        Log::Warning(fmt::format("AudioSource on '{}': cannot play while disabled", name()));
        return;
    }
    AudioSystem& audio = scene().GetSystem<AudioSystem>();
    if (m_hasMain) audio.StopVoice(m_main.voice);
    m_main.voice = audio.StartVoice(m_clip, m_volume, m_pitch, m_loop);
    // Pitch stretches the time: a 2 s clip at pitch 0.5 ends 4 s from now.
    m_main.endTime = Now() + static_cast<double>(m_clip->length()) / m_pitch;
    // An empty clip must not count as looping, or Active would report it as playing until Stop.
    m_main.loop = m_loop && m_clip->sampleCount() > 0;
    m_hasMain = true;
}

void AudioSource::PlayOneShot(AudioClipPtr clip, float volumeScale) {
    if (!clip) {
        Log::Warning(fmt::format("AudioSource on '{}': PlayOneShot without a clip", name()));
        return;
    }
    if (!isActiveAndEnabled()) {
        Log::Warning(fmt::format("AudioSource on '{}': cannot play while disabled", name()));
        return;
    }
    // Finished shots are dropped here, so the list doesn't grow with every shot fired.
    std::erase_if(m_oneShots, [this](const Playing& p) { return !Active(p); });
    float scale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 1.0f;
    Playing shot;
    shot.volumeScale = scale;
    // The length has to be read before the next statement moves the clip away.
    shot.endTime = Now() + static_cast<double>(clip->length()) / m_pitch;
    shot.voice = scene().GetSystem<AudioSystem>().StartVoice(std::move(clip), m_volume * scale,
                                                             m_pitch, false);
    m_oneShots.push_back(shot);
}

void AudioSource::Stop() {
    if (AudioSystem* audio = Audio()) {
        if (m_hasMain) audio->StopVoice(m_main.voice);
        for (const auto& s : m_oneShots) audio->StopVoice(s.voice);
    }
    m_hasMain = false;
    m_oneShots.clear();
}

bool AudioSource::isPlaying() const {
    if (m_hasMain && Active(m_main)) return true;
    return std::ranges::any_of(m_oneShots, [this](const Playing& p) { return Active(p); });
}

}  // namespace engine
