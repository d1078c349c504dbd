#include "engine/physics/detail/StaticGrid.h"

#include <cstring>
#include <limits>

namespace engine::detail {

namespace {
constexpr float kCell = 0.5f;  // world units; a few ball diameters
constexpr float kMaxCells = 16384.0f;
constexpr float kMaxSpan = 60000.0f;  // cells along one axis
}  // namespace

void StaticGrid::Rebuild(b2World& world) {
    m_stale = false;
    m_moved.clear();
    m_found.clear();
    m_moving.clear();
    m_tooManyMoving = false;
    for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
        if (!b->IsEnabled()) continue;
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            if (b->GetType() == b2_staticBody) {
                for (int32 child = 0; child < f->GetShape()->GetChildCount(); ++child)
                    m_found.push_back({f, child, f->GetAABB(child)});
            } else if (!m_tooManyMoving) {
                m_moving.push_back(f);
                m_tooManyMoving = m_moving.size() > kMaxListedMoving;
            }
        }
    }
    if (m_tooManyMoving) m_moving.clear();
    // A static shape rebuilt in place (a gate scaled by its tween) is a new fixture with a new
    // box in the same place of the walk: when every box keeps its cells, so do the entries and
    // the lists.
    if (!m_found.empty() && m_found.size() == m_items.size()) {
        m_changed.clear();
        bool same = true;
        for (uint32_t i = 0; same && i < m_found.size(); ++i) {
            const Item& was = m_items[i];
            const Item& now = m_found[i];
            same = was.child == now.child;
            if (std::memcmp(&was.box, &now.box, sizeof was.box) != 0)
                m_changed.emplace_back(i, now.box);
        }
        if (same && PatchBoxes()) {
            for (size_t i = 0; i < m_found.size(); ++i) m_items[i].fixture = m_found[i].fixture;
            return;
        }
    }
    Build();
}

void StaticGrid::Build() {
    m_items.swap(m_found);
    m_entries.clear();
    if (m_items.empty()) return;

    m_bounds = m_items[0].box;
    for (const Item& it : m_items) m_bounds.Combine(it.box);
    const b2Vec2 extent = m_bounds.upperBound - m_bounds.lowerBound;
    float cell = kCell;
    if ((extent.x / cell + 1.0f) * (extent.y / cell + 1.0f) > kMaxCells)
        cell = std::sqrt((extent.x + cell) * (extent.y + cell) / kMaxCells);
    // Entries keep their first column and row in 16 bits.
    cell = std::max({cell, extent.x / kMaxSpan, extent.y / kMaxSpan});
    m_invCell = 1.0f / cell;
    m_columns = std::max(1, static_cast<int>(std::ceil(extent.x * m_invCell)) + 1);
    m_rows = std::max(1, static_cast<int>(std::ceil(extent.y * m_invCell)) + 1);
    m_lastColumn = static_cast<float>(m_columns - 1);
    m_lastRow = static_cast<float>(m_rows - 1);

    FillCells();
    // Lists are built on demand; the version tells the ones of an earlier grid. Empty lists
    // share the first four places.
    const auto cells = static_cast<size_t>(m_columns * m_rows);
    m_listItems.assign(4, kNoItem);
    m_quads.assign(1, EmptyQuad());
    if (m_items.size() > 0xffff) {
        m_lists.clear();  // more items than the lists can name: the walk answers alone
    } else if (m_lists.size() != cells * 4 || ++m_listVersion == 0) {
        m_lists.assign(cells * 4, List{});
        m_listVersion = 1;
    }
    m_seen.assign(m_items.size(), 0);
    m_seenStamp = 0;
    for (std::vector<uint32_t>& slots : m_slots) slots.clear();
    m_slots.resize(m_items.size());
}

// Counting sort of the items into the cells they cover.
void StaticGrid::FillCells() {
    m_cellStart.assign(static_cast<size_t>(m_columns * m_rows) + 1, 0);
    auto forCells = [&](const Item& it, auto&& visit) {
        for (int y = Row(it.box.lowerBound.y); y <= Row(it.box.upperBound.y); ++y)
            for (int x = Column(it.box.lowerBound.x); x <= Column(it.box.upperBound.x); ++x)
                visit(static_cast<size_t>(y * m_columns + x));
    };
    for (const Item& it : m_items) forCells(it, [&](size_t c) { ++m_cellStart[c + 1]; });
    for (size_t c = 1; c < m_cellStart.size(); ++c) m_cellStart[c] += m_cellStart[c - 1];
    m_entries.resize(m_cellStart.back());
    std::vector<uint32_t>& fill = m_fill;
    fill.assign(m_cellStart.begin(), m_cellStart.end() - 1);
    for (uint32_t i = 0; i < m_items.size(); ++i) {
        const Item& it = m_items[i];
        const auto column = static_cast<uint16_t>(Column(it.box.lowerBound.x));
        const auto row = static_cast<uint16_t>(Row(it.box.lowerBound.y));
        forCells(it, [&](size_t c) { m_entries[fill[c]++] = {it.box, i, column, row}; });
    }
}

StaticGrid::Quad StaticGrid::EmptyQuad() {
    const float inf = std::numeric_limits<float>::infinity();
    return {F32x4{inf, inf, inf, inf}, F32x4{inf, inf, inf, inf}, -F32x4{inf, inf, inf, inf},
            -F32x4{inf, inf, inf, inf}};
}

void StaticGrid::BuildList(size_t index, int x0, int x1, int y0, int y1) {
    ++m_seenStamp;  // at most one build per list and grid: no wrap before the next Rebuild
    List& list = m_lists[index];
    list.start = static_cast<uint32_t>(m_listItems.size());
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const auto cell = static_cast<size_t>(y * m_columns + x);
            for (uint32_t k = m_cellStart[cell]; k < m_cellStart[cell + 1]; ++k) {
                const uint32_t item = m_entries[k].item;
                if (m_seen[item] == m_seenStamp) continue;
                m_seen[item] = m_seenStamp;
                m_slots[item].push_back(static_cast<uint32_t>(m_listItems.size()));
                m_listItems.push_back(static_cast<uint16_t>(item));
            }
        }
    }
    list.count = static_cast<uint16_t>(m_listItems.size() - list.start);
    list.version = m_listVersion;
    if (list.count == 0) {
        list.start = 0;
        return;
    }
    while (m_listItems.size() % 4 != 0) m_listItems.push_back(kNoItem);
    for (uint32_t q = list.start; q < m_listItems.size(); q += 4) {
        Quad quad = EmptyQuad();
        for (uint32_t k = 0; k < 4 && q + k < list.start + list.count; ++k) {
            const b2AABB& box = m_items[m_listItems[q + k]].box;
            quad.minX[k] = box.lowerBound.x;
            quad.minY[k] = box.lowerBound.y;
            quad.maxX[k] = box.upperBound.x;
            quad.maxY[k] = box.upperBound.y;
        }
        m_quads.push_back(quad);
    }
}

void StaticGrid::Refresh(b2World& world) {
    m_changed.clear();
    for (uint32_t i = 0; i < m_items.size(); ++i) {
        const Item& it = m_items[i];
        if (std::find(m_moved.begin(), m_moved.end(), it.fixture->GetBody()) == m_moved.end())
            continue;
        const b2AABB box = it.fixture->GetAABB(it.child);
        if (std::memcmp(&box, &it.box, sizeof box) != 0) m_changed.emplace_back(i, box);
    }
    m_moved.clear();
    if (!PatchBoxes()) Rebuild(world);
}

bool StaticGrid::PatchBoxes() {
    if (m_changed.empty()) return true;
    // The bounds a rebuild would take, from the same boxes in the same order, and the cells of
    // each changed box: if either differs, so would the cells' entries.
    auto after = [&, c = size_t{0}](uint32_t i) mutable -> const b2AABB& {
        if (c < m_changed.size() && m_changed[c].first == i) return m_changed[c++].second;
        return m_items[i].box;
    };
    b2AABB bounds = m_changed[0].first == 0 ? m_changed[0].second : m_items[0].box;
    for (uint32_t i = 0; i < m_items.size(); ++i) bounds.Combine(after(i));
    if (std::memcmp(&bounds, &m_bounds, sizeof bounds) != 0) return false;
    bool sameCells = true;
    for (size_t c = 0; sameCells && c < m_changed.size(); ++c)
        sameCells = SameCells(m_items[m_changed[c].first].box, m_changed[c].second);
    if (!sameCells) return Recount();
    for (const auto& [item, box] : m_changed) {
        m_items[item].box = box;
        for (int y = Row(box.lowerBound.y); y <= Row(box.upperBound.y); ++y)
            for (int x = Column(box.lowerBound.x); x <= Column(box.upperBound.x); ++x) {
                const auto cell = static_cast<size_t>(y * m_columns + x);
                for (uint32_t k = m_cellStart[cell]; k < m_cellStart[cell + 1]; ++k)
                    if (m_entries[k].item == item) m_entries[k].box = box;
            }
    }
    PatchListBoxes();
    return true;
}

void StaticGrid::PatchListBoxes() {
    // The lists built so far keep their items and order; their boxes follow (in lists built
    // again since, the old places are unused).
    for (const auto& [item, box] : m_changed) {
        for (uint32_t k : m_slots[item]) {
            Quad& quad = m_quads[k / 4];
            const size_t lane = k % 4;
            quad.minX[lane] = box.lowerBound.x;
            quad.minY[lane] = box.lowerBound.y;
            quad.maxX[lane] = box.upperBound.x;
            quad.maxY[lane] = box.upperBound.y;
        }
    }
}

bool StaticGrid::Recount() {
    // Lists out of the way of the moved boxes keep their cells' entries, so their items and
    // order; the others are built again when next asked for. Past a bound on the lists' store,
    // a full build starts it afresh.
    if (m_listItems.size() > kMaxListItems) return false;
    for (const auto& [item, box] : m_changed) {
        if (m_lists.empty()) break;
        const b2AABB& was = m_items[item].box;
        for (const b2AABB& b : {was, box}) {
            const int x0 = Column(b.lowerBound.x), x1 = Column(b.upperBound.x);
            const int y0 = Row(b.lowerBound.y), y1 = Row(b.upperBound.y);
            // A list from cell (x, y) covers x..x+dx, y..y+dy: those reaching the box's cells.
            for (int y = std::max(0, y0 - 1); y <= y1; ++y)
                for (int x = std::max(0, x0 - 1); x <= x1; ++x)
                    for (int shape = 0; shape < 4; ++shape)
                        if (x + (shape & 1) >= x0 && y + (shape >> 1) >= y0)
                            m_lists[static_cast<size_t>(y * m_columns + x) * 4 +
                                    static_cast<size_t>(shape)]
                                .version = 0;
        }
    }
    for (const auto& [item, box] : m_changed) m_items[item].box = box;
    FillCells();
    PatchListBoxes();
    return true;
}

}  // namespace engine::detail
