/*
 * Expands a 32-bit seed into four words of state and turns 32-bit draws into floats, ranges and
 * points. Each draw advances the state, so a seed replays the same results only if callers draw in
 * the same order.
 */
#include "engine/core/Random.h"

namespace engine {

namespace {
uint32_t Rotl(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

uint64_t SplitMix(uint64_t& s) {
    uint64_t z = (s += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
}  // namespace

void Random::InitState(uint32_t seed) {
    uint64_t sm = seed;
    uint64_t a = SplitMix(sm), b = SplitMix(sm);
    m_s[0] = static_cast<uint32_t>(a);
    m_s[1] = static_cast<uint32_t>(a >> 32);
    m_s[2] = static_cast<uint32_t>(b);
    m_s[3] = static_cast<uint32_t>(b >> 32);
    // The step only shifts, rotates and xors the state, so four zero words would stay zero
    // forever.
    if ((m_s[0] | m_s[1] | m_s[2] | m_s[3]) == 0) m_s[0] = 1;
}

void Random::SetState(const State& st) {
    for (int i = 0; i < 4; ++i) m_s[i] = st.s[i];
    if ((m_s[0] | m_s[1] | m_s[2] | m_s[3]) == 0) m_s[0] = 1;
}

uint32_t Random::NextUInt() {
    uint32_t result = Rotl(m_s[1] * 5, 7) * 9;
    uint32_t t = m_s[1] << 9;
    m_s[2] ^= m_s[0];
    m_s[3] ^= m_s[1];
    m_s[1] ^= m_s[2];
    m_s[0] ^= m_s[3];
    m_s[2] ^= t;
    m_s[3] = Rotl(m_s[3], 11);
    return result;
}

float Random::value() {
    // 24 bits map exactly onto floats; dividing by 2^24 - 1 reaches 1.0 itself.
    return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

int Random::Range(int minInclusive, int maxExclusive) {
    // An empty range returns without drawing, so the sequence does not advance.
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened first, since the span from INT_MIN to INT_MAX overflows int.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Multiply-shift keeps the draw unbiased enough for game use without a loop.
    uint64_t r = (static_cast<uint64_t>(NextUInt()) * span) >> 32;
    // For Range(0, 10), a draw of 0x80000000 gives r = 5.
    return static_cast<int>(minInclusive + static_cast<int64_t>(r));
}

Vector2 Random::onUnitCircle() {
    float a = Range(0.0f, 2.0f * Mathf::PI);
    return {std::cos(a), std::sin(a)};
}

Vector2 Random::insideUnitCircle() {
    // The square root spreads points evenly over the area instead of crowding the centre.
    float r = std::sqrt(value());
    return onUnitCircle() * r;
}

}  // namespace engine
