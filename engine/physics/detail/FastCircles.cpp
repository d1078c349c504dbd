/*
 * Finds where overlap-only circles touch fixtures or each other, and keeps the resulting pairs
 * alive in a ContactBook. FindContacts queries around each running circle; a hit either marks a
 * known pair with the step's stamp or begins a new one, and a second pass ends the pairs left with
 * an older stamp. Circles sit in a packed vector whose slot numbers are also held in
 * ColliderState::fastIndex and BodyState::circle, so adding and removing must keep these in
 * agreement. Queries use the stored centres, so UpdateCenter has to run for moved bodies before
 * FindContacts.
 */
#include "engine/physics/detail/FastCircles.h"

namespace engine::detail {

namespace {

b2AABB CircleBox(const b2Vec2& c, float r) {
    b2AABB box;
    box.lowerBound.x = c.x - r;
    box.lowerBound.y = c.y - r;
    box.upperBound.x = c.x + r;
    box.upperBound.y = c.y + r;
    return box;
}

// Manifold of another collider's fixture (A) against a circle (B). False when not touching.
bool CollideWithCircle(b2Fixture& f, int32 childIndex, const b2Transform& xfA,
                       const b2CircleShape& circle, const b2Transform& xfB, b2Manifold& m) {
    // Cleared first so that a shape type the switch doesn't handle counts as not touching.
    m.pointCount = 0;
    switch (f.GetType()) {
        case b2Shape::e_circle:
            b2CollideCircles(&m, static_cast<const b2CircleShape*>(f.GetShape()), xfA, &circle,
                             xfB);
            break;
        case b2Shape::e_polygon:
            b2CollidePolygonAndCircle(&m, static_cast<const b2PolygonShape*>(f.GetShape()), xfA,
                                      &circle, xfB);
            break;
        case b2Shape::e_edge:
            b2CollideEdgeAndCircle(&m, static_cast<const b2EdgeShape*>(f.GetShape()), xfA, &circle,
                                   xfB);
            break;
        case b2Shape::e_chain: {
            b2EdgeShape edge;
            static_cast<const b2ChainShape*>(f.GetShape())->GetChildEdge(&edge, childIndex);
            b2CollideEdgeAndCircle(&m, &edge, xfA, &circle, xfB);
            break;
        }
        default:
            break;
    }
    return m.pointCount > 0;
}

// Contact data in the order (A, B) from a manifold of A against B.
ContactData FromManifold(const b2Manifold& m, const b2Transform& xfA, float radiusA,
                         const b2Transform& xfB, float radiusB, b2Vec2 velocityA,
                         b2Vec2 velocityB) {
    b2WorldManifold wm;
    // The manifold is in local coordinates; both transforms and both radii are needed to get world
    // points and a normal that points from A to B.
    wm.Initialize(&m, xfA, radiusA, xfB, radiusB);
    ContactData d;
    d.pointCount = m.pointCount;
    d.normal = wm.normal;
    for (int i = 0; i < m.pointCount && i < 2; ++i) {
        d.points[i] = wm.points[i];
        d.separations[i] = wm.separations[i];
    }
    d.relativeVelocity = velocityB - velocityA;
    return d;
}

// A linear scan of the circle's own pair list. The other collider may be on either side, because a
// pair orders its two by id.
uint32_t FindPairWith(ContactBook& book, const ColliderState& self, const ColliderState* other) {
    for (uint32_t index : self.pairs) {
        const Pair& p = book.pair(index);
        if (p.a == other || p.b == other) return index;
    }
    return ContactBook::kNone;
}

}  // namespace

void FastCircles::Add(ColliderState& cs, BodyState& body, b2Vec2 local, float radius,
                      b2Vec2 scale) {
    FastCircle fc;
    fc.cs = &cs;
    fc.body = &body;
    fc.local = local;
    fc.radius = radius;
    fc.scale = scale;
    fc.collideMask = m_masks[cs.layer];
    // A collider can arrive with pairs already in its list; the flag makes the next FindContacts
    // check them.
    fc.mayHavePairs = !cs.pairs.empty();
    cs.fastIndex = static_cast<int>(m_circles.size());
    // This may reallocate the vector, so FastCircle references taken before an Add must not be
    // used after it.
    m_circles.push_back(fc);
    FastCircle& added = m_circles.back();
    // The centre must be known before the proxy's box is built from it.
    UpdateCenter(added);
    // The proxy carries the collider's state, not the circle's address, since circles change slots
    // when another is removed.
    added.proxy = m_tree.CreateProxy(CircleBox(added.center, radius), &cs);
    CountLayer(cs.layer, 1);
}

void FastCircles::Remove(ColliderState& cs) {
    if (cs.fastIndex < 0) return;
    const auto index = static_cast<size_t>(cs.fastIndex);
    m_tree.DestroyProxy(m_circles[index].proxy);
    // Uses the layer as it is now, so a layer change has to go through LayerChanged first or the
    // wrong count drops.
    CountLayer(cs.layer, -1);
    BodyState& body = *m_circles[index].body;
    if (body.circle == cs.fastIndex) body.circle = -1;
    const int last = static_cast<int>(m_circles.size()) - 1;
    // The last circle fills the gap. Removing slot 1 of 5 copies slot 4 into slot 1, then changes
    // 4 to 1 in that collider's fastIndex and, if it was set, in its body's circle. The proxy id
    // travels with the copy, so the tree needs no change.
    if (index + 1 != m_circles.size()) {
        m_circles[index] = m_circles.back();
        FastCircle& moved = m_circles[index];
        moved.cs->fastIndex = static_cast<int>(index);
        if (moved.body->circle == last) moved.body->circle = static_cast<int>(index);
    }
    m_circles.pop_back();
    cs.fastIndex = -1;
}

void FastCircles::SetShape(FastCircle& fc, b2Vec2 local, float radius, b2Vec2 scale) {
    fc.local = local;
    fc.radius = radius;
    fc.scale = scale;
    // Also marks the tree stale, which is how a changed radius reaches the proxy's box.
    UpdateCenter(fc);
}

// Expects cs.layer to hold the new layer already; the old one is passed only to lower its count.
void FastCircles::LayerChanged(ColliderState& cs, int oldLayer) {
    if (cs.fastIndex < 0) return;
    CountLayer(oldLayer, -1);
    CountLayer(cs.layer, 1);
    at(cs.fastIndex).collideMask = m_masks[cs.layer];
}

void FastCircles::RefreshMasks() {
    for (FastCircle& fc : m_circles) fc.collideMask = m_masks[fc.cs->layer];
}

void FastCircles::CountLayer(int layer, int delta) {
    int& n = m_layerCounts[static_cast<size_t>(layer)];
    n += delta;
    // A layer's bit stays set until its last circle leaves: with two circles on layer 3, removing
    // one leaves n at 1 and bit 8 set, and removing the second clears it.
    if (n > 0)
        m_layers |= 1u << layer;
    else
        m_layers &= ~(1u << layer);
}

// Lets FindContacts skip circle-circle work altogether. With circles on layer 5 alone, m_layers is
// 32, and the answer is true only if layer 5's mask contains bit 32.
bool FastCircles::CirclesMayCollide() const {
    for (int layer = 0; layer < 32; ++layer)
        if ((m_layers & (1u << layer)) && (m_masks[layer] & m_layers)) return true;
    return false;
}

const b2DynamicTree& FastCircles::tree() {
    if (m_treeStale) {
        for (const FastCircle& fc : m_circles)
            m_tree.MoveProxy(fc.proxy, CircleBox(fc.center, fc.radius), b2Vec2_zero);
        m_treeStale = false;
    }
    return m_tree;
}

// The stamp must differ from those of earlier steps, or separated pairs would look as if they
// still touched.
void FastCircles::FindContacts(b2World& world, ContactBook& book, uint32_t stamp) {
    const b2BroadPhase& broadPhase = world.GetContactManager().m_broadPhase;
    m_grid.Update(world);
    const bool circlePairs = CirclesMayCollide();
    // Refreshed once here because QueryCircles reads m_tree directly.
    if (circlePairs) tree();
    // Every circle is queried before any pair is ended: a circle pair is stamped from its lower-id
    // side, which may sit later in the vector than the other.
    for (FastCircle& fc : m_circles) {
        if (!fc.active || fc.body->sleeping) {
            // Paused, not separated: its pairs carry on.
            if (fc.mayHavePairs)
                for (uint32_t index : fc.cs->pairs) book.pair(index).lastSeen = stamp;
            continue;
        }
        QueryWorld(broadPhase, fc, book, stamp);
        if (circlePairs) QueryCircles(fc, book, stamp);
    }
    // Pairs not touched this step have separated (walk backwards: End swaps the last one in).
    // Most balls touch nothing: their colliders' state is not even read.
    for (FastCircle& fc : m_circles) {
        if (!fc.mayHavePairs) continue;
        std::vector<uint32_t>& pairs = fc.cs->pairs;
        for (size_t k = pairs.size(); k-- > 0;) {
            const uint32_t index = pairs[k];
            if (book.pair(index).lastSeen != stamp) book.End(index);
        }
        fc.mayHavePairs = !pairs.empty();
    }
}

void FastCircles::QueryWorld(const b2BroadPhase& broadPhase, FastCircle& fc, ContactBook& book,
                             uint32_t stamp) {
    const b2AABB box = CircleBox(fc.center, fc.radius);
    // Static fixtures come from the grid. The rest come from its list of moving fixtures, or from
    // a broadphase query when that list would be too long to walk for every circle.
    m_grid.QueryStatic(box,
                       [&](b2Fixture& f, int32 child) { TestFixture(f, child, fc, book, stamp); });
    if (!m_grid.tooManyMoving()) {
        for (b2Fixture* f : m_grid.moving())
            for (int32 child = 0; child < f->GetShape()->GetChildCount(); ++child)
                if (b2TestOverlap(f->GetAABB(child), box)) TestFixture(*f, child, fc, book, stamp);
        return;
    }
    struct Visitor {
        const b2BroadPhase& broadPhase;
        FastCircles& self;
        FastCircle& fc;
        ContactBook& book;
        uint32_t stamp;
        bool QueryCallback(int32 proxyId) {
            auto* proxy = static_cast<b2FixtureProxy*>(broadPhase.GetUserData(proxyId));
            if (proxy->fixture->GetBody()->GetType() != b2_staticBody)  // statics: the grid's
                self.TestFixture(*proxy->fixture, proxy->childIndex, fc, book, stamp);
            // True tells Box2D to go on with the query; a circle can touch several fixtures.
            return true;
        }
    } visitor{broadPhase, *this, fc, book, stamp};
    broadPhase.Query(&visitor, box);
}

void FastCircles::TestFixture(b2Fixture& f, int32 childIndex, FastCircle& fc, ContactBook& book,
                              uint32_t stamp) {
    ColliderState* other = StateOf(&f);
    if (!(fc.collideMask & other->layerBit)) return;
    // The circle's shape is only built for the few boxes that overlap it.
    b2CircleShape circle;
    // The shape's own centre stays at its default of zero, so the transform alone places the
    // circle.
    circle.m_radius = fc.radius;
    b2Transform xf;
    xf.p = fc.center;
    xf.q.SetIdentity();
    const b2Transform& xfOther = f.GetBody()->GetTransform();
    b2Manifold m;
    if (!CollideWithCircle(f, childIndex, xfOther, circle, xf, m)) return;
    const uint32_t index = FindPairWith(book, *fc.cs, other);
    // A known pair is only stamped, so a collider touched through several fixtures or chain
    // children doesn't begin again.
    if (index != ContactBook::kNone) {
        book.pair(index).lastSeen = stamp;
        return;
    }
    const bool trigger = fc.cs->trigger || f.IsSensor();
    ContactData data;
    if (!trigger) {
        // Includes the other body's spin: turning at 2 rad/s with the circle's centre 3 units to
        // the right of its centre of mass adds 6 units/s upward.
        const b2Vec2 vOther = f.GetBody()->GetLinearVelocityFromWorldPoint(fc.center);
        data = FromManifold(m, xfOther, f.GetShape()->m_radius, xf, circle.m_radius, vOther,
                            fc.body->velocity);
    }
    // The order matches the manifold, with the other collider as A and the circle as B, so the
    // normal and relative velocity keep their meaning.
    book.OverlapBegan(*other, *fc.cs, trigger, data, stamp);
    // Without this the second pass of FindContacts would skip the circle and never end the pair.
    fc.mayHavePairs = true;
}

void FastCircles::QueryCircles(FastCircle& fc, ContactBook& book, uint32_t stamp) {
    // Each circle pair is tested once, from its lower-id circle.
    struct Visitor {
        FastCircles& self;
        FastCircle& fc;
        ContactBook& book;
        uint32_t stamp;

        bool QueryCallback(int32 proxyId) {
            auto* other = static_cast<ColliderState*>(self.m_tree.GetUserData(proxyId));
            // The equal case also drops the circle's own proxy, which its query box overlaps.
            if (other->id <= fc.cs->id || !(fc.collideMask & other->layerBit)) return true;
            FastCircle& o = self.at(other->fastIndex);
            // An inactive circle begins nothing new, and its existing pairs are stamped on its own
            // turn in FindContacts.
            if (!o.active || o.body == fc.body) return true;
            b2CircleShape a, b;
            a.m_radius = fc.radius;
            b.m_radius = o.radius;
            b2Transform xa, xb;
            xa.Set(fc.center, 0.0f);
            xb.Set(o.center, 0.0f);
            b2Manifold m;
            b2CollideCircles(&m, &a, xa, &b, xb);
            if (m.pointCount == 0) return true;
            const uint32_t index = FindPairWith(book, *fc.cs, other);
            if (index != ContactBook::kNone) {
                book.pair(index).lastSeen = stamp;
                return true;
            }
            const bool trigger = fc.cs->trigger || other->trigger;
            ContactData data;
            if (!trigger)
                data = FromManifold(m, xa, a.m_radius, xb, b.m_radius, fc.body->velocity,
                                    o.body->velocity);
            book.OverlapBegan(*fc.cs, *other, trigger, data, stamp);
            // Both sides need the flag: if the higher-id circle is paused later, its own turn must
            // stamp the pair to keep it.
            fc.mayHavePairs = o.mayHavePairs = true;
            return true;
        }
    };
    Visitor v{*this, fc, book, stamp};
    // Tree boxes are larger than the circles, so a box hit is only a candidate and the circle test
    // above decides.
    m_tree.Query(&v, CircleBox(fc.center, fc.radius));
}

}  // namespace engine::detail
