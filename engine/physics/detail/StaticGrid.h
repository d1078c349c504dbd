#pragma once
// What the overlap-only circles test against each step, indexed for them: the fixtures of static
// bodies in a uniform grid, and the few fixtures of moving bodies in a list. Rebuilt lazily when
// any fixture is added, removed, enabled, retyped or a static body moves (all of which go through
// PhysicsWorld), so a field of walls and gates costs a cell lookup per circle instead of a walk
// down Box2D's broadphase tree, whose nodes the long walls make overlap everything.
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace engine::detail {

class StaticGrid {
public:
    // Past this many moving fixtures, circles ask Box2D's broadphase for them instead.
    static constexpr size_t kMaxListedMoving = 32;

    void Invalidate() { m_stale = true; }
    bool stale() const { return m_stale; }
    void Rebuild(b2World& world);

    // Calls fn(fixture, childIndex) once for every static fixture child whose AABB overlaps `box`.
    template <class Fn>
    void QueryStatic(const b2AABB& box, Fn&& fn) {
        if (m_entries.empty() || !b2TestOverlap(box, m_bounds)) return;
        const int x0 = Column(box.lowerBound.x), x1 = Column(box.upperBound.x);
        const int y0 = Row(box.lowerBound.y), y1 = Row(box.upperBound.y);
        // A box within one cell sees each item once; over several, items spanning them repeat.
        const bool several = x1 > x0 || y1 > y0;
        if (several && ++m_stamp == 0) {
            std::fill(m_stamps.begin(), m_stamps.end(), 0u);
            m_stamp = 1;
        }
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const auto cell = static_cast<size_t>(y * m_columns + x);
                for (uint32_t k = m_cellStart[cell]; k < m_cellStart[cell + 1]; ++k) {
                    const Entry& e = m_entries[k];
                    if (!b2TestOverlap(e.box, box)) continue;
                    if (several) {
                        if (m_stamps[e.item] == m_stamp) continue;
                        m_stamps[e.item] = m_stamp;
                    }
                    fn(*e.fixture, e.child);
                }
            }
        }
    }

    // Fixtures of enabled dynamic and kinematic bodies; empty when there are too many to list.
    const std::vector<b2Fixture*>& moving() const { return m_moving; }
    bool tooManyMoving() const { return m_tooManyMoving; }

private:
    struct Item {
        b2Fixture* fixture;
        int32 child;
        b2AABB box;
    };
    // An item's copy in one cell it covers.
    struct Entry {
        b2AABB box;
        b2Fixture* fixture;
        int32 child;
        uint32_t item;
    };
    int Column(float x) const { return Cell((x - m_bounds.lowerBound.x) * m_invCell, m_columns); }
    int Row(float y) const { return Cell((y - m_bounds.lowerBound.y) * m_invCell, m_rows); }
    // floor(v) clamped to [0, count): below zero everything clamps to 0, so a truncation does
    // (a call to floor was a fifth of a ball's contact search).
    static int Cell(float v, int count) {
        if (!(v >= 0.0f)) return 0;
        return v >= static_cast<float>(count) ? count - 1 : static_cast<int>(v);
    }

    std::vector<Item> m_items;
    std::vector<uint32_t> m_cellStart;  // per cell, into m_entries; one extra at the end
    std::vector<Entry> m_entries;
    std::vector<uint32_t> m_stamps;  // per item: the query that last saw it
    b2AABB m_bounds{};
    float m_invCell = 1.0f;
    int m_columns = 1, m_rows = 1;
    uint32_t m_stamp = 0;
    std::vector<b2Fixture*> m_moving;
    bool m_tooManyMoving = false;
    bool m_stale = true;
};

}  // namespace engine::detail
