#include "engine/physics/detail/StaticGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <tuple>
#include <vector>

namespace {

using engine::detail::StaticGrid;

struct Hit {
    b2Fixture* fixture;
    int32 child;
    bool operator==(const Hit&) const = default;
};

b2AABB Box(float x0, float y0, float x1, float y1) {
    b2AABB b;
    b.lowerBound = {x0, y0};
    b.upperBound = {x1, y1};
    return b;
}

// Walls, a long thin bar over many cells, a rotated box, small gates, a chain of edges (one
// item per edge) and a crowd of nine pegs within a few cells, some overlapping each other.
void BuildField(b2World& world) {
    auto addBox = [&](float x, float y, float hw, float hh, float angle) {
        b2BodyDef bd;
        bd.position.Set(x, y);
        bd.angle = angle;
        b2PolygonShape shape;
        shape.SetAsBox(hw, hh);
        world.CreateBody(&bd)->CreateFixture(&shape, 0.0f);
    };
    addBox(-3.25f, 0, 0.25f, 8.5f, 0);
    addBox(3.25f, 0, 0.25f, 8.5f, 0);
    addBox(0, -8.25f, 3.5f, 0.25f, 0);
    addBox(0, 3.1f, 2.9f, 0.05f, 0);
    addBox(-1.2f, 2, 0.6f, 0.15f, 0.5f);
    for (int i = 0; i < 5; ++i) addBox(-2.4f + 1.2f * static_cast<float>(i), -4, 0.45f, 0.125f, 0);
    for (int i = 0; i < 9; ++i)
        addBox(1.3f + 0.15f * static_cast<float>(i % 3), -1.7f + 0.15f * static_cast<float>(i / 3),
               0.05f, 0.05f, 0);
    const b2Vec2 points[] = {{-2, 5}, {-1, 6.2f}, {0.3f, 5.1f}, {1.7f, 6.6f}, {2.4f, 5.4f}};
    b2ChainShape chain;
    chain.CreateChain(points, 5, points[0], points[4]);
    b2BodyDef bd;
    world.CreateBody(&bd)->CreateFixture(&chain, 0.0f);
}

// What the grid must answer: every overlapping item once, ordered by the first cell the walk
// over the box's cells (row by row) meets it in, then by the items' order in the world.
std::vector<Hit> Expected(b2World& world, const StaticGrid& grid, const b2AABB& box) {
    std::vector<std::tuple<int, int, int, Hit>> found;
    int index = 0;
    for (b2Body* b = world.GetBodyList(); b; b = b->GetNext())
        for (b2Fixture* f = b->GetFixtureList(); f && b->IsEnabled(); f = f->GetNext())
            for (int32 child = 0; child < f->GetShape()->GetChildCount(); ++child, ++index) {
                const b2AABB& a = f->GetAABB(child);
                if (!b2TestOverlap(a, box)) continue;
                const int row = std::max(grid.Row(a.lowerBound.y), grid.Row(box.lowerBound.y));
                const int column =
                    std::max(grid.Column(a.lowerBound.x), grid.Column(box.lowerBound.x));
                found.emplace_back(row, column, index, Hit{f, child});
            }
    std::sort(found.begin(), found.end(), [](const auto& l, const auto& r) {
        return std::tie(std::get<0>(l), std::get<1>(l), std::get<2>(l)) <
               std::tie(std::get<0>(r), std::get<1>(r), std::get<2>(r));
    });
    std::vector<Hit> hits;
    for (const auto& f : found) hits.push_back(std::get<3>(f));
    return hits;
}

TEST(StaticGrid, AnswersEveryOverlapOnceInWalkOrder) {
    b2World world(b2Vec2(0, 0));
    BuildField(world);
    StaticGrid grid;
    grid.Rebuild(world);
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> x(-5, 5), y(-10, 10), size(0, 1);
    int nonEmpty = 0;
    for (int i = 0; i < 20000; ++i) {
        // Mostly ball-sized boxes, some spanning many cells; centres also off the grid.
        const float half = i % 10 == 0 ? 3.0f * size(rng) : 0.3f * size(rng);
        const bool crowd = i % 4 == 1;  // around the pegs, where lists run past four items
        const float cx = crowd ? 1.45f + 0.2f * x(rng) : x(rng);
        const float cy = crowd ? -1.55f + 0.1f * y(rng) : y(rng);
        const b2AABB box = Box(cx - half, cy - half, cx + half, cy + half);
        std::vector<Hit> hits;
        grid.QueryStatic(box, [&](b2Fixture& f, int32 child) { hits.push_back({&f, child}); });
        const std::vector<Hit> expected = Expected(world, grid, box);
        ASSERT_EQ(hits, expected) << "box centre " << cx << ", " << cy << " half " << half;
        nonEmpty += !hits.empty();
    }
    EXPECT_GT(nonEmpty, 2000);  // the field was met often enough to mean something
}

TEST(StaticGrid, BoxesTouchingAnItemEdgeCount) {
    b2World world(b2Vec2(0, 0));
    BuildField(world);
    StaticGrid grid;
    grid.Rebuild(world);
    // The bottom wall's box ends at y = -8 (and its polygon radius beyond): a box whose bottom
    // sits exactly on the wall's top still overlaps, as b2TestOverlap says.
    b2Fixture* wall = nullptr;
    for (b2Body* b = world.GetBodyList(); b; b = b->GetNext())
        if (b->GetPosition().y < -8.0f) wall = b->GetFixtureList();
    ASSERT_NE(wall, nullptr);
    const float top = wall->GetAABB(0).upperBound.y;
    for (float cx : {-2.9f, -0.01f, 0.0f, 1.37f}) {
        const b2AABB box = Box(cx - 0.08f, top, cx + 0.08f, top + 0.16f);
        std::vector<Hit> hits;
        grid.QueryStatic(box, [&](b2Fixture& f, int32 child) { hits.push_back({&f, child}); });
        EXPECT_EQ(hits, Expected(world, grid, box));
        EXPECT_NE(std::find(hits.begin(), hits.end(), Hit{wall, 0}), hits.end()) << cx;
    }
}

std::vector<Hit> Query(StaticGrid& grid, const b2AABB& box) {
    std::vector<Hit> hits;
    grid.QueryStatic(box, [&](b2Fixture& f, int32 child) { hits.push_back({&f, child}); });
    return hits;
}

b2Body* BodyAt(b2World& world, float x, float y) {
    for (b2Body* b = world.GetBodyList(); b; b = b->GetNext())
        if (std::abs(b->GetPosition().x - x) < 1e-3f && std::abs(b->GetPosition().y - y) < 1e-3f)
            return b;
    return nullptr;
}

// A moved static body (the pushed bar) updates the grid in place when it stays in its cells:
// every answer must still be a rebuilt grid's, also when it leaves them or moves the bounds.
TEST(StaticGrid, MovedBodiesAnswerAsARebuiltGrid) {
    b2World world(b2Vec2(0, 0));
    BuildField(world);
    struct Move {
        const char* what;
        b2Vec2 at;  // the body's position before
        b2Vec2 by;
        float turn;
    };
    const Move moves[] = {
        {"bar, a little", {0, 3.1f}, {0, 0.01f}, 0},
        {"bar, back", {0, 3.11f}, {0, -0.01f}, 0},
        {"bar, to other cells", {0, 3.1f}, {0.3f, -0.6f}, 0},
        {"turned box", {-1.2f, 2}, {0.01f, 0}, 0.02f},
        {"peg, in the crowd", {1.3f, -1.7f}, {0.02f, 0.01f}, 0},
        {"wall, out of the bounds", {3.25f, 0}, {0.5f, 0}, 0},
        {"wall, back in", {3.75f, 0}, {-0.5f, 0}, 0},
    };
    // Pushed back and forth across rows, many times: lists near it are built again each time
    // (past a bound, the whole grid is).
    std::vector<Move> pushes;
    for (int i = 0; i < 80; ++i)
        pushes.push_back(
            {"bar, pushed", {0.3f, i % 2 ? 2.9f : 2.5f}, {0, i % 2 ? -0.4f : 0.4f}, 0});
    StaticGrid grid;
    grid.Rebuild(world);
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> x(-4, 4), y(-9, 9), size(0, 0.3f);
    std::vector<b2AABB> boxes;
    for (int i = 0; i < 3000; ++i) {
        const float cx = i % 3 == 0 ? 1.4f + 0.1f * x(rng) : x(rng), cy = y(rng), h = size(rng);
        boxes.push_back(Box(cx - h, cy - h, cx + h, cy + h));
    }
    for (const b2AABB& box : boxes) Query(grid, box);  // lists built before the moves
    std::vector<Move> all(std::begin(moves), std::end(moves));
    all.insert(all.end(), pushes.begin(), pushes.end());
    for (const Move& m : all) {
        b2Body* body = BodyAt(world, m.at.x, m.at.y);
        ASSERT_NE(body, nullptr) << m.what;
        body->SetTransform(body->GetPosition() + m.by, body->GetAngle() + m.turn);
        grid.BodyMoved(*body);
        grid.Update(world);
        StaticGrid rebuilt;
        rebuilt.Rebuild(world);
        for (const b2AABB& box : boxes) {
            const std::vector<Hit> hits = Query(grid, box);
            ASSERT_EQ(hits, Query(rebuilt, box)) << m.what;
            ASSERT_EQ(hits, Expected(world, grid, box)) << m.what;
        }
    }
}

// A static shape rebuilt (a gate scaled by its tween: a new fixture in the same place) keeps the
// grid's entries and lists when its box keeps its cells; other changes rebuild. Every answer
// must be a rebuilt grid's.
TEST(StaticGrid, ReplacedShapesAnswerAsARebuiltGrid) {
    b2World world(b2Vec2(0, 0));
    BuildField(world);
    struct Change {
        const char* what;
        b2Vec2 at;
        float halfWidth, halfHeight;  // the new box; 0: the body is switched off instead
        bool addSecond;               // a second fixture on the body
    };
    const Change changes[] = {
        {"gate, a little wider", {-1.2f, -4}, 0.46f, 0.125f, false},
        {"gate, much wider", {-1.2f, -4}, 1.0f, 0.4f, false},
        {"peg, two shapes", {1.45f, -1.55f}, 0.05f, 0.05f, true},
        {"bar, switched off", {0, 3.1f}, 0, 0, false},
    };
    StaticGrid grid;
    grid.Rebuild(world);
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> x(-4, 4), y(-9, 9), size(0, 0.3f);
    std::vector<b2AABB> boxes;
    for (int i = 0; i < 3000; ++i) {
        const float cx = i % 3 == 0 ? 1.4f + 0.1f * x(rng) : x(rng), cy = y(rng), h = size(rng);
        boxes.push_back(Box(cx - h, cy - h, cx + h, cy + h));
    }
    for (const b2AABB& box : boxes) Query(grid, box);
    for (const Change& c : changes) {
        b2Body* body = BodyAt(world, c.at.x, c.at.y);
        ASSERT_NE(body, nullptr) << c.what;
        if (c.halfWidth == 0) {
            body->SetEnabled(false);
        } else {
            // The new fixture first: it must not take the old one's memory, or a stale pointer
            // would go unseen.
            b2Fixture* old = body->GetFixtureList();
            b2PolygonShape shape;
            shape.SetAsBox(c.halfWidth, c.halfHeight);
            body->CreateFixture(&shape, 0.0f);
            if (!c.addSecond) body->DestroyFixture(old);
        }
        grid.Invalidate();
        grid.Update(world);
        StaticGrid rebuilt;
        rebuilt.Rebuild(world);
        for (const b2AABB& box : boxes) {
            const std::vector<Hit> hits = Query(grid, box);
            ASSERT_EQ(hits, Query(rebuilt, box)) << c.what;
            ASSERT_EQ(hits, Expected(world, grid, box)) << c.what;
        }
    }
}

}  // namespace
