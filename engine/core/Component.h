#pragma once
// Components are plain classes attached to a GameObject. The scene calls their lifecycle hooks:
// Awake when created (or when the object first becomes active), OnEnable/OnDisable, Start before
// the first Update, Update/FixedUpdate/LateUpdate every frame or physics step while active and
// enabled, OnDestroy, the application notices and the physics callbacks.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace engine {

class GameObject;
class Transform;
class Scene;
class Time;
class Random;
struct Collision2D;
class Collider2D;

class Component : public Object {
public:
    // Per-frame hooks a component type overrides, learnt from its type when it is added.
    static constexpr uint8_t kHookFixedUpdate = 1, kHookUpdate = 2, kHookLateUpdate = 4;
    static constexpr uint8_t kAllHooks = kHookFixedUpdate | kHookUpdate | kHookLateUpdate;

    GameObject& gameObject() const { return *m_gameObject; }
    Transform& transform() const;
    Scene& scene() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& tag) const;

    // Plain components are always enabled; Behaviour adds the switch.
    virtual bool enabled() const { return true; }
    bool isActiveAndEnabled() const;
    bool awoken() const { return m_awoken; }
    bool started() const { return m_started; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Sequences owned by this component; they stop when it is disabled or destroyed.
    SequenceHandle StartSequence(Sequence sequence);
    void StopSequence(SequenceHandle handle);
    void StopAllSequences();
    bool IsSequenceRunning(SequenceHandle handle) const;

protected:
    Component() = default;

    Time& time() const;
    Random& random() const;

public:
    // Lifecycle hooks, called by the scene. Public so tests and composed objects can forward.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The frame loop visits only the per-frame hooks a component's type overrides (most of a
    // ball's do nothing); the base ones are empty, so an override may forward to them.
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    // Physics callbacks. The collision data is transient: copy what you need.
    virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
    virtual void OnCollisionExit2D(const Collision2D& /*collision*/) {}
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerStay2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}

private:
    friend class GameObject;
    friend class Scene;
    friend class Behaviour;

    GameObject* m_gameObject = nullptr;
    bool m_awoken = false;
    bool m_started = false;
    bool m_enabledCalled = false;  // OnEnable delivered and not yet matched by OnDisable
    bool m_startQueued = false;
    int m_liveSlot = -1;           // index in the scene's list of awake components
    uint8_t m_hooks = kAllHooks;   // kHook* bits of the per-frame hooks its type overrides
};

namespace detail {
// The kHook* bits of the per-frame hooks T (or a base between it and Component) overrides.
template <class T>
constexpr uint8_t OverriddenHooks() {
    using BaseHook = void (Component::*)();
    uint8_t hooks = 0;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), BaseHook>)
        hooks |= Component::kHookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::Update), BaseHook>) hooks |= Component::kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), BaseHook>)
        hooks |= Component::kHookLateUpdate;
    return hooks;
}
}  // namespace detail

// A component that can be switched on and off.
class Behaviour : public Component {
public:
    bool enabled() const override { return m_enabled; }
    void SetEnabled(bool enabled);

private:
    bool m_enabled = true;
};

}  // namespace engine
