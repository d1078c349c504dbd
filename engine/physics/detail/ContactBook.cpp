/*
 * Keeps one record per touching pair of colliders and turns its start and end into events, which
 * Dispatch later delivers to components. Contact reports go through FixtureBegan, FixtureEnded or
 * OverlapBegan into Create and End, which queue an enter or an exit; no callback runs there.
 * Dispatch delivers the queued events first and then a stay for each trigger pair still open.
 * Pairs live in reused slots of m_pairs, listed by index in both colliders, and a non-zero serial
 * marks a slot as in use. Callbacks may change all of this, so delivery works on swapped-out or
 * copied lists and checks again after each call.
 */
#include "engine/physics/detail/ContactBook.h"

#include <algorithm>

#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine::detail {

namespace {

// Fills the gap with the last entry, so the order of the list is not kept. A missing value is
// ignored.
void EraseIndex(std::vector<uint32_t>& list, uint32_t value) {
    auto it = std::find(list.begin(), list.end(), value);
    if (it == list.end()) return;
    *it = list.back();
    list.pop_back();
}

// Calls `call` on every awake component of `go` that overrides `hook`, while `keep()` holds and
// `go` stays active. `keep` must turn false before `go` can be gone, so `go` is never touched
// after a callback that destroyed it.
template <class Call, class Keep>
void ForEachReceiver(GameObject& go, uint8_t hook, const Call& call, const Keep& keep) {
    if (!(go.componentHooks() & hook) || !go.activeInHierarchy() || go.destroyPending()) return;
    // Goes by index and reads the size anew each time, because a callback may add components and
    // move the array.
    for (size_t i = 0; i < go.components().size(); ++i) {
        Component* c = go.components()[i].get();
        if (!c->overrides(hook) || c == &go.transform() || !c->awoken() || c->destroyPending())
            continue;
        call(*c);
        // keep() has to come first: when it is false, `go` may already be destroyed.
        if (!keep() || !go.activeInHierarchy()) return;
    }
}

// Points and separations have no direction, so they stay as they are.
ContactData Flipped(const ContactData& d) {
    ContactData f = d;
    f.normal = -d.normal;
    f.relativeVelocity = -d.relativeVelocity;
    return f;
}

}  // namespace

uint32_t ContactBook::Find(const ColliderState& x, const ColliderState& y) const {
    // Every pair is listed at both of its colliders, so the shorter list is enough: a ball with 2
    // pairs on a floor with 500 costs 2 checks.
    const ColliderState& shorter = x.pairs.size() <= y.pairs.size() ? x : y;
    const ColliderState* other = &shorter == &x ? &y : &x;
    for (uint32_t index : shorter.pairs) {
        const Pair& p = m_pairs[index];
        if (p.a == other || p.b == other) return index;
    }
    return kNone;
}

uint32_t ContactBook::Create(ColliderState& x, ColliderState& y, bool trigger, bool overlapTested) {
    uint32_t index;
    if (!m_freePairs.empty()) {
        index = m_freePairs.back();
        m_freePairs.pop_back();
    } else {
        index = static_cast<uint32_t>(m_pairs.size());
        m_pairs.emplace_back();
    }
    Pair& p = m_pairs[index];
    p = Pair{};
    // The lower id becomes `a` whichever way round the colliders are passed, which makes the
    // stored direction independent of the caller.
    p.a = x.id < y.id ? &x : &y;
    p.b = x.id < y.id ? &y : &x;
    p.serial = m_nextSerial++;
    // Zero marks a free slot, so the counter skips it when it wraps.
    if (m_nextSerial == 0) m_nextSerial = 1;
    p.trigger = trigger;
    p.overlapTested = overlapTested;
    p.a->pairs.push_back(index);
    p.b->pairs.push_back(index);
    if (trigger) {
        p.triggerSlot = static_cast<int>(m_triggerPairs.size());
        m_triggerPairs.push_back(index);
    }
    return index;
}

void ContactBook::Record(Kind kind, const Pair& p, const ContactData* data) {
    // The body objects are taken now, so the event goes to the ones the colliders had when it
    // happened, even if they change before delivery.
    Event e{kind, p.a, p.b, p.a->bodyObject, p.b->bodyObject, data ? *data : ContactData{}};
    m_events.push_back(std::move(e));
}

void ContactBook::FixtureBegan(ColliderState& x, ColliderState& y, bool trigger,
                               const ContactData& data) {
    uint32_t index = Find(x, y);
    if (index != kNone) {
        // A collider can have several fixtures, such as the pieces of a polygon, and each touching
        // fixture pair counts. Two pieces meeting a circle and leaving it count 1, 2, 1, 0 and
        // give one enter and one exit.
        ++m_pairs[index].touching;
        return;
    }
    index = Create(x, y, trigger, false);
    Pair& p = m_pairs[index];
    p.touching = 1;
    // `data` points from x toward y, while events are stored from a toward b.
    const ContactData oriented = p.a == &x ? data : Flipped(data);
    Record(trigger ? Kind::TriggerEnter : Kind::CollisionEnter, p, &oriented);
}

void ContactBook::FixtureEnded(ColliderState& x, ColliderState& y) {
    const uint32_t index = Find(x, y);
    // The pair may already be closed, for instance by EndAll. Overlap-tested pairs do not count
    // fixtures, so a fixture's end must not close them.
    if (index == kNone || m_pairs[index].overlapTested) return;
    if (--m_pairs[index].touching <= 0) End(index);
}

void ContactBook::OverlapBegan(ColliderState& x, ColliderState& y, bool trigger,
                               const ContactData& data, uint32_t stamp) {
    // Does not look for an existing pair: the caller must know there is none, or the two colliders
    // would get a second record and a second enter.
    const uint32_t index = Create(x, y, trigger, true);
    Pair& p = m_pairs[index];
    p.lastSeen = stamp;
    const ContactData oriented = p.a == &x ? data : Flipped(data);
    Record(trigger ? Kind::TriggerEnter : Kind::CollisionEnter, p, &oriented);
}

void ContactBook::End(uint32_t index) {
    Pair& p = m_pairs[index];
    if (p.serial == 0) return;
    // Has to run before the slot is reset, since Record reads both colliders from it.
    Record(p.trigger ? Kind::TriggerExit : Kind::CollisionExit, p, nullptr);
    EraseIndex(p.a->pairs, index);
    EraseIndex(p.b->pairs, index);
    if (p.triggerSlot >= 0) {
        const auto slot = static_cast<size_t>(p.triggerSlot);
        // The last trigger pair moves into the gap and learns its new slot. With pairs 5, 9, 7
        // listed, ending 9 puts 7 in slot 1 and sets its triggerSlot to 1.
        m_triggerPairs[slot] = m_triggerPairs.back();
        m_pairs[m_triggerPairs[slot]].triggerSlot = p.triggerSlot;
        m_triggerPairs.pop_back();
    }
    // Clearing the serial is what makes DeliverStay skip a pair that ended after its stay was
    // listed.
    p = Pair{};
    m_freePairs.push_back(index);
}

void ContactBook::EndAll(ColliderState& cs) {
    while (!cs.pairs.empty()) End(cs.pairs.back());
}

// Delivering is mostly waiting for what no step otherwise reads (the receivers' objects and
// components): each event asks for what a later one will read, a level deeper each time.
void ContactBook::Prefetch(const Event& e, int stage) {
    for (const ColliderState* cs : {e.a, e.b}) {
        const GameObject* go = cs->gameObject;
        // The first stage only forms addresses and prefetching a stale one does no harm, so it can
        // run before the alive test. The later stages read the object and cannot.
        if (stage == 0) {
            for (int line = 0; line < 3; ++line)
                __builtin_prefetch(reinterpret_cast<const char*>(go) + 64 * line);
            continue;
        }
        if (!cs->handle.alive()) continue;  // its object may be gone
        const auto& components = go->components();
        if (stage == 1) {
            __builtin_prefetch(components.data());
            continue;
        }
        if (go->componentHooks() & HookOf(e.kind))
            for (const auto& c : components) __builtin_prefetch(c.get());
    }
}

void ContactBook::Dispatch() {
    // Events recorded by callbacks go into the emptied m_events and wait for the next Dispatch, so
    // the list being walked never changes.
    m_delivering.swap(m_events);
    // States retired from now on may be named by events recorded during this delivery.
    m_retiring.swap(m_retired);
    const size_t n = m_delivering.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + 3 < n) Prefetch(m_delivering[i + 3], 0);
        if (i + 2 < n) Prefetch(m_delivering[i + 2], 1);
        if (i + 1 < n) Prefetch(m_delivering[i + 1], 2);
        DeliverEvent(m_delivering[i]);
    }
    m_delivering.clear();
    // The events point at collider states, so retired ones can be freed only once the last event
    // is delivered.
    m_retiring.clear();

    m_stays.clear();
    // Copied after the events are delivered: a pair closed by an enter callback gets no stay. The
    // serial is kept as well, because a slot can be freed and reused while stays are going out.
    for (uint32_t index : m_triggerPairs) m_stays.emplace_back(index, m_pairs[index].serial);
    for (auto [index, serial] : m_stays) DeliverStay(index, serial);
}

void ContactBook::DeliverEvent(const Event& e) {
    DeliverEventSide(e, true);
    DeliverEventSide(e, false);
}

void ContactBook::DeliverEventSide(const Event& e, bool sideA) {
    const Ref<Collider2D>& self = (sideA ? e.a : e.b)->handle;
    const Ref<Collider2D>& other = (sideA ? e.b : e.a)->handle;
    auto alive = [&] { return self.alive() && other.alive(); };
    // Both colliders must still exist, since each side's callback is given the other one.
    if (!alive()) return;

    Collider2D& otherCollider = *other;
    Collision2D col;
    const bool collision = e.kind == Kind::CollisionEnter || e.kind == Kind::CollisionExit;
    if (collision) {
        col.collider = &otherCollider;
        col.otherCollider = self.get();
        col.rigidbody = otherCollider.attachedRigidbody();
        col.otherRigidbody = self->attachedRigidbody();
        col.gameObject = &otherCollider.gameObject();
        col.transform = &otherCollider.transform();
        // Stored a toward b; the receiver wants it from the other side toward itself.
        const float toSelf = sideA ? -1.0f : 1.0f;
        const ContactData& d = e.contact;
        // Relative velocity takes the opposite sign to the normal. With stored normal (1, 0) and
        // velocity (3, 0), side a receives (-1, 0) and (3, 0), side b (1, 0) and (-3, 0).
        col.relativeVelocity = {-toSelf * d.relativeVelocity.x, -toSelf * d.relativeVelocity.y};
        col.contactCount = d.pointCount;
        for (int i = 0; i < d.pointCount && i < 2; ++i) {
            auto& cp = col.contacts[static_cast<size_t>(i)];
            cp.point = {d.points[i].x, d.points[i].y};
            cp.normal = {d.normal.x * toSelf, d.normal.y * toSelf};
            cp.separation = d.separations[i];
        }
    }
    auto call = [&](Component& c) {
        switch (e.kind) {
            case Kind::CollisionEnter:
                c.OnCollisionEnter2D(col);
                break;
            case Kind::CollisionExit:
                c.OnCollisionExit2D(col);
                break;
            case Kind::TriggerEnter:
                c.OnTriggerEnter2D(otherCollider);
                break;
            case Kind::TriggerExit:
                c.OnTriggerExit2D(otherCollider);
                break;
        }
    };
    const uint8_t hook = HookOf(e.kind);
    ForEachReceiver(*(sideA ? e.a : e.b)->gameObject, hook, call, alive);
    const Ref<GameObject>& bodyObject = sideA ? e.bodyObjectA : e.bodyObjectB;
    // The body's object can be destroyed while both colliders live on, so it needs a check of its
    // own.
    auto bodyAlive = [&] { return alive() && bodyObject.alive(); };
    if (bodyAlive()) ForEachReceiver(*bodyObject, hook, call, bodyAlive);
}

void ContactBook::DeliverStay(uint32_t index, uint32_t serial) {
    // A reused slot has another serial, so this fails once the original pair has ended. It
    // protects the raw pointers below only if a pair is ended before its colliders or their
    // objects go away.
    auto valid = [&] { return m_pairs[index].serial == serial; };
    for (int side = 0; side < 2; ++side) {
        if (!valid()) return;
        const Pair& p = m_pairs[index];
        const ColliderState& self = side == 0 ? *p.a : *p.b;
        // Pointers are copied out of the pair because a callback that creates pairs can grow
        // m_pairs and leave `p` dangling.
        Collider2D* otherCollider = side == 0 ? p.b->collider : p.a->collider;
        GameObject* selfObject = self.gameObject;
        GameObject* bodyObject = self.bodyObject.get();
        auto call = [otherCollider](Component& c) { c.OnTriggerStay2D(*otherCollider); };
        ForEachReceiver(*selfObject, Component::kHookTriggerStay, call, valid);
        if (bodyObject && valid())
            ForEachReceiver(*bodyObject, Component::kHookTriggerStay, call, valid);
    }
}

}  // namespace engine::detail
