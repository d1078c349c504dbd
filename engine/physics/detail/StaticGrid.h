#pragma once
// What the overlap-only circles test against each step, indexed for them: the fixtures of static
// bodies in a uniform grid, and the few fixtures of moving bodies in a list. Rebuilt lazily when
// any fixture is added, removed, enabled, retyped or a static body moves (all of which go through
// PhysicsWorld), so a field of walls and gates costs a cell lookup per circle instead of a walk
// down Box2D's broadphase tree, whose nodes the long walls make overlap everything.
#include <box2d/box2d.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::detail {

class StaticGrid {
public:
    // Past this many moving fixtures, circles ask Box2D's broadphase for them instead.
    static constexpr size_t kMaxListedMoving = 32;

    void Invalidate() { m_stale = true; }
    bool stale() const { return m_stale; }
    void Rebuild(b2World& world);
    // A static body moved and nothing else changed: its items' boxes follow at the next Update.
    void BodyMoved(const b2Body& body) {
        if (!m_stale) m_moved.push_back(&body);
    }
    // Up to date before queries. A moved body (the bar, pushed) usually stays in its cells and
    // inside the bounds: then only its boxes change, which is what a rebuild would give.
    void Update(b2World& world) {
        if (m_stale)
            Rebuild(world);
        else if (!m_moved.empty())
            Refresh(world);
    }

    // Calls fn(fixture, childIndex) once for every static fixture child whose AABB overlaps `box`,
    // cell by cell in row-major order, each where it is first met.
    template <class Fn>
    void QueryStatic(const b2AABB& box, Fn&& fn) {
        if (m_entries.empty()) return;
        // A box off the grid clamps to its edge, where every entry's box test fails.
        int x0, x1, y0, y1;
        Cells(box, x0, x1, y0, y1);
        const int dx = x1 - x0, dy = y1 - y0;
        if ((dx | dy) > 1 || m_lists.empty()) {
            Walk(box, x0, x1, y0, y1, fn);
            return;
        }
        // A ball: its block's list holds what the walk would meet, in that order, four boxes
        // at a time. Tested together, without a branch per box (whether a ball meets anything is
        // as good as random), and an empty block is one such test against nothing.
        const size_t index =
            static_cast<size_t>(y0 * m_columns + x0) * 4 + static_cast<size_t>(dx + 2 * dy);
        if (m_lists[index].version != m_listVersion) [[unlikely]]
            BuildList(index, x0, x1, y0, y1);
        const List list = m_lists[index];
        const Quad* quad = m_quads.data() + list.start / 4;
        const uint16_t* items = m_listItems.data() + list.start;
        uint32_t mask = OverlapMask(*quad, box) & (list.count >= 4 ? 0xfu : (1u << list.count) - 1);
        for (uint32_t left = list.count;;) {
            while (mask) {
                const Item& it = m_items[items[std::countr_zero(mask)]];
                mask &= mask - 1;
                fn(*it.fixture, it.child);
            }
            if (left <= 4) [[likely]]
                return;
            left -= 4;
            items += 4;
            mask = OverlapMask(*++quad, box) & (left >= 4 ? 0xfu : (1u << left) - 1);
        }
    }

    // The cell that holds a coordinate, clamped to the grid.
    int Column(float x) const {
        return Cell((x - m_bounds.lowerBound.x) * m_invCell, m_lastColumn);
    }
    int Row(float y) const { return Cell((y - m_bounds.lowerBound.y) * m_invCell, m_lastRow); }
    // The columns and rows of a box's corners: Column and Row four at once.
    void Cells(const b2AABB& box, int& x0, int& x1, int& y0, int& y1) const;

    // Fixtures of enabled dynamic and kinematic bodies; empty when there are too many to list.
    const std::vector<b2Fixture*>& moving() const { return m_moving; }
    bool tooManyMoving() const { return m_tooManyMoving; }

private:
    struct Item {
        b2Fixture* fixture;
        int32 child;
        b2AABB box;
    };
    // An item's copy in one cell it covers, with the first cell it covers.
    struct Entry {
        b2AABB box;
        uint32_t item;
        uint16_t column, row;
    };
    // Items (indexes) a box over the cells from one cell meets, in the walk's order; built when
    // first asked for after a Rebuild.
    static constexpr uint16_t kNoItem = 0xffff;  // lists name at most 0xffff items: 0..0xfffe
    static constexpr size_t kMaxListItems = 8192;
    struct List {
        uint32_t start = 0;  // into m_listItems, a multiple of 4; m_quads[start / 4] on
        uint16_t count = 0;
        uint16_t version = 0;  // m_listVersion when built
    };

    // Row-major over the cells; an item spanning several of them was first met in the first
    // cell of both ranges' overlap, and is a repeat elsewhere.
    template <class Fn>
    void Walk(const b2AABB& box, int x0, int x1, int y0, int y1, Fn& fn) const {
        // Locals: the callback may touch anything, so members would be reloaded after it.
        const uint32_t* cellStart = m_cellStart.data();
        const Entry* entries = m_entries.data();
        const Item* items = m_items.data();
        const int columns = m_columns;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const auto cell = static_cast<size_t>(y * columns + x);
                const uint32_t end = cellStart[cell + 1];
                for (uint32_t k = cellStart[cell]; k < end; ++k) {
                    const Entry& e = entries[k];
                    const bool repeat = (x != x0 && e.column != x) | (y != y0 && e.row != y);
                    if (!repeat && Overlap(e.box, box))
                        fn(*items[e.item].fixture, items[e.item].child);
                }
            }
        }
    }
    [[gnu::noinline]] void BuildList(size_t index, int x0, int x1, int y0, int y1);
    void Refresh(b2World& world);
    void Build();
    // Moves the boxes in m_changed into place: false when the bounds move (a full build).
    bool PatchBoxes();
    void PatchListBoxes();
    bool Recount();
    void FillCells();
    bool SameCells(const b2AABB& a, const b2AABB& b) const {
        return Column(a.lowerBound.x) == Column(b.lowerBound.x) &&
               Column(a.upperBound.x) == Column(b.upperBound.x) &&
               Row(a.lowerBound.y) == Row(b.lowerBound.y) &&
               Row(a.upperBound.y) == Row(b.upperBound.y);
    }
    // The boxes of four list items, in the list's order (unused places never overlap), as the
    // compiler's vectors: the four tests are a few instructions.
    using F32x4 = float __attribute__((vector_size(16)));
    using I32x4 = int32_t __attribute__((vector_size(16)));
    struct Quad {
        F32x4 minX, minY, maxX, maxY;
    };
    // Bit k: Overlap(box k of `q`, `b`).
    static uint32_t OverlapMask(const Quad& q, const b2AABB& b) {
        const I32x4 apart = (b.lowerBound.x > q.maxX) | (b.lowerBound.y > q.maxY) |
                            (q.minX > b.upperBound.x) | (q.minY > b.upperBound.y);
#if defined(__SSE2__)
        return ~static_cast<uint32_t>(_mm_movemask_ps(std::bit_cast<__m128>(apart))) & 0xfu;
#else
        const I32x4 bits = ~apart & I32x4{1, 2, 4, 8};
        return static_cast<uint32_t>(bits[0] | bits[1] | bits[2] | bits[3]);
#endif
    }
    static Quad EmptyQuad();
    // b2TestOverlap's answer, with one branch for its caller instead of four hard to predict.
    static bool Overlap(const b2AABB& a, const b2AABB& b) {
        const bool apart = (b.lowerBound.x > a.upperBound.x) | (b.lowerBound.y > a.upperBound.y) |
                           (a.lowerBound.x > b.upperBound.x) | (a.lowerBound.y > b.upperBound.y);
        return !apart;
    }
    // floor(v) clamped to [0, last]: clamping first makes truncation a floor,
    // and max(0, NaN) is 0.
    static int Cell(float v, float last) {
        return static_cast<int>(std::min(std::max(0.0f, v), last));
    }

    std::vector<Item> m_items;
    std::vector<Item> m_found;          // Rebuild's scratch: the items of the world now
    std::vector<uint32_t> m_cellStart;  // per cell, into m_entries; one extra at the end
    std::vector<Entry> m_entries;
    std::vector<uint32_t> m_fill;       // Rebuild's scratch
    std::vector<List> m_lists;          // per cell, for boxes over 1 x 1, 2 x 1, 1 x 2, 2 x 2 cells
    std::vector<uint16_t> m_listItems;  // padded to fours (kNoItem); the first four: empty
    std::vector<Quad> m_quads;          // the boxes of m_listItems, four by four
    uint16_t m_listVersion = 0;
    std::vector<uint32_t> m_seen;  // BuildList's scratch: per item, the build that took it
    std::vector<std::vector<uint32_t>> m_slots;  // per item, its places in m_listItems
    uint32_t m_seenStamp = 0;
    b2AABB m_bounds{};
    float m_invCell = 1.0f;
    int m_columns = 1, m_rows = 1;
    float m_lastColumn = 0.0f, m_lastRow = 0.0f;  // m_columns - 1, m_rows - 1
    std::vector<b2Fixture*> m_moving;
    std::vector<const b2Body*> m_moved;  // static bodies moved since the last Rebuild or Refresh
    std::vector<std::pair<uint32_t, b2AABB>> m_changed;  // Refresh's scratch: item, new box
    bool m_tooManyMoving = false;
    bool m_stale = true;
};

#if defined(__SSE2__)
inline void StaticGrid::Cells(const b2AABB& box, int& x0, int& x1, int& y0, int& y1) const {
    const __m128 v =
        _mm_set_ps(box.upperBound.y, box.lowerBound.y, box.upperBound.x, box.lowerBound.x);
    const __m128 origin = _mm_set_ps(m_bounds.lowerBound.y, m_bounds.lowerBound.y,
                                     m_bounds.lowerBound.x, m_bounds.lowerBound.x);
    const __m128 last = _mm_set_ps(m_lastRow, m_lastRow, m_lastColumn, m_lastColumn);
    // max(v, 0) gives 0 for NaN as std::max(0, v) does; min(v, last) as std::min(v, last).
    const __m128 scaled = _mm_mul_ps(_mm_sub_ps(v, origin), _mm_set1_ps(m_invCell));
    const __m128 clamped = _mm_min_ps(_mm_max_ps(scaled, _mm_setzero_ps()), last);
    alignas(16) int32_t cells[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(cells), _mm_cvttps_epi32(clamped));
    x0 = cells[0], x1 = cells[1], y0 = cells[2], y1 = cells[3];
}
#else
inline void StaticGrid::Cells(const b2AABB& box, int& x0, int& x1, int& y0, int& y1) const {
    x0 = Column(box.lowerBound.x), x1 = Column(box.upperBound.x);
    y0 = Row(box.lowerBound.y), y1 = Row(box.upperBound.y);
}
#endif

}  // namespace engine::detail
