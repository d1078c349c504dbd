/*
 * Turns a list of playing voices into interleaved stereo. Start, Stop and SetVolume edit the list
 * and Mix reads it, all under one mutex, so a voice can't vanish halfway through a buffer. A voice
 * lives until it is stopped, pushed out by a newer one or, if it doesn't loop, played to its end
 * in Mix.
 */
#include "engine/audio/detail/Mixer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine::detail {

uint64_t Mixer::Start(AudioClipPtr clip, float volume, float pitch, bool loop) {
    std::lock_guard lock(m_mutex);
    uint64_t id = ++m_nextId;
    // The caller still gets a fresh id; stopping it later simply matches no voice.
    if (!clip || clip->sampleCount() == 0) return id;
    if (m_voices.size() >= kMaxVoices) m_voices.erase(m_voices.begin());
    // A 22050 Hz clip at pitch 1 on a 44100 Hz output steps 0.5, so every other frame falls
    // between two samples.
    double step = static_cast<double>(pitch) * clip->frequency() / m_outputRate;
    m_voices.push_back({id, std::move(clip), 0.0, step, volume, loop});
    return id;
}

void Mixer::Stop(uint64_t id) {
    std::lock_guard lock(m_mutex);
    std::erase_if(m_voices, [id](const Voice& v) { return v.id == id; });
}

void Mixer::StopAll() {
    std::lock_guard lock(m_mutex);
    m_voices.clear();
}

void Mixer::SetVolume(uint64_t id, float volume) {
    std::lock_guard lock(m_mutex);
    for (auto& v : m_voices)
        if (v.id == id) v.volume = volume;
}

size_t Mixer::voiceCount() const {
    std::lock_guard lock(m_mutex);
    return m_voices.size();
}

void Mixer::Mix(float* out, int frames) {
    std::fill(out, out + 2 * static_cast<size_t>(std::max(frames, 0)), 0.0f);
    std::lock_guard lock(m_mutex);
    // Voices advance while muted, so unmuting resumes them where they would be.
    float gain = m_muted ? 0.0f : m_master.load();
    for (auto& v : m_voices) {
        const auto& s = v.clip->samples();
        const double end = static_cast<double>(s.size());
        for (int f = 0; f < frames; ++f) {
            if (v.position >= end) {
                if (!v.loop) break;
                // Keeps the overshoot so the loop stays in time: with 100 samples, 100.5 wraps to
                // 0.5.
                v.position = std::fmod(v.position, end);
            }
            auto i = static_cast<size_t>(v.position);
            double frac = v.position - static_cast<double>(i);
            // Past the last sample, blend towards the loop's start, or towards silence.
            float next = i + 1 < s.size() ? s[i + 1] : (v.loop ? s[0] : 0.0f);
            float sample = static_cast<float>(s[i] + (next - s[i]) * frac) * v.volume * gain;
            out[2 * f] += sample;
            out[2 * f + 1] += sample;
            v.position += v.step;
        }
    }
    std::erase_if(m_voices, [](const Voice& v) {
        return !v.loop && v.position >= static_cast<double>(v.clip->samples().size());
    });
    for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace engine::detail
