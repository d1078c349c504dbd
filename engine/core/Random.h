#pragma once
// The engine's one source of randomness (xoshiro128**), seedable so matches replay exactly.
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class Random {
public:
    explicit Random(uint32_t seed = 0x5eed1234u) { InitState(seed); }

    void InitState(uint32_t seed);
    uint32_t NextUInt();
    // In [0, 1], both ends included.
    float value();
    // Inclusive of both ends.
    float Range(float minInclusive, float maxInclusive);
    // Max excluded; returns min when max <= min.
    int Range(int minInclusive, int maxExclusive);
    Vector2 insideUnitCircle();
    Vector2 onUnitCircle();

    struct State {
        uint32_t s[4];
        bool operator==(const State&) const = default;
    };
    State state() const { return {{m_s[0], m_s[1], m_s[2], m_s[3]}}; }
    void SetState(const State& st);

private:
    uint32_t m_s[4];
};

}  // namespace engine
