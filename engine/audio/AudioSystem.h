#pragma once
// Sound output and the clip registry of one game, reached through the scene
// (scene.GetSystem<AudioSystem>()). The clips are synthesised when the system is made; the
// device is opened only on OpenDevice (the window runner), so headless runs and tests stay
// silent while AudioSource still tracks what is playing from the engine clock.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/SceneSystem.h"

namespace engine {

namespace detail {
class Mixer;
}

class AudioSystem final : public SceneSystem {
public:
    // The rate clips are made at and the mixer runs at; SDL converts to the device's.
    static constexpr int kSampleRate = 44100;

    explicit AudioSystem(Scene& scene);
    ~AudioSystem() override;

    // Opens the default output device. When there is none (CI, no sound card), logs one info
    // line, returns false and the game runs silently. Voices left from before are dropped.
    bool OpenDevice();
    void CloseDevice();
    bool deviceOpen() const { return m_device != 0; }

    // A clip by name; an unknown name is logged and gives null.
    AudioClipPtr GetClip(std::string_view name) const;
    // Adds or replaces a clip under its name.
    void AddClip(AudioClipPtr clip);
    std::vector<std::string> clipNames() const;

    // Mute silences the output; sources keep playing (and isPlaying is unchanged).
    void SetMuted(bool muted);
    bool muted() const;
    // 0..1, clamped.
    void SetMasterVolume(float volume);
    float masterVolume() const;

    // ---- voices, for AudioSource
    uint64_t StartVoice(AudioClipPtr clip, float volume, float pitch, bool loop);
    void StopVoice(uint64_t voice);
    void SetVoiceVolume(uint64_t voice, float volume);
    // Voices the mixer still holds (device side).
    size_t voiceCount() const;

    // Renders `frames` interleaved stereo frames at kSampleRate into `out` and advances the
    // voices. The device calls it from its own thread; without a device, tests and offline
    // renders may call it.
    void Mix(float* out, int frames);

private:
    std::unique_ptr<detail::Mixer> m_mixer;
    std::unordered_map<std::string, AudioClipPtr> m_clips;
    uint32_t m_device = 0;  // SDL_AudioDeviceID
    bool m_subsystemUp = false;
};

}  // namespace engine
