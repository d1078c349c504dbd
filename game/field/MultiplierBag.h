#pragma once
// A cannon's draw bag of gate tiers: each tier is in it as many times as its weight, and a draw
// takes one entry out. Kept as a count per tier, so a weight of millions costs one number, and
// a draw finds its tier by running sums; entries are in tier order, so entry k is the same tier
// a list holding every entry would give.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace game {

class MultiplierBag {
public:
    // Entries left.
    int64_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    void clear() {
        m_counts.clear();
        m_size = 0;
    }
    // `count` more entries of `tier` (nothing for a count below 1).
    void Add(int tier, int64_t count) {
        if (tier < 0 || count <= 0) return;
        if (m_counts.size() <= static_cast<size_t>(tier))
            m_counts.resize(static_cast<size_t>(tier) + 1);
        m_counts[static_cast<size_t>(tier)] += count;
        m_size += count;
    }
    // Takes out entry `k` (0 <= k < size()) and returns its tier; -1 when out of range.
    int Take(int64_t k) {
        if (k < 0 || k >= m_size) return -1;
        for (size_t t = 0; t < m_counts.size(); ++t) {
            if (k < m_counts[t]) {
                --m_counts[t];
                --m_size;
                return static_cast<int>(t);
            }
            k -= m_counts[t];
        }
        return -1;
    }

private:
    std::vector<int64_t> m_counts;
    int64_t m_size = 0;
};

}  // namespace game
