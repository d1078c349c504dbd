#pragma once
// The touching pairs of colliders, the enter/exit events they produce, and their dispatch to
// components after the step. Box2D contacts and the overlap-only circles feed the same book, so
// both paths give the same callbacks.
#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/detail/PhysicsState.h"

namespace engine::detail {

// A contact as it began, in world space. `normal` points from the pair's collider a toward b.
struct ContactData {
    int pointCount = 0;
    b2Vec2 points[2] = {{0.0f, 0.0f}, {0.0f, 0.0f}};
    float separations[2] = {0.0f, 0.0f};
    b2Vec2 normal{0.0f, 0.0f};
    b2Vec2 relativeVelocity{0.0f, 0.0f};  // velocity of b minus velocity of a
};

struct Pair {
    ColliderState* a = nullptr;  // the lower id
    ColliderState* b = nullptr;
    uint32_t serial = 0;    // 0 while the slot is free; new value on every reuse
    uint32_t lastSeen = 0;  // overlap-tested pairs: stamp of the last step they touched
    int touching = 0;       // Box2D pairs: fixture contacts that touch
    int triggerSlot = -1;
    bool trigger = false;
    bool overlapTested = false;
};

class ContactBook {
public:
    static constexpr uint32_t kNone = 0xffffffffu;

    uint32_t Find(const ColliderState& x, const ColliderState& y) const;
    Pair& pair(uint32_t index) { return m_pairs[index]; }

    // A Box2D fixture contact began or ended touching; a collider may own several fixtures.
    // `data` is in the order (x, y).
    void FixtureBegan(ColliderState& x, ColliderState& y, bool trigger, const ContactData& data);
    void FixtureEnded(ColliderState& x, ColliderState& y);
    // An overlap-tested pair began touching this step (`data` in the order (x, y)).
    void OverlapBegan(ColliderState& x, ColliderState& y, bool trigger, const ContactData& data,
                      uint32_t stamp);
    // Ends a pair now; its exit is dispatched with the next step's callbacks.
    void End(uint32_t index);
    void EndAll(ColliderState& cs);
    // A removed collider's state, kept until the events that may name it are delivered.
    void Retire(std::unique_ptr<ColliderState> cs) {
        if (!m_events.empty() || !m_delivering.empty()) m_retired.push_back(std::move(cs));
    }

    // Delivers the recorded events, then a stay for every trigger pair.
    void Dispatch();

private:
    enum class Kind : uint8_t { CollisionEnter, CollisionExit, TriggerEnter, TriggerExit };
    // Names the pairs' states rather than holding handles of its own: recording and delivering
    // then read no more than the states and what the callbacks need.
    struct Event {
        Kind kind;
        const ColliderState* a;
        const ColliderState* b;
        Ref<GameObject> bodyObjectA, bodyObjectB;  // rigidbody objects other than the colliders'
        ContactData contact;
    };

    uint32_t Create(ColliderState& x, ColliderState& y, bool trigger, bool overlapTested);
    void Record(Kind kind, const Pair& p, const ContactData* data);
    static uint8_t HookOf(Kind kind) {
        return kind == Kind::CollisionEnter  ? Component::kHookCollisionEnter
               : kind == Kind::CollisionExit ? Component::kHookCollisionExit
               : kind == Kind::TriggerEnter  ? Component::kHookTriggerEnter
                                             : Component::kHookTriggerExit;
    }
    void Prefetch(const Event& e, int stage);
    void DeliverEvent(const Event& e);
    void DeliverEventSide(const Event& e, bool sideA);
    void DeliverStay(uint32_t index, uint32_t serial);

    std::vector<Pair> m_pairs;
    std::vector<uint32_t> m_freePairs;
    std::vector<uint32_t> m_triggerPairs;
    std::vector<Event> m_events;
    std::vector<Event> m_delivering;
    std::vector<std::unique_ptr<ColliderState>> m_retired, m_retiring;
    std::vector<std::pair<uint32_t, uint32_t>> m_stays;  // (pair index, serial) snapshot
    uint32_t m_nextSerial = 1;
};

}  // namespace engine::detail
