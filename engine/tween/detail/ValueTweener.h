#pragma once
// A tween of one value read and written through a getter and a setter: floats, vectors,
// colours, and Euler angles for rotations. Internal.
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/Math.h"
#include "engine/tween/detail/TweenerCore.h"

namespace engine::detail {

// The arithmetic a tweened value needs. Mix is exact at both ends, so a finished tween lands
// on its end value and a rewound one on its start value.
inline float Add(float a, float b) {
    return a + b;
}
inline float Sub(float a, float b) {
    return a - b;
}
inline float Scale(float a, double s) {
    return static_cast<float>(a * s);
}
inline float Mix(float a, float b, float t) {
    return a * (1.0f - t) + b * t;
}

inline Vector2 Add(Vector2 a, Vector2 b) {
    return a + b;
}
inline Vector2 Sub(Vector2 a, Vector2 b) {
    return a - b;
}
inline Vector2 Scale(Vector2 a, double s) {
    return a * static_cast<float>(s);
}
inline Vector2 Mix(Vector2 a, Vector2 b, float t) {
    return {Mix(a.x, b.x, t), Mix(a.y, b.y, t)};
}

inline Vector3 Add(Vector3 a, Vector3 b) {
    return a + b;
}
inline Vector3 Sub(Vector3 a, Vector3 b) {
    return a - b;
}
inline Vector3 Scale(Vector3 a, double s) {
    return a * static_cast<float>(s);
}
inline Vector3 Mix(Vector3 a, Vector3 b, float t) {
    return {Mix(a.x, b.x, t), Mix(a.y, b.y, t), Mix(a.z, b.z, t)};
}

inline Color Add(Color a, Color b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
}
inline Color Sub(Color a, Color b) {
    return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a};
}
inline Color Scale(Color a, double s) {
    return a * static_cast<float>(s);
}
inline Color Mix(Color a, Color b, float t) {
    return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), Mix(a.a, b.a, t)};
}

template <class V>
class ValueTweener final : public TweenerCore {
public:
    using Getter = std::function<V()>;
    using Setter = std::function<void(V)>;
    // Given the captured start and the requested end, the end actually tweened to (the
    // shortest way round for rotations).
    using EndResolver = std::function<V(const V& start, const V& end)>;

    ValueTweener(Getter getter, Setter setter, V endValue, double durationSeconds,
                 EndResolver resolve = {})
        : TweenerCore(durationSeconds),
          m_get(std::move(getter)),
          m_set(std::move(setter)),
          m_endArg(endValue),
          m_resolve(std::move(resolve)) {}

    void SetRelative(bool relative) override { m_relative = relative; }

    bool MakeFrom(bool relative) override {
        const V current = m_get();
        const V from = (relative || m_relative) ? Add(current, m_endArg) : m_endArg;
        SetValues(from, current);
        MarkStartedUp();
        m_set(m_start);
        return true;
    }

private:
    bool Startup() override {
        const V start = m_get();
        SetValues(start, m_relative ? Add(start, m_endArg) : m_endArg);
        return true;
    }

    void SetValues(const V& start, const V& end) {
        m_start = start;
        m_end = m_resolve ? m_resolve(start, end) : end;
        m_change = Sub(m_end, m_start);
    }

    void ApplyProgress(double loopBase, float eased) override {
        if (loopBase == 0.0) {
            m_set(Mix(m_start, m_end, eased));
            return;
        }
        const V from = Add(m_start, Scale(m_change, loopBase));
        m_set(Mix(from, Add(from, m_change), eased));
    }

    Getter m_get;
    Setter m_set;
    V m_endArg;
    EndResolver m_resolve;
    bool m_relative = false;
    V m_start{};
    V m_end{};
    V m_change{};
};

template <class V>
std::shared_ptr<ValueTweener<V>> MakeValueTween(
    std::function<V()> getter, std::function<void(V)> setter, V endValue, float durationSeconds,
    typename ValueTweener<V>::EndResolver resolve = {}) {
    return std::make_shared<ValueTweener<V>>(std::move(getter), std::move(setter), endValue,
                                             SanitizeSeconds(durationSeconds, "duration"),
                                             std::move(resolve));
}

}  // namespace engine::detail
