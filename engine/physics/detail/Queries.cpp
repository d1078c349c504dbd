/*
 * Answers casts and overlaps by asking two sources in turn: the fixtures in the Box2D world, then
 * the tree of overlap-only circles. Each source is first narrowed by a box or a ray, and a finer
 * test then decides shape by shape. Casts run through a Caster, which either keeps one best Hit or
 * gathers them all, and ToResult turns a Hit into the public form. Overlaps share Gather and
 * differ only in the box and the two tests they hand it. A collider with several shapes can be
 * found several times, so the queries that return lists remove duplicates last.
 */
#include "engine/physics/detail/Queries.h"

#include <algorithm>
#include <limits>

#include "engine/physics/detail/Geometry.h"
#include "engine/physics/detail/PhysicsWorld.h"
#include "engine/physics/detail/ShapeBuilder.h"

namespace engine::detail {

namespace {

// The distance t is in world units along the cast, not a fraction. When `inside` is set the cast
// began within the shape: t is 0 and the normal is the reversed cast direction.
struct Hit {
    ColliderState* cs = nullptr;
    float t = 0.0f;
    b2Vec2 normal{0.0f, 0.0f};
    bool inside = false;
};

// Equal distances fall back to the lower collider id, so two colliders both hit at 2.0 sort in one
// fixed order.
bool Before(const Hit& a, const Hit& b) {
    return a.t < b.t || (a.t == b.t && a.cs->id < b.cs->id);
}

// Widens the point by the slop on each side. The box only picks candidates; the exact point test
// of the caller has the final say.
b2AABB PointBox(b2Vec2 p) {
    b2AABB box;
    box.lowerBound = p - b2Vec2(b2_linearSlop, b2_linearSlop);
    box.upperBound = p + b2Vec2(b2_linearSlop, b2_linearSlop);
    return box;
}

// Collects the hits of one cast: the nearest, or every one.
class Caster final : public b2RayCastCallback, public b2QueryCallback {
public:
    // Keeps references to the world and the request, so both must outlive the caster.
    Caster(PhysicsWorld& world, const CastRequest& q, bool nearest)
        : m_world(world),
          m_q(q),
          m_nearest(nearest),
          m_hitTriggers(world.settings().queriesHitTriggers),
          m_startInside(world.settings().queriesStartInColliders) {}

    void Run() {
        const b2Vec2 end = m_q.origin + m_q.distance * m_q.direction;
        if (m_q.radius > 0.0f) {
            // Covers the whole sweep: from (0, 0) along (1, 0) for 5 with radius 0.5, the box runs
            // from (-0.5, -0.5) to (5.5, 0.5).
            b2AABB box;
            const b2Vec2 r{m_q.radius, m_q.radius};
            box.lowerBound = b2Min(m_q.origin, end) - r;
            box.upperBound = b2Max(m_q.origin, end) + r;
            m_world.world().QueryAABB(this, box);
        } else {
            // Box2D's ray cast reports no hit on a circle or polygon that contains the ray's
            // start, so a separate point test finds those. The flag tells the query callback which
            // of its two jobs it is doing.
            if (m_startInside) {
                m_pointPass = true;
                m_world.world().QueryAABB(this, PointBox(m_q.origin));
                m_pointPass = false;
            }
            // Box2D asserts on a ray of zero length, so a ray request with distance 0 gets at most
            // the point test.
            if (m_q.distance > 0.0f) m_world.world().RayCast(this, m_q.origin, end);
        }
        if (m_q.layerMask & m_world.fastCircles().layers()) CastCircles(end);
    }

    const Hit& best() const { return m_best; }
    std::vector<Hit>& hits() { return m_hits; }

    // Ray against Box2D fixtures.
    float ReportFixture(b2Fixture* f, const b2Vec2&, const b2Vec2& normal,
                        float fraction) override {
        ColliderState* cs = StateOf(f);
        // Returning -1 makes Box2D ignore this fixture and go on with the ray's length unchanged.
        if (!Accept(*cs, f->IsSensor())) return -1.0f;
        Offer({cs, fraction * m_q.distance, normal, false});
        // Returning the fraction shortens the ray to this hit, so farther fixtures drop out;
        // returning 1 keeps the full length for CastAll.
        return m_nearest ? fraction : 1.0f;
    }

    // Circle sweeps and the ray's start-inside test, against Box2D fixtures.
    bool ReportFixture(b2Fixture* f) override {
        ColliderState* cs = StateOf(f);
        if (!Accept(*cs, f->IsSensor())) return true;
        if (m_pointPass) {
            if (f->TestPoint(m_q.origin)) Offer({cs, 0.0f, -m_q.direction, true});
            return true;
        }
        const Sweep s = SweepCircleVsShape(m_q.origin, m_q.direction, m_q.radius, m_q.distance,
                                           *f->GetShape(), 0, f->GetBody()->GetTransform());
        OfferSweep(cs, s);
        return true;
    }

    // The overlap-only circles' tree.
    float RayCastCallback(const b2RayCastInput& input, int32 proxyId) {
        VisitCircle(proxyId);
        // The best hit may already come from a Box2D fixture, and it shortens this ray too: a hit
        // at 2 on a cast of 8 lets the tree go on with a fraction of 0.25 at most.
        if (m_nearest && m_best.cs && m_q.distance > 0.0f)
            return std::min(input.maxFraction, m_best.t / m_q.distance);
        return input.maxFraction;
    }
    bool QueryCallback(int32 proxyId) {
        VisitCircle(proxyId);
        return true;
    }

private:
    bool Accept(const ColliderState& cs, bool sensor) const {
        return (cs.layerBit & m_q.layerMask) && (m_hitTriggers || !sensor);
    }

    void Offer(const Hit& h) {
        if (!m_nearest) {
            m_hits.push_back(h);
        } else if (!m_best.cs || Before(h, m_best)) {
            m_best = h;
        }
    }

    void OfferSweep(ColliderState* cs, const Sweep& s) {
        if (!s.hit) return;
        // With start-inside hits switched off, a shape that contains the start is dropped
        // altogether, not reported at some later distance.
        if (s.startedInside) {
            if (m_startInside) Offer({cs, 0.0f, -m_q.direction, true});
            return;
        }
        Offer({cs, s.t, s.normal, false});
    }

    void CastCircles(b2Vec2 end) {
        const b2DynamicTree& tree = m_world.fastCircles().tree();
        // Must be set before the walk, because VisitCircle reads the proxy's user data through it.
        m_tree = &tree;
        // The tree's ray walk also needs a length above zero, so a ray with distance 0 takes the
        // box query, where its box shrinks to the origin.
        if (m_q.radius == 0.0f && m_q.distance > 0.0f) {
            b2RayCastInput input;
            input.p1 = m_q.origin;
            input.p2 = end;
            input.maxFraction = 1.0f;
            tree.RayCast(this, input);
        } else {
            b2AABB box;
            const b2Vec2 r{m_q.radius, m_q.radius};
            box.lowerBound = b2Min(m_q.origin, end) - r;
            box.upperBound = b2Max(m_q.origin, end) + r;
            tree.Query(this, box);
        }
    }

    void VisitCircle(int32 proxyId) {
        auto* cs = static_cast<ColliderState*>(m_tree->GetUserData(proxyId));
        const FastCircle& fc = m_world.fastCircles().at(cs->fastIndex);
        if (!fc.active || !Accept(*cs, cs->trigger)) return;
        // The tree only proposes candidates, so the exact sweep runs here for rays as well, with
        // radius 0.
        OfferSweep(cs, SweepCircleVsCircle(m_q.origin, m_q.direction, m_q.radius, m_q.distance,
                                           fc.center, fc.radius));
    }

    PhysicsWorld& m_world;
    const CastRequest& m_q;
    const bool m_nearest;
    const bool m_hitTriggers;
    const bool m_startInside;
    bool m_pointPass = false;
    const b2DynamicTree* m_tree = nullptr;
    Hit m_best;
    std::vector<Hit> m_hits;
};

RaycastHit2D ToResult(const Hit& h, const CastRequest& q) {
    RaycastHit2D r;
    r.collider = h.cs->collider;
    r.rigidbody = h.cs->body ? h.cs->body->rigidbody : nullptr;
    r.transform = h.cs->transform;
    r.distance = h.t;
    r.fraction = q.distance > 0.0f ? h.t / q.distance : 0.0f;
    const b2Vec2 centroid = q.origin + h.t * q.direction;
    r.centroid = {centroid.x, centroid.y};
    r.normal = {h.normal.x, h.normal.y};
    // The contact lies one radius from the centroid, against the normal: radius 0.5, centroid (2,
    // 0) and normal (-1, 0) give (2.5, 0). A cast that began inside has no surface contact, so it
    // reports its origin.
    const b2Vec2 point = h.inside ? q.origin : centroid - q.radius * h.normal;
    r.point = {point.x, point.y};
    return r;
}

std::vector<Collider2D*> SortedColliders(std::vector<ColliderState*>& found) {
    std::sort(found.begin(), found.end(),
              [](const ColliderState* a, const ColliderState* b) { return a->id < b->id; });
    // Removes only neighbouring repeats, so it relies on the sort by id above to bring the entries
    // of one collider together.
    found.erase(std::unique(found.begin(), found.end()), found.end());
    std::vector<Collider2D*> out;
    out.reserve(found.size());
    for (ColliderState* cs : found) out.push_back(cs->collider);
    return out;
}

// Gathers the colliders whose shapes pass `test`, from the world and the overlap-only circles.
template <class FixtureTest, class CircleTest>
std::vector<Collider2D*> Gather(PhysicsWorld& world, const b2AABB& box, uint32_t mask,
                                const FixtureTest& fixtureTest, const CircleTest& circleTest) {
    const bool hitTriggers = world.settings().queriesHitTriggers;
    std::vector<ColliderState*> found;
    struct WorldVisitor final : b2QueryCallback {
        const FixtureTest& test;
        uint32_t mask;
        bool hitTriggers;
        std::vector<ColliderState*>& found;
        WorldVisitor(const FixtureTest& t, uint32_t m, bool h, std::vector<ColliderState*>& f)
            : test(t), mask(m), hitTriggers(h), found(f) {}
        bool ReportFixture(b2Fixture* f) override {
            ColliderState* cs = StateOf(f);
            // The layer and trigger checks are cheap and come first, which spares the exact shape
            // test for colliders that cannot qualify.
            if ((cs->layerBit & mask) && (hitTriggers || !f->IsSensor()) && test(*f))
                found.push_back(cs);
            return true;
        }
    } visitor(fixtureTest, mask, hitTriggers, found);
    world.world().QueryAABB(&visitor, box);

    if (mask & world.fastCircles().layers()) {
        FastCircles& circles = world.fastCircles();
        const b2DynamicTree& tree = circles.tree();
        struct TreeVisitor {
            const b2DynamicTree& tree;
            FastCircles& circles;
            const CircleTest& test;
            uint32_t mask;
            bool hitTriggers;
            std::vector<ColliderState*>& found;
            bool QueryCallback(int32 proxyId) {
                auto* cs = static_cast<ColliderState*>(tree.GetUserData(proxyId));
                const FastCircle& fc = circles.at(cs->fastIndex);
                if (fc.active && (cs->layerBit & mask) && (hitTriggers || !cs->trigger) && test(fc))
                    found.push_back(cs);
                return true;
            }
        } treeVisitor{tree, circles, circleTest, mask, hitTriggers, found};
        tree.Query(&treeVisitor, box);
    }
    return SortedColliders(found);
}

}  // namespace

RaycastHit2D CastNearest(PhysicsWorld& world, const CastRequest& request) {
    Caster caster(world, request, true);
    caster.Run();
    // Without a hit the result is a default RaycastHit2D.
    return caster.best().cs ? ToResult(caster.best(), request) : RaycastHit2D{};
}

std::vector<RaycastHit2D> CastAll(PhysicsWorld& world, const CastRequest& request) {
    Caster caster(world, request, false);
    caster.Run();
    std::vector<Hit>& hits = caster.hits();
    // One hit per collider (its nearest), then nearest first.
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        return a.cs->id < b.cs->id || (a.cs->id == b.cs->id && a.t < b.t);
    });
    // Keeps the first hit of each run, which is the nearest thanks to the sort above. Hits (id 1,
    // t 3), (id 2, t 2), (id 1, t 1) become (id 1, t 1), (id 2, t 2).
    hits.erase(std::unique(hits.begin(), hits.end(),
                           [](const Hit& a, const Hit& b) { return a.cs == b.cs; }),
               hits.end());
    std::sort(hits.begin(), hits.end(), Before);
    std::vector<RaycastHit2D> out;
    out.reserve(hits.size());
    for (const Hit& h : hits) out.push_back(ToResult(h, request));
    return out;
}

std::vector<Collider2D*> OverlapShape(PhysicsWorld& world, const b2Shape& shape,
                                      const b2Transform& xf, uint32_t layerMask) {
    b2AABB box;
    shape.ComputeAABB(&box, xf, 0);
    auto fixtureTest = [&](b2Fixture& f) {
        return ShapesOverlap(shape, 0, xf, *f.GetShape(), 0, f.GetBody()->GetTransform());
    };
    auto circleTest = [&](const FastCircle& fc) {
        b2CircleShape circle;
        circle.m_radius = fc.radius;
        b2Transform at;
        // A circle looks the same at any angle, so the centre alone places it; the shape's own
        // offset stays at zero.
        at.Set(fc.center, 0.0f);
        return ShapesOverlap(shape, 0, xf, circle, 0, at);
    };
    return Gather(world, box, layerMask, fixtureTest, circleTest);
}

std::vector<Collider2D*> OverlapPoint(PhysicsWorld& world, b2Vec2 point, uint32_t layerMask) {
    auto fixtureTest = [&](b2Fixture& f) { return f.TestPoint(point); };
    auto circleTest = [&](const FastCircle& fc) {
        // A point exactly on the rim counts as overlapping. Comparing squares avoids a square
        // root.
        return b2DistanceSquared(point, fc.center) <= fc.radius * fc.radius;
    };
    return Gather(world, PointBox(point), layerMask, fixtureTest, circleTest);
}

}  // namespace engine::detail
