/*
 * Sorts a gradient's keys by time and samples them. SetKeys, which the constructor also uses, puts
 * both lists in time order, and Search depends on that order when it runs Sample once for colour
 * and once for alpha. The two lists are independent and may differ in length and times.
 */
#include "engine/core/Gradient.h"

#include <algorithm>

namespace engine {

Gradient::Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys,
                   GradientMode mode)
    : m_mode(mode) {
    SetKeys(std::move(colorKeys), std::move(alphaKeys));
}

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys,
                       std::vector<GradientAlphaKey> alphaKeys) {
    m_colorKeys = std::move(colorKeys);
    m_alphaKeys = std::move(alphaKeys);
    // The sort is stable, so keys sharing a time keep the order given. Colours A then B at 0.5,
    // with other keys on either side, make a hard step: 0.5 gives A, and just above it the blend
    // starts from B.
    std::stable_sort(m_colorKeys.begin(), m_colorKeys.end(),
                     [](auto& a, auto& b) { return a.time < b.time; });
    std::stable_sort(m_alphaKeys.begin(), m_alphaKeys.end(),
                     [](auto& a, auto& b) { return a.time < b.time; });
}

namespace {
// Interpolates a keyed value: `get` reads a key's value, `lerp` blends two of them.
template <class Key, class Get, class Lerp>
auto Sample(const std::vector<Key>& keys, float t, GradientMode mode, Get get, Lerp lerp) {
    if (t <= keys.front().time) return get(keys.front());
    if (t >= keys.back().time) return get(keys.back());
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t > keys[i].time) continue;
        const Key& a = keys[i - 1];
        const Key& b = keys[i];
        // Fixed takes the key that ends the interval, not the one that starts it: with keys at 0,
        // 0.5 and 1, t = 0.3 gives the key at 0.5.
        if (mode == GradientMode::Fixed) return get(b);
        float span = b.time - a.time;
        // Keys at 0.2 and 0.6 with t = 0.3 give a factor of 0.1 / 0.4 = 0.25.
        return lerp(get(a), get(b), span > 0 ? (t - a.time) / span : 1.0f);
    }
    return get(keys.back());
}
}  // namespace

Color Gradient::Search(float t) const {
    Color c = Color::white();
    if (!m_colorKeys.empty()) {
        c = Sample(
            m_colorKeys, t, m_mode, [](const GradientColorKey& k) { return k.color; },
            [](Color a, Color b, float f) { return Color::Lerp(a, b, f); });
    }
    float alpha = 1.0f;
    if (!m_alphaKeys.empty()) {
        alpha = Sample(
            m_alphaKeys, t, m_mode, [](const GradientAlphaKey& k) { return k.alpha; },
            [](float a, float b, float f) { return a + (b - a) * f; });
    }
    // Overwrites the alpha carried by the colour keys, so only the alpha keys, or 1 without them,
    // decide opacity.
    c.a = alpha;
    return c;
}

bool Gradient::operator==(const Gradient& o) const {
    auto ck = [](const GradientColorKey& a, const GradientColorKey& b) {
        return a.color == b.color && a.time == b.time;
    };
    auto ak = [](const GradientAlphaKey& a, const GradientAlphaKey& b) {
        return a.alpha == b.alpha && a.time == b.time;
    };
    // The four-iterator std::equal also compares lengths, so lists of different size are unequal
    // and neither is read past its end.
    return m_mode == o.m_mode &&
           std::equal(m_colorKeys.begin(), m_colorKeys.end(), o.m_colorKeys.begin(),
                      o.m_colorKeys.end(), ck) &&
           std::equal(m_alphaKeys.begin(), m_alphaKeys.end(), o.m_alphaKeys.begin(),
                      o.m_alphaKeys.end(), ak);
}

}  // namespace engine
