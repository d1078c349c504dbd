#pragma once
// Keyframed float curve: Hermite segments between keys, each key with its own in and out
// tangents; clamped to the first and last key outside their range.
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float v);
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    // 0 for an empty curve.
    float Evaluate(float t) const;
    void AddKey(Keyframe key);
    const std::vector<Keyframe>& keys() const { return m_keys; }
    int length() const { return static_cast<int>(m_keys.size()); }

private:
    std::vector<Keyframe> m_keys;  // sorted by time
};

}  // namespace engine
