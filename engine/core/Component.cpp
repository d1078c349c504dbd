/*
 * Answers a component's questions from its object and scene, and hands its sequences to the scene
 * with the component as owner.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

const std::string& Component::name() const {
    return m_gameObject->name();
}
const std::string& Component::tag() const {
    return m_gameObject->tag();
}
bool Component::CompareTag(std::string_view t) const {
    return m_gameObject->tag() == t;
}
Time& Component::time() const {
    return m_scene->time();
}
Random& Component::random() const {
    return m_scene->random();
}

// The pointer is null until the component is attached, so a call from its constructor gives false.
// Objects staged for a scene not yet switched in also count as inactive.
bool Component::isActiveAndEnabled() const {
    return m_gameObject && m_gameObject->activeInHierarchy() && enabled() &&
           !m_gameObject->m_staged;
}

SequenceHandle Component::StartSequence(Sequence sequence) {
    return scene().sequences().Start(*this, std::move(sequence));
}
void Component::StopSequence(SequenceHandle handle) {
    scene().sequences().Stop(handle);
}
void Component::StopAllSequences() {
    scene().sequences().StopAll(*this);
}
bool Component::IsSequenceRunning(SequenceHandle handle) const {
    return scene().sequences().IsRunning(handle);
}

void Behaviour::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    // Before waking, or once destruction is pending, only the flag changes and the scene isn't
    // told.
    if (!m_awoken || destroyPending()) return;
    if (enabled) {
        // Under an inactive object, enabling is just recorded.
        if (m_gameObject->activeInHierarchy()) scene().EnableComponent(*this);
    } else {
        scene().DisableComponent(*this);
    }
}

}  // namespace engine
