#pragma once
// Components are plain classes attached to a GameObject. The scene calls their lifecycle hooks:
// Awake when created (or when the object first becomes active), OnEnable/OnDisable, Start before
// the first Update, Update/FixedUpdate/LateUpdate every frame or physics step while active and
// enabled, OnDestroy, the application notices and the physics callbacks.
#include <cstdint>
#include <string>
#include <string_view>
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
    // Per-frame hooks and physics callbacks a component type overrides, learnt from its type
    // when it is added.
    static constexpr uint8_t kHookFixedUpdate = 1, kHookUpdate = 2, kHookLateUpdate = 4;
    static constexpr uint8_t kHookCollisionEnter = 8, kHookCollisionExit = 16,
                             kHookTriggerEnter = 32, kHookTriggerStay = 64, kHookTriggerExit = 128;
    static constexpr uint8_t kFrameHooks = kHookFixedUpdate | kHookUpdate | kHookLateUpdate;
    static constexpr uint8_t kAllHooks = 0xff;

    GameObject& gameObject() const { return *m_gameObject; }
    Transform& transform() const { return *m_transform; }
    Scene& scene() const { return *m_scene; }
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    // Plain components are always enabled; Behaviour adds the switch.
    virtual bool enabled() const { return true; }
    bool isActiveAndEnabled() const;
    bool awoken() const { return m_awoken; }
    // True when the component's class overrides that hook (kHook* bit); the others do nothing.
    bool overrides(uint8_t hook) const { return (m_hooks & hook) != 0; }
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
    Scene* m_scene = nullptr;
    Transform* m_transform = nullptr;  // the object's, kept here: hot paths skip a load
    uint8_t m_hooks = kAllHooks;       // kHook* bits of the hooks its type overrides
    bool m_awoken = false;
    bool m_started = false;
    bool m_enabledCalled = false;  // OnEnable delivered and not yet matched by OnDisable
    bool m_startQueued = false;
    int m_liveSlot = -1;               // index in the scene's list of awake components
    uint64_t m_wakeOrder = 0;          // when it woke: the order of the frame loop's calls
    int m_hookSlot[3] = {-1, -1, -1};  // where it is in the scene's list of each per-frame hook
};

namespace detail {
// The kHook* bits of the hooks T (or a base between it and Component) overrides. Where the
// answer is not plain (an overloaded, hidden or inaccessible hook) it counts as overridden: a
// needless call does no harm, a missed one would.
template <class T>
constexpr uint8_t OverriddenHooks() {
    using Frame = void (Component::*)();
    using Contact = void (Component::*)(const Collision2D&);
    using Trigger = void (Component::*)(Collider2D&);
    uint8_t hooks = 0;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::FixedUpdate), Frame>; })
        hooks |= Component::kHookFixedUpdate;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::Update), Frame>; })
        hooks |= Component::kHookUpdate;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::LateUpdate), Frame>; })
        hooks |= Component::kHookLateUpdate;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::OnCollisionEnter2D), Contact>; })
        hooks |= Component::kHookCollisionEnter;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::OnCollisionExit2D), Contact>; })
        hooks |= Component::kHookCollisionExit;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::OnTriggerEnter2D), Trigger>; })
        hooks |= Component::kHookTriggerEnter;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::OnTriggerStay2D), Trigger>; })
        hooks |= Component::kHookTriggerStay;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::OnTriggerExit2D), Trigger>; })
        hooks |= Component::kHookTriggerExit;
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
