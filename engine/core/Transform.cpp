/*
 * Caches each transform's world pose and rebuilds it on demand from the local pose and the
 * parent's. A setter writes local values, then marks this transform and everything below it dirty
 * and bumps their versions; nothing is computed until a read reaches UpdateWorld, which refreshes
 * the ancestors first. A dirty transform therefore has only dirty ones beneath it. World-space
 * setters run the same formula backwards to find local values. Hierarchy edits keep the parent
 * pointer, the parent's child list and its m_hasChildren flag in step.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <bit>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

// Children take the full mark even after a plain move, so their rotation versions rise too. The
// calls recurse down the whole subtree, whether or not a child was already dirty.
void Transform::MarkChildrenDirty() {
    for (Transform* c : m_children) c->MarkWorldDirty();
}

namespace {
using F32x4 = float __attribute__((vector_size(16)));
using I32x4 = int32_t __attribute__((vector_size(16)));

// Bit k: lane k of the comparison result is set.
int LaneMask(I32x4 m) {
#if defined(__SSE2__)
    return _mm_movemask_ps(std::bit_cast<__m128>(m));
#else
    // A true lane is -1, all bits set, so each mask picks out that lane's own bit: {-1, 0, -1, 0}
    // gives 1 | 4 = 5.
    return (m[0] & 1) | (m[1] & 2) | (m[2] & 4) | (m[3] & 8);
#endif
}
// Adding a zero leaves a float's bits unless it is -0 (-0 + +0 is +0); a zero times an infinity
// or a NaN is NaN. Every other value passes a turn by no angle bit for bit.
bool Plain(F32x4 v) {
    // Compared as integers because a float comparison takes -0 and +0 as equal. An exponent field
    // of all ones means infinity or NaN.
    const I32x4 b = std::bit_cast<I32x4>(v);
    const int32_t exponent = 0x7f800000;
    return LaneMask((b == std::numeric_limits<int32_t>::min()) | ((b & exponent) == exponent)) == 0;
}
// The fourth lane is +0, which Plain accepts, so only x, y and z decide the result.
F32x4 Lanes(Vector3 v) {
    return F32x4{v.x, v.y, v.z, 0.0f};
}
F32x4 Lanes(Quaternion q) {
    return F32x4{q.x, q.y, q.z, q.w};
}
// Turns by no angle (x, y, z zero of either sign, w one): the products by its zeros are zeros,
// the one by w the factor itself.
bool TurnsNothing(Quaternion q) {
    // The mask drops the sign of x, y and z but keeps every bit of w, so w = -1 does not match and
    // takes the full product.
    const I32x4 b = std::bit_cast<I32x4>(Lanes(q));
    return LaneMask((b & I32x4{0x7fffffff, 0x7fffffff, 0x7fffffff, -1}) ==
                    I32x4{0, 0, 0, 0x3f800000}) == 0xf;
}
}  // namespace

void Transform::UpdateWorld() const {
    if (!m_worldDirty) return;
    if (m_parent) {
        // The parent's cached fields are read directly below, so they must be fresh first. The
        // recursion stops at the first clean ancestor.
        m_parent->UpdateWorld();
        const Quaternion& turn = m_parent->m_worldRotation;
        const bool still = TurnsNothing(turn);
        // Under an unturned parent (the ball holder) the products give their second factor
        // unchanged when it is plain: skip them, the bits are the same.
        m_worldRotation =
            still && Plain(Lanes(m_localRotation)) ? m_localRotation : turn * m_localRotation;
        m_worldScale = Vector3::Scale(m_parent->m_worldScale, m_localScale);
        // Scaled by the parent, then turned, then moved: local (1, 0, 0) under an unturned parent
        // at (10, 0, 0) with scale 2 lands at (12, 0, 0).
        const Vector3 scaled = Vector3::Scale(m_parent->m_worldScale, m_localPosition);
        m_worldPosition =
            m_parent->m_worldPosition + (still && Plain(Lanes(scaled)) ? scaled : turn * scaled);
    } else {
        m_worldRotation = m_localRotation;
        m_worldScale = m_localScale;
        m_worldPosition = m_localPosition;
    }
    m_worldDirty = false;
}

void Transform::SetLocalPosition(Vector3 p) {
    m_localPosition = p;
    MarkMoved();
}
void Transform::SetLocalRotation(Quaternion q) {
    // Kept at unit length so that repeated turns do not let rounding errors build up.
    m_localRotation = q.normalized();
    MarkWorldDirty();
}
void Transform::SetLocalScale(Vector3 s) {
    m_localScale = s;
    MarkWorldDirty();
}

namespace {
// An axis with zero scale gives 0 instead of infinity or NaN: (4, 6, 5) by (2, 2, 0) is (2, 3, 0).
Vector3 SafeDivide(Vector3 v, Vector3 s) {
    auto d = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    return {d(v.x, s.x), d(v.y, s.y), d(v.z, s.z)};
}
}  // namespace

// Needs a parent; SetPosition handles roots itself. Undoes UpdateWorld's steps in reverse:
// subtract the parent's position, turn back, divide by its scale. World (12, 0, 0) under a parent
// at (10, 0, 0) with scale 2 becomes local (1, 0, 0).
void Transform::SetPositionUnderParent(Vector3 p) {
    m_parent->UpdateWorld();
    const Vector3 offset = p - m_parent->m_worldPosition;
    const Vector3 scale = m_parent->m_worldScale;
    // Unturned and unscaled: the offset itself, bit for bit, when it is plain.
    if (TurnsNothing(m_parent->m_worldRotation) && scale.x == 1.0f && scale.y == 1.0f &&
        scale.z == 1.0f && Plain(Lanes(offset))) {
        m_localPosition = offset;
    } else {
        const Vector3 rel = Quaternion::Inverse(m_parent->m_worldRotation) * offset;
        m_localPosition = SafeDivide(rel, scale);
    }
    MarkMoved();
}

void Transform::SetRotation(Quaternion q) {
    q = q.normalized();
    // World rotation is parent times local, so the local one is the parent's inverse times the
    // wanted world rotation.
    m_localRotation = m_parent ? (Quaternion::Inverse(m_parent->rotation()) * q).normalized() : q;
    MarkWorldDirty();
}

// The two calls mark separately, so the world version rises by two.
void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
}

// A turn multiplied on the left acts about world axes, one on the right about the transform's own.
void Transform::Rotate(Vector3 eulerDeg, bool worldSpace) {
    Quaternion r = Quaternion::Euler(eulerDeg);
    if (worldSpace)
        SetRotation(r * rotation());
    else
        SetLocalRotation(m_localRotation * r);
}

// A local delta is turned but not scaled, so its length stays in world units.
void Transform::Translate(Vector3 delta, bool worldSpace) {
    SetPosition(position() + (worldSpace ? delta : rotation() * delta));
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    // Needed for roots as well: position() answers from their local pose and leaves the world
    // cache stale.
    UpdateWorld();
    return m_worldPosition + m_worldRotation * Vector3::Scale(m_worldScale, local);
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    UpdateWorld();
    return SafeDivide(Quaternion::Inverse(m_worldRotation) * (world - m_worldPosition),
                      m_worldScale);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        Log::Error("Transform child out of bounds");
        return nullptr;
    }
    return m_children[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (!m_parent) return 0;
    auto& sib = m_parent->m_children;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

// Updates only the list and its flag; SetParent sets the child's m_parent itself.
void Transform::AddChild(Transform* child) {
    m_children.push_back(child);
    m_hasChildren = true;
}

void Transform::SetSiblingIndex(int index) {
    if (!m_parent) return;
    auto& sib = m_parent->m_children;
    sib.erase(std::find(sib.begin(), sib.end(), this));
    // Clamped after the erase, when size() is the last valid slot: with four siblings, index 4
    // becomes 3, the end of the remaining three.
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (m_parent) SetSiblingIndex(m_parent->childCount());
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->m_parent) t = t->m_parent;
    return t;
}

// The walk starts at this transform, so it counts as its own child; SetParent relies on that to
// refuse parenting to itself.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == other) return true;
    return false;
}

// Looks at direct children only and returns the first match in sibling order.
Transform* Transform::Find(const std::string& childName) const {
    for (Transform* c : m_children)
        if (c->gameObject().name() == childName) return c;
    return nullptr;
}

void Transform::DetachFromParent() {
    if (!m_parent) return;
    auto& sib = m_parent->m_children;
    // From the back: a pooled copy leaves its holder soon after it was put back there last.
    const auto at = std::find(sib.rbegin(), sib.rend(), this);
    // A reverse iterator's base() lies one element further on, so stepping once first makes it
    // point at the found child.
    if (at != sib.rend()) sib.erase(std::next(at).base());
    m_parent->m_hasChildren = !sib.empty();
    m_parent = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == m_parent) return;
    if (newParent && newParent->IsChildOf(this)) {
        Log::Error("Cannot parent a transform under its own child");
        return;
    }
    // Read before detaching, while the old parent still takes part in the world pose.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    DetachFromParent();
    m_parent = newParent;
    if (newParent) newParent->AddChild(this);
    if (worldPositionStays) {
        if (newParent) {
            m_localScale = SafeDivide(ws, newParent->lossyScale());
        } else {
            m_localScale = ws;
        }
        MarkWorldDirty();
        SetRotation(wr);
        SetPosition(wp);
    } else {
        // The local values stay, but under another parent they give another world pose.
        MarkWorldDirty();
    }
    GameObject& go = gameObject();
    // Without a parent nothing above can switch the object off, so a root gets true.
    go.RefreshActiveInHierarchy(newParent ? newParent->gameObject().activeInHierarchy() : true);
}

}  // namespace engine
