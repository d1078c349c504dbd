#pragma once
// A named node of the scene: a Transform plus components. Created and destroyed through its Scene.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/ClassCheck.h"
#include "engine/core/Component.h"
#include "engine/core/TagId.h"
#include "engine/core/Transform.h"

namespace engine {

class GameObject final : public Object {
public:
    ~GameObject() override;

    const std::string& name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& tag() const { return m_tag; }
    void SetTag(std::string tag) {
        m_tag = std::move(tag);
        m_tagId = TagId(m_tag);
    }
    bool CompareTag(std::string_view tag) const { return m_tag == tag; }
    uint64_t tagId() const { return m_tagId; }
    int layer() const { return m_layer; }
    void SetLayer(int layer);

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    void SetActive(bool active);

    Transform& transform() const { return *m_transform; }
    Scene& scene() const { return *m_scene; }

    // Constructs the component in place. On an active object outside a build it is awoken
    // and enabled at once; otherwise when the build ends or the object becomes active.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component");
        static_assert(!std::is_same_v<T, Transform>, "every GameObject already has a Transform");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        Attach(std::move(owned), detail::OverriddenHooks<T>());
        return ref;
    }

    // The component as a T, or null. A failed dynamic_cast walks the whole class tree, and
    // most lookups fail on most components: a final T is decided by the exact type, any other
    // by what the component's class answered before (on this thread).
    template <class T>
    static T* As(Component* c) {
        if (!c) return nullptr;
        if constexpr (std::is_final_v<T>) {
            return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
        } else {
            thread_local detail::ClassCheck known;
            const std::type_info& type = typeid(*c);
            const detail::ClassCheck::Answer answer = known.Find(type);
            if (answer == detail::ClassCheck::Answer::IsNot) return nullptr;
            if constexpr (std::is_base_of_v<Component, T>)
                if (answer == detail::ClassCheck::Answer::Is) return static_cast<T*>(c);
            T* t = dynamic_cast<T*>(c);
            if (answer == detail::ClassCheck::Answer::Unknown) known.Settle(type, t != nullptr);
            return t;
        }
    }

    template <class T>
    T* GetComponent() const {
        for (auto& c : m_components)
            if (auto* t = As<T>(c.get()); t) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : m_components)
            if (auto* t = As<T>(c.get()); t) out.push_back(t);
        return out;
    }
    // Depth-first in hierarchy order, this object first. Inactive objects are skipped unless asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitHierarchy(includeInactive, [&](const GameObject& go) {
            found = go.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitHierarchy(includeInactive, [&](const GameObject& go) {
            for (auto& c : go.m_components)
                if (auto* t = As<T>(c.get()); t) out.push_back(t);
            return true;
        });
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = m_transform; t; t = t->parent())
            if (auto* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }
    // Hooks (kHook* bits) that some component added to this object overrides.
    uint8_t componentHooks() const { return m_componentHooks; }

    // Survives scene loads (roots only; a child is carried by its root).
    bool persistent() const { return m_persistent; }

private:
    friend class Scene;
    friend class Transform;
    friend class Component;
    GameObject(Scene& scene, std::string name);

    void Attach(std::unique_ptr<Component> component, uint8_t hooks);
    void RefreshActiveInHierarchy(bool parentActive);
    void CollectActivityChanges(bool parentActive, std::vector<Ref<GameObject>>& changed);
    // Calls fn(go) for this object and its descendants in hierarchy order until fn returns false.
    template <class Fn>
    bool VisitHierarchy(bool includeInactive, Fn&& fn) const {
        if (!includeInactive && !m_activeInHierarchy) return true;
        if (!fn(*this)) return false;
        for (Transform* child : m_transform->children())
            if (!child->gameObject().VisitHierarchy(includeInactive, fn)) return false;
        return true;
    }

    Scene* m_scene;
    std::string m_name;
    std::string m_tag = "Untagged";
    uint64_t m_tagId = TagId("Untagged");
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = true;
    bool m_persistent = false;
    bool m_staged = false;  // built for a scene that is not switched in yet
    bool m_doomed = false;  // in the tree DestroyNow is removing
    uint8_t m_componentHooks = 0;
    Transform* m_transform;
    std::vector<std::unique_ptr<Component>> m_components;
};

template <class T>
T* Component::GetComponent() const {
    return m_gameObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return m_gameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return m_gameObject->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return m_gameObject->GetComponentInParent<T>();
}

}  // namespace engine
