#pragma once
// What the physics world keeps per body and per collider. Internal to the module.
#include <box2d/box2d.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider2D;
class GameObject;
class Rigidbody2D;
class Transform;
}  // namespace engine

namespace engine::detail {

struct ColliderState;

// Where a collider's shapes sit in its body's frame: translation, rotation (radians) and the
// collider transform's scale.
struct ShapeFrame {
    b2Vec2 position{0.0f, 0.0f};
    float angle = 0.0f;
    b2Vec2 scale{1.0f, 1.0f};

    bool SameAs(const ShapeFrame& o) const;
};

// A body's colliders: nearly always one (a ball's circle), held inline so that the step's walk
// over the bodies reads no extra cache line per ball. Order of insertion, like a vector.
class ColliderList {
public:
    ColliderState* const* begin() const { return m_size > 1 ? m_more->data() : &m_one; }
    ColliderState* const* end() const { return begin() + m_size; }
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    ColliderState* operator[](size_t i) const { return begin()[i]; }

    void push_back(ColliderState* cs) {
        if (m_size == 0) {
            m_one = cs;
        } else {
            if (m_size == 1) {
                if (!m_more) m_more = std::make_unique<std::vector<ColliderState*>>();
                m_more->assign(1, m_one);
            }
            m_more->push_back(cs);
        }
        ++m_size;
    }
    // Removes the first `cs`, keeping the order of the others.
    void erase(ColliderState* cs) {
        if (m_size == 1) {
            if (m_one == cs) m_size = 0;
            return;
        }
        auto it = std::find(m_more->begin(), m_more->end(), cs);
        if (it == m_more->end()) return;
        m_more->erase(it);
        if (--m_size == 1) m_one = m_more->front();
    }

private:
    ColliderState* m_one = nullptr;
    std::unique_ptr<std::vector<ColliderState*>> m_more;  // all of them, when more than one
    uint32_t m_size = 0;
};

// Everything a step reads or writes of a teleported ball (its FixedUpdate's velocity writes, the
// sync, integration, the contact sweep and the write-back) sits in the first cache line: with
// thousands of balls, each line less per ball keeps the step's working set in the cache.
struct alignas(64) BodyState {
    Transform* transform = nullptr;
    b2Body* body = nullptr;  // null for overlap-only bodies
    // Pose last read from or written to the transform (radians); for overlap-only bodies, the
    // authoritative pose.
    b2Vec2 position{0.0f, 0.0f};
    // Motion of overlap-only bodies (Box2D keeps it for the others).
    b2Vec2 velocity{0.0f, 0.0f};
    float angle = 0.0f;
    float angularVelocity = 0.0f;  // radians per second
    uint32_t syncedVersion = 0;
    // The transform's rotationVersion() when lastRotation was taken.
    uint32_t rotationVersion = 0;
    // The FastCircles slot of the body's collider when that is its only one, an overlap circle
    // on the body's own transform (a ball); -1 otherwise.
    int circle = -1;
    bool overlapOnly = false;
    bool sleeping = false;
    bool poseDirty = false;  // moved by the body API or integration: write back to the transform
    // A MovePosition / MoveRotation for the next step.
    bool hasMoveTarget = false;
    bool hasRotationTarget = false;
    bool hasRigidbody = false;  // rigidbody != null
    bool pushed = false;        // force may be non-zero (false: it is +0, +0)

    Rigidbody2D* rigidbody = nullptr;  // null: the static body of one collider without a rigidbody
    ColliderList colliders;
    // The transform rotation last seen, and its planar angle (which may differ from `angle` by
    // whole turns).
    Quaternion lastRotation{0.0f, 0.0f, 0.0f, 0.0f};
    float lastRotationAngle = 0.0f;
    b2Vec2 force{0.0f, 0.0f};
    float torque = 0.0f;
    b2Vec2 moveTarget{0.0f, 0.0f};
    float rotationTarget = 0.0f;
    // Velocity a Box2D body had before a move target overrode it for one step.
    b2Vec2 savedVelocity{0.0f, 0.0f};
    float savedAngularVelocity = 0.0f;

    int listIndex = -1;  // slot in the world's body list
    bool warnedPose = false;
    bool moving = false;  // in the world's list of bodies with a move target
};

// As BodyState: what a step reads of every ball's collider fits the first cache line.
struct alignas(64) ColliderState {
    Transform* transform = nullptr;
    ShapeFrame frame;
    int fastIndex = -1;           // overlap-only circle slot
    std::vector<uint32_t> pairs;  // contact pairs this collider is in
    uint32_t layerBit = 1;
    bool trigger = false;

    Collider2D* collider = nullptr;
    GameObject* gameObject = nullptr;
    Ref<Collider2D> handle;      // to `collider`, for events delivered after it may be gone
    Ref<GameObject> bodyObject;  // the rigidbody's object while attached, when not `gameObject`
    uint32_t id = 0;             // unique, increasing: the world's deterministic order
    int listIndex = -1;          // slot in the world's collider list

    BodyState* body = nullptr;     // null until attached
    BodyState* ownBody = nullptr;  // set when `body` is this collider's own static body
    std::vector<b2Fixture*> fixtures;
    int offsetIndex = -1;  // slot in the list of colliders off their body's transform

    int layer = 0;
    uint32_t syncedVersion = 0;

    int pendingIndex = -1;      // slot in the world's pending list
    bool needsAttach = true;    // find the body again
    bool needsRebuild = false;  // shape parameters changed
    bool warnedShape = false;
    bool warnedLayer = false;
};

inline ColliderState* StateOf(b2Fixture* f) {
    return reinterpret_cast<ColliderState*>(f->GetUserData().pointer);
}

}  // namespace engine::detail
