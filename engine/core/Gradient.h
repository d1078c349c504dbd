/*
 * Holds the colour and alpha keys and picks the way to evaluate them. Evaluate sends a blended
 * gradient with two keys of each kind to the inline TwoKeys and anything else to Search. Both
 * paths must give the same result for the same keys, so a change to the blending in one has to be
 * made in the other.
 */
#pragma once
// Colour gradient: colour keys and alpha keys over [0, 1], blended linearly (or held).
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct GradientColorKey {
    Color color;
    float time = 0;
};

struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;
};

enum class GradientMode { Blend, Fixed };

class Gradient {
public:
    Gradient() = default;
    Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys,
             GradientMode mode = GradientMode::Blend);

    void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
    Color Evaluate(float t) const {
        // TwoKeys indexes entries 0 and 1 directly and has no Fixed branch, so these three tests
        // are its preconditions.
        if (m_colorKeys.size() == 2 && m_alphaKeys.size() == 2 && m_mode == GradientMode::Blend)
            return TwoKeys(t);
        return Search(t);
    }

    const std::vector<GradientColorKey>& colorKeys() const { return m_colorKeys; }
    const std::vector<GradientAlphaKey>& alphaKeys() const { return m_alphaKeys; }
    GradientMode mode() const { return m_mode; }
    void SetMode(GradientMode mode) { m_mode = mode; }
    bool operator==(const Gradient&) const;

private:
    Color Search(float t) const;
    // The usual two-and-two gradient (trails evaluate thousands a frame): Search's steps
    // without the search.
    Color TwoKeys(float t) const {
        const GradientColorKey &c0 = m_colorKeys[0], &c1 = m_colorKeys[1];
        const GradientAlphaKey &a0 = m_alphaKeys[0], &a1 = m_alphaKeys[1];
        // Starts from the last key, which covers t at or past its time. The negated test below
        // sends a NaN t into the blend, as Search does.
        Color c = c1.color;
        if (t <= c0.time) {
            c = c0.color;
        } else if (!(t >= c1.time)) {
            const float span = c1.time - c0.time;
            c = Color::Lerp(c0.color, c1.color, span > 0 ? (t - c0.time) / span : 1.0f);
        }
        float alpha = a1.alpha;
        if (t <= a0.time) {
            alpha = a0.alpha;
        } else if (!(t >= a1.time)) {
            const float span = a1.time - a0.time;
            alpha = a0.alpha + (a1.alpha - a0.alpha) * (span > 0 ? (t - a0.time) / span : 1.0f);
        }
        c.a = alpha;
        return c;
    }

    // Both lists stay sorted by time: SetKeys sorts them, and the accessors expose them only as
    // const.
    std::vector<GradientColorKey> m_colorKeys;
    std::vector<GradientAlphaKey> m_alphaKeys;
    GradientMode m_mode = GradientMode::Blend;
};

}  // namespace engine
