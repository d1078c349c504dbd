#pragma once
// A sound: mono float PCM in -1..1. Immutable once made, shared by sources and the mixer
// (std::shared_ptr<const AudioClip>), so a clip stays alive while any voice still plays it.
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class AudioClip {
public:
    AudioClip(std::string name, std::vector<float> samples, int sampleRate)
        : m_name(std::move(name)),
          m_samples(std::move(samples)),
          m_sampleRate(sampleRate > 0 ? sampleRate : 44100) {}

    const std::string& name() const { return m_name; }
    const std::vector<float>& samples() const { return m_samples; }
    int frequency() const { return m_sampleRate; }
    int sampleCount() const { return static_cast<int>(m_samples.size()); }
    // Seconds at normal pitch.
    float length() const {
        return static_cast<float>(m_samples.size()) / static_cast<float>(m_sampleRate);
    }

private:
    std::string m_name;
    std::vector<float> m_samples;
    int m_sampleRate;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
