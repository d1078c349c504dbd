#pragma once
// The circles of overlap-only bodies (balls). They stay out of Box2D's broadphase: each step every
// circle queries the broadphase tree of the other colliders itself, so hundreds of balls that
// never collide with each other cost no pairing. A separate small tree of the circles serves
// casts and overlaps whose layer mask includes them; it is brought up to date only when such a
// query (or a circle-circle contact test) needs it.
#include <box2d/box2d.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/physics/detail/ContactBook.h"
#include "engine/physics/detail/PhysicsState.h"
#include "engine/physics/detail/StaticGrid.h"

namespace engine::detail {

// One cache line each: every ball's is read every step.
struct alignas(64) FastCircle {
    ColliderState* cs = nullptr;
    BodyState* body = nullptr;
    b2Vec2 local{0.0f, 0.0f};  // centre in the body's frame
    float radius = 0.0f;
    b2Vec2 scale{1.0f, 1.0f};   // its collider's frame scale, which the sync compares
    b2Vec2 center{0.0f, 0.0f};  // world centre as of the last sync or step
    uint32_t collideMask = 0xffffffffu;
    int32 proxy = b2_nullNode;  // in the cast tree
    bool active = true;         // false while the body is not simulated
    // False only while its collider is in no pair: pairs begin in FindContacts, which sets it.
    bool mayHavePairs = false;
};

class FastCircles {
public:
    explicit FastCircles(const uint32_t* layerMasks) : m_masks(layerMasks) {}
    FastCircles(const FastCircles&) = delete;
    FastCircles& operator=(const FastCircles&) = delete;

    void Add(ColliderState& cs, BodyState& body, b2Vec2 local, float radius, b2Vec2 scale);
    void Remove(ColliderState& cs);
    FastCircle& at(int index) { return m_circles[static_cast<size_t>(index)]; }
    const FastCircle& at(int index) const { return m_circles[static_cast<size_t>(index)]; }
    size_t size() const { return m_circles.size(); }

    // Recomputes a circle's world centre from its body's pose (every moved ball, every step).
    void UpdateCenter(FastCircle& fc) {
        const BodyState& b = *fc.body;
        if (fc.local.x == 0.0f && fc.local.y == 0.0f)
            fc.center = b.position;
        else
            fc.center = b.position + b2Mul(b2Rot(b.angle), fc.local);
        m_treeStale = true;
    }
    void SetShape(FastCircle& fc, b2Vec2 local, float radius, b2Vec2 scale);
    void LayerChanged(ColliderState& cs, int oldLayer);
    // After the layer matrix changed.
    void RefreshMasks();
    // Layers that hold at least one circle.
    uint32_t layers() const { return m_layers; }

    // A fixture was added, removed, enabled or retyped.
    void WorldChanged() { m_grid.Invalidate(); }
    void StaticBodyMoved(const b2Body& body) { m_grid.BodyMoved(body); }

    // Tests every active circle against the world's fixtures (and against other circles whose
    // layers collide), starting and ending overlap-tested pairs in `book`.
    void FindContacts(b2World& world, ContactBook& book, uint32_t stamp);

    // The cast tree, current. Its user data are ColliderState pointers.
    const b2DynamicTree& tree();

private:
    void QueryWorld(const b2BroadPhase& broadPhase, FastCircle& fc, ContactBook& book,
                    uint32_t stamp);
    void TestFixture(b2Fixture& f, int32 childIndex, FastCircle& fc, ContactBook& book,
                     uint32_t stamp);
    void QueryCircles(FastCircle& fc, ContactBook& book, uint32_t stamp);
    bool CirclesMayCollide() const;
    void CountLayer(int layer, int delta);

    const uint32_t* m_masks;
    std::vector<FastCircle> m_circles;
    b2DynamicTree m_tree;
    bool m_treeStale = false;
    StaticGrid m_grid;
    std::array<int, 32> m_layerCounts{};
    uint32_t m_layers = 0;
};

}  // namespace engine::detail
