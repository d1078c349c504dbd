/*
 * Ties the engine's Collider2D and Rigidbody2D components to a Box2D world and, for overlap-only
 * bodies, to circles kept in m_fast without a Box2D body. Collider changes are queued in
 * m_pending, and Flush later picks the body for each collider and builds its shapes. A step pulls
 * changed transforms into the bodies, moves them, gathers contacts in m_contacts, writes poses
 * back and then dispatches the contacts. Version numbers saved per body separate transforms moved
 * from outside from those the step wrote itself. Colliders and bodies store their own list index,
 * so removal has to go through SwapRemove.
 */
#include "engine/physics/detail/PhysicsWorld.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/detail/Convert.h"
#include "engine/physics/detail/ShapeBuilder.h"

namespace engine::detail {

namespace {

b2BodyType ToB2Type(RigidbodyType2D type) {
    switch (type) {
        case RigidbodyType2D::Dynamic:
            return b2_dynamicBody;
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
    }
    // Reached only by a value outside the enumerators, which then counts as dynamic.
    return b2_dynamicBody;
}

// Equal bits mean equal floats (no NaN gets this far); the float comparison decides only when
// the bits differ (0 and -0). One compare instead of a branch per component, every ball every
// step.
template <class T>
bool SameBits(const T& a, const T& b) {
    // T must have no padding, because memcmp would compare those bytes too.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Whether every value == 0.0f (either sign), with one test.
template <class... F>
bool AllZero(F... v) {
    // The OR gathers the set bits of all the values: -0.0f is 0x80000000 and shifts out to 0,
    // while 1.0f is 0x3f800000 and leaves bits behind.
    const uint32_t bits = (std::bit_cast<uint32_t>(v) | ...);
    return (bits << 1) == 0;  // drops the sign
}

// Removes element `index` by moving the last one into its place; `reslot` updates the moved one.
template <class T, class Reslot>
void SwapRemove(std::vector<T>& v, size_t index, Reslot reslot) {
    // Removing index 1 from {A, B, C, D} gives {A, D, C} and calls reslot(D, 1), so order is not
    // kept. When the element is already last, nothing moves and reslot is not called.
    if (index + 1 != v.size()) {
        v[index] = std::move(v.back());
        reslot(v[index], index);
    }
    v.pop_back();
}

}  // namespace

PhysicsWorld::PhysicsWorld() : m_world(ToB2(Physics2DSettings{}.gravity)), m_fast(m_masks.data()) {
    // With every bit set, each layer collides with each other one until SetLayerCollision clears a
    // pair.
    m_masks.fill(0xffffffffu);
    m_world.SetContactListener(this);
    m_world.SetContactFilter(this);
    // Teleported bodies gain nothing from sweeps; a Continuous rigidbody turns them on.
    m_world.SetContinuousPhysics(false);
}

PhysicsWorld::~PhysicsWorld() {
    m_world.SetContactListener(nullptr);
    // A component can outlive the world. With its state cleared, a later RemoveCollider or
    // RemoveBody returns at once instead of following a dead pointer.
    for (auto& cs : m_colliders) {
        cs->collider->m_state = nullptr;
        cs->collider->m_world = nullptr;
    }
    for (auto& b : m_bodies) {
        if (b->rigidbody) {
            b->rigidbody->m_state = nullptr;
            b->rigidbody->m_world = nullptr;
        }
    }
}

// ---------------------------------------------------------------- colliders

void PhysicsWorld::AddCollider(Collider2D& c) {
    // Adding twice does nothing. The collider is only registered here: it has no body and no
    // shapes until Flush, but its layer is settled now so that the filter can use it as soon as
    // fixtures exist.
    if (c.m_state) return;
    auto owned = std::make_unique<ColliderState>();
    ColliderState& cs = *owned;
    cs.collider = &c;
    cs.handle = &c;
    cs.gameObject = &c.gameObject();
    cs.transform = &c.transform();
    cs.id = m_nextColliderId++;
    cs.listIndex = static_cast<int>(m_colliders.size());
    m_colliders.push_back(std::move(owned));
    CheckLayer(cs);
    c.m_state = &cs;
    c.m_world = this;
    MarkPending(cs, true);
}

void PhysicsWorld::RemoveCollider(Collider2D& c) {
    ColliderState* cs = c.m_state;
    if (!cs) return;
    // The slot is nulled, not erased, so that the pendingIndex of the entries behind it stays
    // right; Flush skips nulls.
    if (cs->pendingIndex >= 0) m_pending[static_cast<size_t>(cs->pendingIndex)] = nullptr;
    // Has to come before Retire: destroying the fixtures can call EndContact, which reads this
    // state through their user data.
    if (cs->body) Detach(*cs);
    c.m_state = nullptr;
    const auto slot = static_cast<size_t>(cs->listIndex);
    m_contacts.Retire(std::move(m_colliders[slot]));  // `cs` may be gone from here
    SwapRemove(m_colliders, slot, [](std::unique_ptr<ColliderState>& moved, size_t i) {
        moved->listIndex = static_cast<int>(i);
    });
}

void PhysicsWorld::ShapeChanged(Collider2D& c) {
    if (!c.m_state) return;
    c.m_state->needsRebuild = true;
    MarkPending(*c.m_state, false);
}

void PhysicsWorld::MarkPending(ColliderState& cs, bool attach) {
    // The attaching itself waits for Flush, because it can add or delete bodies while a caller
    // such as SyncTransforms is still walking m_bodies. A collider already queued keeps its one
    // entry and only gains the flag.
    if (attach) cs.needsAttach = true;
    if (cs.pendingIndex >= 0) return;
    cs.pendingIndex = static_cast<int>(m_pending.size());
    m_pending.push_back(&cs);
}

void PhysicsWorld::Flush() {
    // The size is read again on each turn and pendingIndex is reset before the work, so a collider
    // queued during the loop is appended and handled in the same pass.
    for (size_t i = 0; i < m_pending.size(); ++i) {
        ColliderState* cs = m_pending[i];
        if (!cs) continue;
        cs->pendingIndex = -1;
        if (cs->needsAttach) {
            cs->needsAttach = false;
            BodyState* target = FindBody(*cs->collider);
            // A collider with its own static body is in the right place while no rigidbody is
            // found above it; otherwise the body found must be the one it is on. If so, attaching
            // is skipped and contacts survive, though a requested rebuild still runs below.
            const bool same = cs->body && (cs->ownBody ? target == nullptr : cs->body == target);
            if (!same) {
                if (cs->body) Detach(*cs);
                // Attach builds the shapes from scratch, which covers any rebuild asked for.
                cs->needsRebuild = false;
                Attach(*cs, target);
                continue;
            }
        }
        if (cs->needsRebuild) {
            cs->needsRebuild = false;
            Rebuild(*cs);
        }
    }
    m_pending.clear();
}

BodyState* PhysicsWorld::FindBody(const Collider2D& c) const {
    // The nearest registered rigidbody wins, starting at the collider's own object. One without
    // state, such as after RemoveBody, is passed over and the search goes on to its parents.
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        Rigidbody2D* rb = t->gameObject().GetComponent<Rigidbody2D>();
        if (rb && rb->m_state) return rb->m_state;
    }
    return nullptr;
}

void PhysicsWorld::Attach(ColliderState& cs, BodyState* target) {
    BodyState* body = target;
    // With no rigidbody above it, the collider gets a private static body on its own transform,
    // which Detach deletes again.
    if (!body) {
        body = &NewBody(*cs.transform);
        CreateB2Body(*body, nullptr);
        cs.ownBody = body;
    }
    cs.body = body;
    GameObject* bodyObject = body->rigidbody ? &body->rigidbody->gameObject() : nullptr;
    // Set only when the body belongs to another object than the collider; null also stands for a
    // static body without a rigidbody.
    cs.bodyObject = bodyObject == cs.gameObject ? nullptr : bodyObject;
    body->colliders.push_back(&cs);
    // Colliders away from their body's transform can move relative to it, so SyncOffsetCollider
    // watches them one by one.
    if (cs.transform != body->transform) {
        cs.offsetIndex = static_cast<int>(m_offsetColliders.size());
        m_offsetColliders.push_back(&cs);
    }
    cs.syncedVersion = cs.transform->worldVersion();
    BuildShapes(cs);
    // Comes after BuildShapes, which is what gives the collider its fastIndex.
    FindCircle(*body);
}

void PhysicsWorld::Detach(ColliderState& cs) {
    // Runs while cs.body is still set, since the fixtures are destroyed through it.
    DestroyShapes(cs);
    BodyState& body = *cs.body;
    body.colliders.erase(&cs);
    if (cs.offsetIndex >= 0) {
        SwapRemove(
            m_offsetColliders, static_cast<size_t>(cs.offsetIndex),
            [](ColliderState* moved, size_t i) { moved->offsetIndex = static_cast<int>(i); });
        cs.offsetIndex = -1;
    }
    cs.body = nullptr;
    cs.bodyObject = nullptr;
    if (cs.ownBody) {
        // `body` refers to this same object and must not be used after this call.
        DeleteBody(*cs.ownBody);
        cs.ownBody = nullptr;
    } else {
        FindCircle(body);
        ApplyMass(body);
    }
}

void PhysicsWorld::FindCircle(BodyState& b) {
    // `circle` is a shortcut for a body with exactly one collider, on its own transform and held
    // in m_fast; -1 sends callers to the walk over all colliders.
    b.circle = -1;
    if (b.colliders.size() != 1) return;
    const ColliderState& cs = *b.colliders[0];
    if (cs.transform == b.transform && cs.fastIndex >= 0) b.circle = cs.fastIndex;
}

ShapeFrame PhysicsWorld::ComputeFrame(const ColliderState& cs) const {
    ShapeFrame f;
    const Vector3 s = cs.transform->lossyScale();
    f.scale = {s.x, s.y};
    const Transform& bt = *cs.body->transform;
    // On the body's own transform only the scale matters. Otherwise the offset is turned into the
    // body's axes: with the body at (1, 0) turned 90 degrees and the collider at (1, 2), the
    // offset (0, 2) becomes (2, 0), and a collider angle of 120 degrees becomes 30.
    if (cs.transform != &bt) {
        // Relative to the body's transform (not its last synced pose), so the shape is right
        // whenever the body is.
        const Vector3 cp = cs.transform->position();
        const Vector3 bp = bt.position();
        const float bodyAngle = PlanarAngle(bt.rotation());
        f.position = b2MulT(b2Rot(bodyAngle), b2Vec2(cp.x - bp.x, cp.y - bp.y));
        f.angle = PlanarAngle(cs.transform->rotation()) - bodyAngle;
    }
    return f;
}

void PhysicsWorld::BuildShapes(ColliderState& cs) {
    Collider2D& c = *cs.collider;
    BodyState& b = *cs.body;
    // Kept so that Rebuild can tell later whether the trigger flag has changed.
    cs.trigger = c.isTrigger();
    if (b.overlapOnly) {
        BuildCircle(cs);
        return;
    }
    cs.frame = ComputeFrame(cs);
    m_sink.Clear();
    c.AppendShapes(m_sink);
    size_t skipped = 0;
    for (const ShapeDesc& d : m_sink.shapes()) {
        BuiltShape s;
        if (!BuildShape(d, cs.frame, s)) {
            ++skipped;
            continue;
        }
        b2FixtureDef def;
        def.shape = s.shape;
        def.density = c.density();
        def.friction = c.friction();
        def.restitution = c.bounciness();
        def.isSensor = cs.trigger;
        // The contact callbacks get from a fixture back to its collider through this pointer, so
        // the state must outlive the fixture.
        def.userData.pointer = reinterpret_cast<uintptr_t>(&cs);
        cs.fixtures.push_back(b.body->CreateFixture(&def));
    }
    if (!cs.fixtures.empty()) {
        m_fast.WorldChanged();
        if (b.body->GetType() == b2_staticBody) WakeAround(*b.body);
    }
    // A collider scaled to nothing is a normal moment (an object tweened in from scale 0): only
    // shapes that are degenerate by their own size are a data fault worth a line.
    const Vector3 scale = cs.gameObject->transform().lossyScale();
    const bool scaledAway = std::fabs(scale.x) < 1e-6f || std::fabs(scale.y) < 1e-6f;
    // A collider that appends no shapes at all is reported as 1 of 1. The flag limits the warning
    // to once per collider.
    if ((skipped > 0 || m_sink.shapes().empty()) && !cs.warnedShape && !scaledAway) {
        cs.warnedShape = true;
        Log::Warning(fmt::format(
            "Physics2D: collider on '{}' has {} of {} shapes degenerate (zero size or scale, or "
            "points in a line); they are left out",
            cs.gameObject->name(), m_sink.shapes().empty() ? 1 : skipped,
            std::max<size_t>(1, m_sink.shapes().size())));
    }
    // Box2D recomputes a body's mass from density when fixtures are added, so the rigidbody's own
    // mass has to be put back.
    if (b.rigidbody) ApplyMass(b);
}

void PhysicsWorld::BuildCircle(ColliderState& cs) {
    cs.frame = ComputeFrame(cs);
    m_sink.Clear();
    cs.collider->AppendShapes(m_sink);
    const auto& shapes = m_sink.shapes();
    if (shapes.size() != 1 || shapes[0].kind != ShapeDesc::Kind::Circle) {
        // A collider that stops being a single circle gives up the circle it had, and its contacts
        // end with it.
        if (cs.fastIndex >= 0) {
            m_fast.Remove(cs);
            m_contacts.EndAll(cs);
        }
        if (!cs.warnedShape) {
            cs.warnedShape = true;
            Log::Warning(fmt::format(
                "Physics2D: '{}' is on an overlap-only Rigidbody2D, which takes circle colliders "
                "only; this collider is left out",
                cs.gameObject->name()));
        }
        return;
    }
    const b2Vec2 local = ApplyFrame(cs.frame, shapes[0].points[0]);
    const float radius = ScaledRadius(cs.frame, shapes[0].radius);
    // An existing circle is changed in place, so its contacts are not ended by a resize or a new
    // offset.
    if (cs.fastIndex >= 0) {
        m_fast.SetShape(m_fast.at(cs.fastIndex), local, radius, cs.frame.scale);
        return;
    }
    m_fast.Add(cs, *cs.body, local, radius, cs.frame.scale);
    // Set by hand because a circle has no Box2D body whose enabled state could stand for it.
    m_fast.at(cs.fastIndex).active = cs.body->rigidbody->simulated();
    FindCircle(*cs.body);
}

void PhysicsWorld::DestroyShapes(ColliderState& cs) {
    for (b2Fixture* f : cs.fixtures) cs.body->body->DestroyFixture(f);  // ends Box2D pairs
    if (!cs.fixtures.empty()) m_fast.WorldChanged();
    cs.fixtures.clear();
    if (cs.fastIndex >= 0) m_fast.Remove(cs);
    // Destroying fixtures reports only Box2D's own pairs; this ends the rest, such as those of a
    // circle in m_fast.
    m_contacts.EndAll(cs);
}

void PhysicsWorld::Rebuild(ColliderState& cs) {
    // A circle can be updated in place only while its trigger flag is unchanged. A change of flag
    // takes the full path, which ends the contacts so that they can begin again as the other kind.
    if (cs.fastIndex >= 0 && cs.trigger == cs.collider->isTrigger()) {
        BuildCircle(cs);
        return;
    }
    DestroyShapes(cs);
    BuildShapes(cs);
}

void PhysicsWorld::CheckLayer(ColliderState& cs) {
    int layer = cs.gameObject->layer();
    // An out-of-range layer never equals the stored one, so it comes past this test on each check;
    // warnedLayer keeps the log to one line.
    if (layer == cs.layer) return;
    if (layer < 0 || layer >= Physics2D::kLayerCount) {
        if (!cs.warnedLayer) {
            cs.warnedLayer = true;
            Log::Warning(fmt::format("Physics2D: '{}' is on layer {}, outside 0..31; treated as 0",
                                     cs.gameObject->name(), layer));
        }
        // Replaced before the shift below, where a count of 32 or more would be undefined.
        layer = 0;
        if (cs.layer == 0) return;
    }
    const int old = cs.layer;
    cs.layer = layer;
    cs.layerBit = 1u << layer;
    // Refilter makes Box2D ask ShouldCollide again for pairs that already exist.
    for (b2Fixture* f : cs.fixtures) f->Refilter();
    m_fast.LayerChanged(cs, old);
}

// ---------------------------------------------------------------- bodies

BodyState& PhysicsWorld::NewBody(Transform& t) {
    auto owned = std::make_unique<BodyState>();
    BodyState& b = *owned;
    b.transform = &t;
    b.listIndex = static_cast<int>(m_bodies.size());
    m_bodies.push_back(std::move(owned));
    // Taken now so that the first sync does not mistake the starting pose for a move. If the pose
    // is not finite, the body keeps its default position and angle.
    b.syncedVersion = t.worldVersion();
    b2Vec2 pos{0.0f, 0.0f};
    float angle = 0.0f;
    if (ReadPose(b, pos, angle)) {
        b.position = pos;
        b.angle = angle;
    }
    return b;
}

void PhysicsWorld::DeleteBody(BodyState& b) {
    if (b.body) m_world.DestroyBody(b.body);
    // A queued body has to leave m_movers too, or the next step would follow a dead pointer.
    if (b.moving) std::erase(m_movers, &b);
    // The list owns the body, so `b` is destroyed here.
    SwapRemove(m_bodies, static_cast<size_t>(b.listIndex),
               [](std::unique_ptr<BodyState>& moved, size_t i) {
                   moved->listIndex = static_cast<int>(i);
               });
}

void PhysicsWorld::CreateB2Body(BodyState& b, const Rigidbody2D* rb) {
    b2BodyDef def;
    def.position = b.position;
    def.angle = b.angle;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&b);
    // Without a rigidbody the body stays static with Box2D's defaults.
    def.type = b2_staticBody;
    if (rb) {
        def.type = ToB2Type(rb->bodyType());
        def.linearVelocity = ToB2(rb->m_velocity);
        def.angularVelocity = rb->m_angularVelocity * Mathf::Deg2Rad;
        def.linearDamping = rb->drag();
        def.angularDamping = rb->angularDrag();
        def.allowSleep = rb->sleepMode() != RigidbodySleepMode2D::NeverSleep;
        def.awake = rb->sleepMode() != RigidbodySleepMode2D::StartAsleep;
        def.fixedRotation = rb->freezeRotation();
        def.bullet = rb->collisionDetectionMode() == CollisionDetectionMode2D::Continuous;
        def.enabled = rb->simulated();
        def.gravityScale = rb->gravityScale();
    }
    b.body = m_world.CreateBody(&def);
}

void PhysicsWorld::AddBody(Rigidbody2D& rb) {
    // Adding twice does nothing, which also keeps m_continuousBodies from counting a body twice.
    if (rb.m_state) return;
    BodyState& b = NewBody(rb.transform());
    b.rigidbody = &rb;
    b.hasRigidbody = true;
    b.overlapOnly = rb.overlapOnly();
    // An overlap-only body gets no b2Body: its motion lives in BodyState and IntegrateOverlapBody
    // advances it.
    if (b.overlapOnly) {
        b.velocity = ToB2(rb.m_velocity);
        b.angularVelocity = rb.m_angularVelocity * Mathf::Deg2Rad;
        b.sleeping = rb.sleepMode() == RigidbodySleepMode2D::StartAsleep;
    } else {
        CreateB2Body(b, &rb);
    }
    rb.m_state = &b;
    rb.m_world = this;
    if (rb.collisionDetectionMode() == CollisionDetectionMode2D::Continuous) {
        ++m_continuousBodies;
        m_world.SetContinuousPhysics(true);
    }
    // Colliders below may now belong to this body.
    for (Collider2D* c : rb.GetComponentsInChildren<Collider2D>())
        if (c->m_state) MarkPending(*c->m_state, true);
}

void PhysicsWorld::RemoveBody(Rigidbody2D& rb) {
    BodyState* b = rb.m_state;
    if (!b) return;
    // Keep the motion for when the body comes back.
    rb.m_velocity = rb.velocity();
    // Read through the rigidbody while it still has its state; AddBody starts the next body from
    // these values.
    rb.m_angularVelocity = rb.angularVelocity();
    // A copy, because Detach erases from b->colliders during the loop.
    const std::vector<ColliderState*> attached(b->colliders.begin(), b->colliders.end());
    for (ColliderState* cs : attached) {
        Detach(*cs);
        MarkPending(*cs, true);
    }
    if (rb.collisionDetectionMode() == CollisionDetectionMode2D::Continuous) {
        --m_continuousBodies;
        m_world.SetContinuousPhysics(m_continuousBodies > 0);
    }
    // Cleared before the next Flush, so FindBody passes this rigidbody over and the queued
    // colliders go to one further up or to static bodies of their own.
    rb.m_state = nullptr;
    DeleteBody(*b);
}

void PhysicsWorld::RebuildBody(Rigidbody2D& rb) {
    if (!rb.m_state) return;
    // Velocity carries over through the rigidbody's saved fields. The colliders are only queued,
    // so the new body has no shapes until the next Flush.
    RemoveBody(rb);
    AddBody(rb);
}

void PhysicsWorld::SetSimulated(BodyState& b, bool on) {
    if (b.body) {
        b.body->SetEnabled(on);  // Box2D ends the body's own contacts
        // A body whose only shapes are overlap circles (a pooled ball) is not in the grid.
        if (b.body->GetFixtureList()) m_fast.WorldChanged();
    }
    // Circles are switched off by flag, and since Box2D does not know them, their contacts are
    // ended here.
    for (ColliderState* cs : b.colliders) {
        if (cs->fastIndex >= 0) m_fast.at(cs->fastIndex).active = on;
        if (!on) m_contacts.EndAll(*cs);
    }
}

void PhysicsWorld::SetBodyType(BodyState& b, RigidbodyType2D type) {
    // An overlap-only body needs no change, as IntegrateOverlapBody reads the type from the
    // rigidbody.
    if (!b.body) return;
    b.body->SetType(ToB2Type(type));
    if (b.body->GetFixtureList()) m_fast.WorldChanged();
    // Changing the type makes Box2D recompute the mass from density.
    ApplyMass(b);
}

void PhysicsWorld::SetContinuous(BodyState& b, bool on) {
    // Must be called only when the mode really changes, since each call moves the count by one.
    // Sweeps stay on for the whole world while the count is above 0.
    m_continuousBodies += on ? 1 : -1;
    if (b.body) b.body->SetBullet(on);
    m_world.SetContinuousPhysics(m_continuousBodies > 0);
}

void PhysicsWorld::ApplyMass(BodyState& b) {
    if (!b.body || !b.rigidbody || b.body->GetType() != b2_dynamicBody) return;
    // Box2D derives mass from the shapes' density; the body's mass is set on its own, so scale
    // what the shapes give (keeping their centre and inertia distribution).
    b.body->ResetMassData();
    b2MassData md;
    b.body->GetMassData(&md);
    const float mass = b.rigidbody->mass();
    if (md.mass > 0.0f) {
        // If the shapes give mass 2 and inertia 1 and the rigidbody's mass is 6, inertia becomes
        // 3. Starting from ResetMassData keeps repeated calls from scaling an already scaled
        // value.
        md.I *= mass / md.mass;
    } else {
        // With no mass from shapes there is nothing to scale: the whole mass sits at the body's
        // origin, without rotational inertia.
        md.center = b2Vec2_zero;
        md.I = 0.0f;
    }
    md.mass = mass;
    b.body->SetMassData(&md);
}

void PhysicsWorld::QueueMove(BodyState& b) {
    // `moving` keeps a body in the list once, even when both a position and a rotation target are
    // set in one step. Overlap-only bodies are not queued, since their integration reads the
    // targets itself.
    if (!b.body || b.moving) return;
    b.moving = true;
    m_movers.push_back(&b);
}

void PhysicsWorld::BodyTeleported(BodyState& b) {
    if (b.body->GetType() != b2_staticBody) {
        b.body->SetAwake(true);
        return;
    }
    // Expects the new pose to be set already, because WakeAround looks at where the fixtures are
    // now.
    m_fast.StaticBodyMoved(*b.body);
    WakeAround(*b.body);
}

void PhysicsWorld::WakeAround(b2Body& body) {
    // Box2D only updates contacts of awake bodies and does not wake them for sensors: a sleeping
    // body must notice a static shape that arrives or leaves.
    for (b2ContactEdge* ce = body.GetContactList(); ce; ce = ce->next) ce->other->SetAwake(true);
    struct Waker final : b2QueryCallback {
        const b2Body* self;
        explicit Waker(const b2Body* s) : self(s) {}
        bool ReportFixture(b2Fixture* f) override {
            // The query also finds the body's own fixtures, which are skipped; returning true
            // keeps it going to the next one.
            if (f->GetBody() != self) f->GetBody()->SetAwake(true);
            return true;
        }
    } waker(&body);
    // The contact list above covers neighbours already paired with the body, and the query covers
    // those its fixtures' boxes now overlap but that have no contact yet.
    for (b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext())
        for (int32 child = 0; child < f->GetShape()->GetChildCount(); ++child)
            m_world.QueryAABB(&waker, f->GetAABB(child));
}

void PhysicsWorld::OverlapBodyMoved(BodyState& b) {
    if (b.circle >= 0) {
        m_fast.UpdateCenter(m_fast.at(b.circle));
        return;
    }
    for (ColliderState* cs : b.colliders)
        if (cs->fastIndex >= 0) m_fast.UpdateCenter(m_fast.at(cs->fastIndex));
}

// ---------------------------------------------------------------- poses

void PhysicsWorld::WarnPose(BodyState& b) {
    if (b.warnedPose) return;
    b.warnedPose = true;
    Log::Warning(fmt::format(
        "Physics2D: '{}' has a non-finite position or rotation; its body keeps its last pose",
        b.transform->gameObject().name()));
}

// Inline: every moved ball comes here every step. The tests are combined without
// short-circuits, each branch on one answer.
inline bool PhysicsWorld::ReadPose(BodyState& b, b2Vec2& pos, float& angle) {
    const Transform& t = *b.transform;
    // A root's world pose is its local one: no need to bring its world cache up to date (the
    // next reader does).
    const bool root = t.parent() == nullptr;
    const Vector3 p = root ? t.localPosition() : t.position();
    const Quaternion q = root ? t.localRotation() : t.rotation();
    const bool fx = std::isfinite(p.x), fy = std::isfinite(p.y);
    // A NaN or infinity in any component makes the sum non-finite, so one test covers all four.
    const bool fq = std::isfinite(q.x + q.y + q.z + q.w);
    if (!(fx & fy & fq)) [[unlikely]] {
        WarnPose(b);
        return false;
    }
    pos = {p.x, p.y};
    // Not turned since lastRotation was taken: the same answer as comparing, without reading it.
    const uint32_t rotationVersion = t.rotationVersion();
    if (rotationVersion == b.rotationVersion) {
        // The body's own angle is returned, not the one read from the quaternion: it can have run
        // past a full turn, which a quaternion does not show, and SyncBody would take the
        // difference for a move.
        angle = b.angle;
        return true;
    }
    b.rotationVersion = rotationVersion;
    if (SameBits(q, b.lastRotation) || q == b.lastRotation) {
        angle = b.angle;
    } else {
        // The quaternion and its angle are cached as a pair, which WritePose relies on to skip
        // PlanarAngle.
        b.lastRotation = q;
        b.lastRotationAngle = PlanarAngle(q);
        angle = b.lastRotationAngle;
    }
    return true;
}

void PhysicsWorld::WritePose(BodyState& b, b2Vec2 pos, float angle) {
    Transform& t = *b.transform;
    const Vector3 p = t.position();
    // The transform is written only when x or y differs, and its z is kept.
    if (p.x != pos.x || p.y != pos.y) t.SetPosition({pos.x, pos.y, p.z});
    const Quaternion q = t.rotation();
    const float current = q == b.lastRotation ? b.lastRotationAngle : PlanarAngle(q);
    // The shortest turn from the transform's angle to the body's: for a body at 725 degrees and a
    // transform at 0, delta is 5 degrees. Applying only this turn on top of q keeps a tilt about
    // other axes.
    const float delta = std::remainder(angle - current, 2.0f * Mathf::PI);
    if (std::fabs(delta) > 1e-6f)
        t.SetRotation(Quaternion::AngleAxis(delta * Mathf::Rad2Deg, Vector3::forward()) * q);
    b.position = pos;
    b.angle = angle;
    b.lastRotation = t.rotation();
    b.rotationVersion = t.rotationVersion();
    // Adding delta gives the new angle without working it out from the quaternion again.
    b.lastRotationAngle = current + (std::fabs(delta) > 1e-6f ? delta : 0.0f);
    // Read after both writes, so the next SyncBody does not take the body's own result for a
    // teleport.
    b.syncedVersion = t.worldVersion();
}

void PhysicsWorld::SyncTransforms(bool checkLayers) {
    for (auto& b : m_bodies) SyncBody(*b, checkLayers);
    FinishSync();
}

// For a step: each overlap-only body integrates right after its sync, in one pass over the bodies.
// The same as syncing all and integrating after Box2D's step: that step neither reads nor moves
// these bodies, and no body's sync (or the attaching that follows) changes another's motion.
void PhysicsWorld::SyncAndIntegrate(bool checkLayers, float dt) {
    const b2Vec2 gravity = ToB2(m_settings.gravity);
    for (auto& b : m_bodies) {
        SyncBody(*b, checkLayers);
        IntegrateOverlapBody(*b, dt, gravity);
    }
    FinishSync();
}

void PhysicsWorld::FinishSync() {
    // Reads only transforms and may queue colliders, but does not attach them, so
    // m_offsetColliders stays the same size during the loop. Flush then attaches what both passes
    // queued.
    for (size_t i = 0; i < m_offsetColliders.size(); ++i) SyncOffsetCollider(*m_offsetColliders[i]);
    if (!m_pending.empty()) Flush();
}

// Inline into the two walks over the bodies: called for every body every step.
[[gnu::always_inline]] inline void PhysicsWorld::SyncBody(BodyState& b, bool checkLayers) {
    Transform& t = *b.transform;
    const uint32_t version = t.worldVersion();
    const bool changed = version != b.syncedVersion;
    // A layer change does not alter the transform's version, so checkLayers forces a visit even to
    // a body that has not moved.
    if (!changed && !checkLayers) return;
    bool moved = false;
    if (changed) {
        b.syncedVersion = version;
        b2Vec2 pos;
        float angle;
        // On a non-finite pose `moved` stays false, and as the version is already stored, the pose
        // is not read again until the transform next changes.
        if (ReadPose(b, pos, angle)) {
            moved = pos.x != b.position.x || pos.y != b.position.y || angle != b.angle;
            b.position = pos;
            b.angle = angle;
        }
        if (moved && b.body) {
            b.body->SetTransform(pos, angle);
            BodyTeleported(b);
        }
        // There is no b2Body to wake, so a move from outside clears the body's own sleep flag.
        if (moved && !b.body) b.sleeping = false;
        // A static collider moved (or was moved) under a rigidbody.
        if (!b.hasRigidbody && !b.colliders.empty() && FindBody(*b.colliders[0]->collider))
            MarkPending(*b.colliders[0], true);
    }
    // Without checkLayers this point is reached only when the transform changed, so no test of
    // `changed` is needed.
    if (b.circle >= 0 && !checkLayers) {
        // A ball: the same as the walk below, from its circle alone (which keeps its collider's
        // scale).
        FastCircle& fc = m_fast.at(b.circle);
        const Vector3 s = t.parent() ? t.lossyScale() : t.localScale();
        const b2Vec2 scale{s.x, s.y};
        if (!SameBits(scale, fc.scale) && (s.x != fc.scale.x || s.y != fc.scale.y))
            Rebuild(*fc.cs);
        else if (moved)
            m_fast.UpdateCenter(fc);
        return;
    }
    for (ColliderState* cs : b.colliders) {
        if (checkLayers) CheckLayer(*cs);
        if (!changed) continue;
        // Colliders on the body's own transform follow its scale here; offset colliders check
        // their whole frame on their own.
        if (cs->transform == &t) {
            const Vector3 s = t.parent() ? t.lossyScale() : t.localScale();
            const b2Vec2 scale{s.x, s.y};
            if (!SameBits(scale, cs->frame.scale) &&
                (s.x != cs->frame.scale.x || s.y != cs->frame.scale.y)) {
                Rebuild(*cs);
                // The rebuild has already placed the collider for the new pose, so the centre
                // update below is skipped.
                continue;
            }
        }
        if (moved && cs->fastIndex >= 0) m_fast.UpdateCenter(m_fast.at(cs->fastIndex));
    }
}

void PhysicsWorld::SyncOffsetCollider(ColliderState& cs) {
    const uint32_t version = cs.transform->worldVersion();
    if (version == cs.syncedVersion) return;
    cs.syncedVersion = version;
    // The collider was moved in the hierarchy, or a rigidbody between it and its body came or
    // went. Attaching computes a new frame, so the check below is not needed.
    if (FindBody(*cs.collider) != cs.body) {
        MarkPending(cs, true);
        return;
    }
    // A collider carried along by its body has a new version but the same frame relative to it,
    // and keeps its shapes and contacts.
    if (!ComputeFrame(cs).SameAs(cs.frame)) Rebuild(cs);
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::Step(float dt, bool layersChanged) {
    // Queued colliders are attached first, so that the sync sees current bodies.
    Flush();
    SyncAndIntegrate(layersChanged, dt);
    // Follows the sync, because the velocities are worked out from the bodies' synced positions.
    ApplyMoveTargets(dt);
    m_world.Step(dt, m_settings.velocityIterations, m_settings.positionIterations);
    // Has to precede WriteBack, so that the exact end pose of kinematic bodies reaches their
    // transforms.
    RestoreMovedVelocities();
    // Skips 0 on wrapping, so FindContacts never receives a stamp of 0.
    if (++m_stamp == 0) m_stamp = 1;
    m_fast.FindContacts(m_world, m_contacts, m_stamp);
    WriteBack();
    // Comes last, so whatever the dispatch sets off finds the transforms at the step's result.
    m_contacts.Dispatch();
}

void PhysicsWorld::PrepareQuery() {
    Flush();
    // With autoSyncTransforms off, queries see bodies where the last sync or step left them,
    // though queued colliders are attached either way.
    if (m_settings.autoSyncTransforms) SyncTransforms();
}

void PhysicsWorld::ApplyMoveTargets(float dt) {
    for (BodyState* b : m_movers) {
        b->savedVelocity = b->body->GetLinearVelocity();
        b->savedAngularVelocity = b->body->GetAngularVelocity();
        // Picks the velocity that covers the distance in one step: from x = 1 to 1.5 with dt 0.02
        // it is 25. The step therefore needs a dt above 0 when moves are queued.
        if (b->hasMoveTarget)
            b->body->SetLinearVelocity((1.0f / dt) * (b->moveTarget - b->body->GetPosition()));
        if (b->hasRotationTarget)
            b->body->SetAngularVelocity((b->rotationTarget - b->body->GetAngle()) / dt);
        // Box2D does not move sleeping bodies, so without this the target would be ignored.
        b->body->SetAwake(true);
    }
}

void PhysicsWorld::RestoreMovedVelocities() {
    for (BodyState* b : m_movers) {
        // Box2D caps a step's travel; a kinematic body still ends exactly on its target.
        if (b->body->GetType() == b2_kinematicBody)
            b->body->SetTransform(b->hasMoveTarget ? b->moveTarget : b->body->GetPosition(),
                                  b->hasRotationTarget ? b->rotationTarget : b->body->GetAngle());
        // The velocity set for the move was only a means to reach the target, so the body goes
        // back to the one it had.
        if (b->hasMoveTarget) b->body->SetLinearVelocity(b->savedVelocity);
        if (b->hasRotationTarget) b->body->SetAngularVelocity(b->savedAngularVelocity);
        b->hasMoveTarget = b->hasRotationTarget = false;
        // Lets QueueMove take the body again for the next step.
        b->moving = false;
    }
    m_movers.clear();
}

inline void PhysicsWorld::IntegrateOverlapBody(BodyState& b, float dt, b2Vec2 gravity) {
    if (!b.overlapOnly || b.sleeping) return;
    // Teleported balls rest between steps: nothing to integrate (decided without their
    // Rigidbody2D when nothing pulls them).
    const bool resting = AllZero(b.velocity.x, b.velocity.y, b.angularVelocity) &&
                         (!b.pushed || AllZero(b.force.x, b.force.y)) && !b.hasMoveTarget &&
                         !b.hasRotationTarget;
    // Without gravity a resting body leaves here before its Rigidbody2D is touched; with gravity,
    // the test below still lets out those it does not act on.
    if (resting && gravity.x == 0.0f && gravity.y == 0.0f) return;
    const Rigidbody2D& rb = *b.rigidbody;
    if (!rb.simulated() || rb.bodyType() == RigidbodyType2D::Static) return;
    const bool dynamic = rb.bodyType() == RigidbodyType2D::Dynamic;
    if (resting && (!dynamic || rb.gravityScale() == 0.0f)) return;
    bool moved = false;
    if (dynamic) {
        // Velocity changes first and the position then uses the new one: from rest with gravity
        // -10, scale 1, no drag and dt 0.02, velocity becomes -0.2 and the body moves -0.004.
        b.velocity += dt * (rb.gravityScale() * gravity + (1.0f / rb.mass()) * b.force);
        // Dividing keeps the factor between 0 and 1 for any drag of 0 or more, so strong drag
        // slows the body but cannot reverse it. Drag 5 with dt 0.02 gives 1/1.1, about 0.91.
        b.velocity *= 1.0f / (1.0f + dt * rb.drag());
        b.angularVelocity *= 1.0f / (1.0f + dt * rb.angularDrag());
    }
    // Forces last for one step and must be added again for the next.
    b.force.SetZero();
    b.pushed = false;
    b.torque = 0.0f;
    // A target is reached at once and replaces this step's travel, while the velocity itself is
    // kept.
    if (b.hasMoveTarget) {
        b.position = b.moveTarget;
        moved = true;
    } else if (b.velocity.x != 0.0f || b.velocity.y != 0.0f) {
        b.position += dt * b.velocity;
        moved = true;
    }
    if (rb.freezeRotation()) b.angularVelocity = 0.0f;
    if (b.hasRotationTarget) {
        b.angle = b.rotationTarget;
        moved = true;
    } else if (b.angularVelocity != 0.0f) {
        b.angle += dt * b.angularVelocity;
        moved = true;
    }
    b.hasMoveTarget = b.hasRotationTarget = false;
    if (!moved) return;
    // The transform is written later by WriteBack, but the circles are updated now, so
    // FindContacts in this step sees the new centres.
    b.poseDirty = true;
    OverlapBodyMoved(b);
}

void PhysicsWorld::WriteBack() {
    for (auto& owned : m_bodies) {
        BodyState& b = *owned;
        // A body without a rigidbody only follows its transform and has nothing to write back.
        if (!b.hasRigidbody) continue;
        if (b.body) {
            if (b.body->GetType() == b2_staticBody || !b.body->IsAwake() || !b.body->IsEnabled())
                continue;
            const b2Vec2 pos = b.body->GetPosition();
            const float angle = b.body->GetAngle();
            // b.position and b.angle hold the pose last shared with the transform, so an unmoved
            // body costs only this comparison.
            if (pos.x == b.position.x && pos.y == b.position.y && angle == b.angle) continue;
            WritePose(b, pos, angle);
        } else if (b.poseDirty) {
            b.poseDirty = false;
            WritePose(b, b.position, b.angle);
        }
    }
}

// ---------------------------------------------------------------- settings

void PhysicsWorld::ApplySettings(const Physics2DSettings& s) {
    const Physics2DSettings defaults;
    m_settings = s;
    // One bad count resets both: 8 and 0 give the two defaults, not 8 and a default.
    if (s.velocityIterations < 1 || s.positionIterations < 1) {
        Log::Warning(
            fmt::format("Physics2D: iterations must be at least 1 (got {} and {}); using "
                        "the defaults",
                        s.velocityIterations, s.positionIterations));
        m_settings.velocityIterations = defaults.velocityIterations;
        m_settings.positionIterations = defaults.positionIterations;
    }
    if (!std::isfinite(s.gravity.x) || !std::isfinite(s.gravity.y)) {
        Log::Warning("Physics2D: gravity must be finite; using the default");
        m_settings.gravity = defaults.gravity;
    }
    // The finite test is needed as well, because NaN < 0 is false.
    if (!std::isfinite(s.timeToSleep) || s.timeToSleep < 0) {
        Log::Warning(fmt::format("Physics2D: time to sleep must be 0 or more (got {}); using {}",
                                 s.timeToSleep, defaults.timeToSleep));
        m_settings.timeToSleep = defaults.timeToSleep;
    }
    // Box2D keeps its own copy of gravity; overlap-only bodies read m_settings at each step.
    m_world.SetGravity(ToB2(m_settings.gravity));
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    // Both layers must be within 0..31, as they serve as shift counts and array indexes. Turning
    // off 1 and 3 clears bit 3 in mask 1 and bit 1 in mask 3; when a equals b, both references
    // name the same mask and the result still holds.
    const uint32_t bitA = 1u << a, bitB = 1u << b;
    auto& ma = m_masks[static_cast<size_t>(a)];
    auto& mb = m_masks[static_cast<size_t>(b)];
    const uint32_t oldA = ma, oldB = mb;
    ma = collide ? (ma | bitB) : (ma & ~bitB);
    mb = collide ? (mb | bitA) : (mb & ~bitA);
    // Nothing changed, so the walk over all fixtures is saved.
    if (ma == oldA && mb == oldB) return;
    for (auto& cs : m_colliders)
        for (b2Fixture* f : cs->fixtures) f->Refilter();
    m_fast.RefreshMasks();
}

// ---------------------------------------------------------------- Box2D callbacks

void PhysicsWorld::BeginContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    const bool trigger = fa->IsSensor() || fb->IsSensor();
    ContactData d;
    // Sensors have no contact points in Box2D, so a trigger pair passes on an empty ContactData.
    if (!trigger) {
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        d.pointCount = std::min(contact->GetManifold()->pointCount, 2);
        d.normal = wm.normal;
        for (int i = 0; i < d.pointCount; ++i) {
            d.points[i] = wm.points[i];
            d.separations[i] = wm.separations[i];
        }
        // The relative velocity is taken at the first point only, or at A's body position if there
        // are no points.
        const b2Vec2 at = d.pointCount > 0 ? d.points[0] : fa->GetBody()->GetPosition();
        // B's velocity as seen from A: with A at rest and B falling at 5, it is (0, -5).
        d.relativeVelocity = fb->GetBody()->GetLinearVelocityFromWorldPoint(at) -
                             fa->GetBody()->GetLinearVelocityFromWorldPoint(at);
    }
    m_contacts.FixtureBegan(*StateOf(fa), *StateOf(fb), trigger, d);
}

void PhysicsWorld::EndContact(b2Contact* contact) {
    // Box2D also calls this outside a step, when a touching fixture is destroyed or its body
    // disabled, so both collider states must still be alive then.
    m_contacts.FixtureEnded(*StateOf(contact->GetFixtureA()), *StateOf(contact->GetFixtureB()));
}

bool PhysicsWorld::ShouldCollide(b2Fixture* a, b2Fixture* b) {
    const ColliderState& x = *StateOf(a);
    const ColliderState& y = *StateOf(b);
    // One lookup is enough because SetLayerCollision keeps the masks symmetric.
    return (m_masks[static_cast<size_t>(x.layer)] & y.layerBit) != 0;
}

}  // namespace engine::detail
