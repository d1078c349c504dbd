#pragma once
// Position, rotation and scale of a GameObject, and its place in the hierarchy.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Transform final : public Component {
public:
    Vector3 localPosition() const { return m_localPosition; }
    void SetLocalPosition(Vector3 p);
    Quaternion localRotation() const { return m_localRotation; }
    void SetLocalRotation(Quaternion q);
    Vector3 localScale() const { return m_localScale; }
    void SetLocalScale(Vector3 s);
    Vector3 localEulerAngles() const { return m_localRotation.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 deg) { SetLocalRotation(Quaternion::Euler(deg)); }

    // Inline: physics reads these for every ball every step. A root's world pose is its local
    // one, read from the same cache line as the rest of what a move touches.
    Vector3 position() const {
        if (!m_parent) return m_localPosition;
        if (m_worldDirty) UpdateWorld();
        return m_worldPosition;
    }
    void SetPosition(Vector3 p) {
        if (m_parent) {
            SetPositionUnderParent(p);
            return;
        }
        m_localPosition = p;
        MarkMoved();
    }
    Quaternion rotation() const {
        if (!m_parent) return m_localRotation;
        if (m_worldDirty) UpdateWorld();
        return m_worldRotation;
    }
    void SetRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 deg) { SetRotation(Quaternion::Euler(deg)); }
    // Product of the scales up the hierarchy (exact without rotated, non-uniform parents).
    Vector3 lossyScale() const {
        if (!m_parent) return m_localScale;
        if (m_worldDirty) UpdateWorld();
        return m_worldScale;
    }
    void SetPositionAndRotation(Vector3 p, Quaternion q);

    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 forward() const { return rotation() * Vector3::forward(); }
    void SetUp(Vector3 dir) { SetRotation(Quaternion::FromToRotation(Vector3::up(), dir)); }

    // Rotates by Euler degrees, about local axes by default (the order Z, X, Y).
    void Rotate(Vector3 eulerDeg, bool worldSpace = false);
    void Translate(Vector3 delta, bool worldSpace = false);
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }

    Transform* parent() const { return m_parent; }
    // Keeps the world pose by default, as moving an object in the editor's hierarchy does.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(m_children.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return m_children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    Transform* root();
    bool IsChildOf(const Transform* other) const;
    Transform* Find(const std::string& childName) const;

    // Bumped whenever this transform's world pose may have changed (its own or an ancestor's
    // move). Systems that mirror transforms (physics) compare it to skip unchanged objects.
    uint32_t worldVersion() const { return m_worldVersion; }
    // Bumped with worldVersion() whenever the world rotation may have changed; a move alone
    // leaves it, so a mirror can skip comparing rotations.
    uint32_t rotationVersion() const { return m_rotationVersion; }

private:
    friend class GameObject;
    friend class Scene;
    // The world pose may have changed, rotation included.
    void MarkWorldDirty() {
        ++m_rotationVersion;
        MarkMoved();
    }
    // Only the position or the scale changed here; children may turn about this one.
    void MarkMoved() {
        m_worldDirty = true;
        ++m_worldVersion;
        if (m_hasChildren) MarkChildrenDirty();
    }
    void MarkChildrenDirty();
    void SetPositionUnderParent(Vector3 p);
    void UpdateWorld() const;
    void AddChild(Transform* child);
    void DetachFromParent();

    // What a root's move and the physics sync read or write comes together (58 bytes, after
    // the world cache), so a ball's transform costs the step as few cache lines as it can.
    mutable Vector3 m_worldPosition;
    mutable Quaternion m_worldRotation;
    mutable Vector3 m_worldScale = Vector3::one();

    Transform* m_parent = nullptr;
    Vector3 m_localPosition;
    Quaternion m_localRotation;
    Vector3 m_localScale = Vector3::one();
    uint32_t m_worldVersion = 1;
    uint32_t m_rotationVersion = 1;
    mutable bool m_worldDirty = true;
    bool m_hasChildren = false;  // !m_children.empty(), without reading the vector

    std::vector<Transform*> m_children;
};

}  // namespace engine
