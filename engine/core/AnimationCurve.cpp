/*
 * Builds curves from keys and evaluates them by finding the two keys around a time and blending
 * their values and tangents with a cubic. The constructor and AddKey both keep the keys in time
 * order, which the binary searches depend on.
 */
#include "engine/core/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : m_keys(std::move(keys)) {
    // Stable, so keys sharing a time keep their given order and the last of them starts the next
    // segment.
    std::stable_sort(m_keys.begin(), m_keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Tangents equal to the slope make the cubic a straight line: 0 to 10 over 2 seconds gives 5,
    // and halfway evaluates to 5. Equal times would divide by zero.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, 0, slope}, {t1, v1, slope, 0}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
    return AnimationCurve({{t0, v, 0, 0}, {t1, v, 0, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

void AnimationCurve::AddKey(Keyframe key) {
    auto it = std::upper_bound(m_keys.begin(), m_keys.end(), key.time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    m_keys.insert(it, key);
}

float AnimationCurve::Evaluate(float t) const {
    if (m_keys.empty()) return 0.0f;
    // Written so that NaN takes the first key instead of running off the end.
    if (m_keys.size() == 1 || !(t > m_keys.front().time)) return m_keys.front().value;
    if (t >= m_keys.back().time) return m_keys.back().value;
    // The early returns leave t strictly between the first and last key, so both neighbours exist.
    auto it = std::upper_bound(m_keys.begin(), m_keys.end(), t,
                               [](float x, const Keyframe& k) { return x < k.time; });
    const Keyframe& k1 = *it;
    const Keyframe& k0 = *(it - 1);
    const float dt = k1.time - k0.time;
    if (dt <= 0.0f) return k1.value;
    // An infinite tangent makes the segment a step.
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;
    const float s = (t - k0.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    // Tangents are per unit of time, while s runs from 0 to 1, hence the dt factors.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

}  // namespace engine
