#pragma once
// Plays clips from a game object. isPlaying() is worked out from the engine's real time (the
// unscaled clock) against the clip's length, never from the device, so tests, the simulator
// and headless runs see the same answer as a run with sound.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSystem;

class AudioSource : public Behaviour {
public:
    AudioSource() = default;
    explicit AudioSource(AudioClipPtr clip) : m_clip(std::move(clip)) {}

    const AudioClipPtr& clip() const { return m_clip; }
    // Takes effect at the next Play.
    void SetClip(AudioClipPtr clip) { m_clip = std::move(clip); }
    float volume() const { return m_volume; }
    // 0..1, applied at once to what is playing.
    void SetVolume(float volume);
    float pitch() const { return m_pitch; }
    // Playback speed, 0.1..3 (clamped); takes effect at the next Play.
    void SetPitch(float pitch);
    bool loop() const { return m_loop; }
    // Takes effect at the next Play.
    void SetLoop(bool loop) { m_loop = loop; }

    // Starts the clip from its beginning (restarting it if it plays). Without a clip, or on a
    // disabled source, logs a warning and does nothing.
    void Play();
    // Plays `clip` once on top of whatever plays, at volume() * volumeScale; Stop ends it too.
    void PlayOneShot(AudioClipPtr clip, float volumeScale = 1.0f);
    void Stop();
    // True while the clip (looping, or within its length at this pitch since Play) or any
    // one-shot is playing.
    bool isPlaying() const;

    void OnDisable() override { Stop(); }

private:
    struct Playing {
        uint64_t voice = 0;
        double endTime = 0;  // engine real time; ignored when looping
        float volumeScale = 1;
        bool loop = false;
    };
    double Now() const;
    AudioSystem* Audio() const;
    bool Active(const Playing& p) const;

    AudioClipPtr m_clip;
    float m_volume = 1;
    float m_pitch = 1;
    bool m_loop = false;
    bool m_hasMain = false;
    Playing m_main;
    std::vector<Playing> m_oneShots;
};

}  // namespace engine
