#pragma once
// The voices being heard and their mix. The game thread starts and stops voices; the audio
// device's thread calls Mix. Everything here is guarded by one mutex held only briefly.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine::detail {

class Mixer {
public:
    // Voices past this many push out the oldest, so voices no device consumes stay bounded.
    static constexpr size_t kMaxVoices = 32;

    explicit Mixer(int outputRate) : m_outputRate(outputRate) {}

    uint64_t Start(AudioClipPtr clip, float volume, float pitch, bool loop);
    void Stop(uint64_t id);
    void StopAll();
    void SetVolume(uint64_t id, float volume);
    size_t voiceCount() const;

    void SetMuted(bool muted) { m_muted = muted; }
    bool muted() const { return m_muted; }
    void SetMasterVolume(float v) { m_master = v; }
    float masterVolume() const { return m_master; }

    // Writes `frames` interleaved stereo frames (overwriting `out`) and moves the voices on.
    void Mix(float* out, int frames);

private:
    struct Voice {
        uint64_t id;
        AudioClipPtr clip;
        double position;  // in clip samples
        double step;      // clip samples per output frame
        float volume;
        bool loop;
    };

    int m_outputRate;
    mutable std::mutex m_mutex;
    std::vector<Voice> m_voices;
    uint64_t m_nextId = 0;
    std::atomic<bool> m_muted{false};
    std::atomic<float> m_master{1.0f};
};

}  // namespace engine::detail
