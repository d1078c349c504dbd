#include "engine/core/GameObject.h"

#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name) : m_scene(&scene), m_name(std::move(name)) {
    auto t = std::unique_ptr<Transform>(new Transform());
    t->m_gameObject = this;
    t->m_scene = &scene;
    t->m_transform = t.get();
    t->m_hooks = 0;
    t->m_awoken = true;  // the transform has no lifecycle of its own
    m_transform = t.get();
    // Most objects get a few components: one allocation instead of growing 1, 2, 4.
    m_components.reserve(4);
    m_components.push_back(std::move(t));
}

GameObject::~GameObject() = default;

void GameObject::Attach(std::unique_ptr<Component> component, uint8_t hooks) {
    Component& c = *component;
    c.m_gameObject = this;
    c.m_scene = m_scene;
    c.m_transform = m_transform;
    c.m_hooks = hooks;
    m_componentHooks |= hooks;
    m_components.push_back(std::move(component));
    m_scene->OnComponentAttached(c);
}

void GameObject::SetLayer(int layer) {
    if (layer == m_layer) return;
    m_layer = layer;
    ++m_scene->m_layerChanges;
}

void GameObject::SetActive(bool active) {
    if (m_activeSelf == active) return;
    m_activeSelf = active;
    Transform* p = m_transform->parent();
    RefreshActiveInHierarchy(p ? p->gameObject().activeInHierarchy() : true);
}

void GameObject::RefreshActiveInHierarchy(bool parentActive) {
    // A leaf (a pooled effect, most often) changes alone: no list to build.
    if (m_transform->children().empty()) {
        const bool now = parentActive && m_activeSelf;
        if (now == m_activeInHierarchy) return;
        m_activeInHierarchy = now;
        if (now)
            m_scene->Activate(*this);
        else
            m_scene->Deactivate(*this);
        return;
    }
    // Flip the flags of the whole subtree first, so callbacks see a consistent hierarchy.
    std::vector<Ref<GameObject>> changed;
    changed.reserve(8);
    CollectActivityChanges(parentActive, changed);
    for (auto& go : changed) {
        if (!go) continue;
        if (go->m_activeInHierarchy)
            m_scene->Activate(*go);
        else
            m_scene->Deactivate(*go);
    }
}

void GameObject::CollectActivityChanges(bool parentActive, std::vector<Ref<GameObject>>& changed) {
    const bool now = parentActive && m_activeSelf;
    if (now == m_activeInHierarchy) return;
    m_activeInHierarchy = now;
    changed.emplace_back(this);
    for (Transform* c : m_transform->children())
        c->gameObject().CollectActivityChanges(now, changed);
}

}  // namespace engine
