/*
 * Turns queued pointer samples into press, click, drag, hover and selection callbacks on UI
 * components. Each update drains the queue in order; a sample is raycast, updates the hover chain,
 * and then begins, moves or ends the press depending on the previous button state. The handlers
 * for a press are chosen when it begins and kept until it ends. Callbacks may destroy or disable
 * objects, so targets are held as Refs and checked again before each call. Text input goes to the
 * focused field of the selected object.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UISystem.h"

namespace engine::ui {

namespace {

// The first active, enabled component implementing I on `go` or its ancestors.
template <class I>
Component* FindHandler(GameObject* go) {
    // A disabled handler is passed over and the climb goes on, so an ancestor can receive the
    // event instead.
    for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
        for (auto& c : t->gameObject().components())
            if (dynamic_cast<I*>(c.get()) && c->isActiveAndEnabled()) return c.get();
    return nullptr;
}

template <class I>
I* Live(const Ref<Component>& ref) {
    // Handlers are remembered across samples and may have been destroyed or disabled since they
    // were found, so this check comes right before a call.
    Component* c = ref.get();
    return c && c->isActiveAndEnabled() ? dynamic_cast<I*>(c) : nullptr;
}

// Every component of `go` implementing I, held so handlers may destroy things as they run.
template <class I>
std::vector<Ref<Component>> HandlersOn(GameObject& go) {
    // Disabled components are included on purpose: hover and select callers filter them with Live,
    // while deselect must still reach them.
    std::vector<Ref<Component>> out;
    for (auto& c : go.components())
        if (dynamic_cast<I*>(c.get())) out.emplace_back(c.get());
    return out;
}

bool Contains(const std::vector<Ref<GameObject>>& list, const GameObject* go) {
    return std::any_of(list.begin(), list.end(), [&](const Ref<GameObject>& r) { return r == go; });
}

}  // namespace

EventSystem::EventSystem(Scene& scene) : SceneSystem(scene) {}

void EventSystem::QueuePointer(Vector2 screenPos, bool isDown) {
    m_queue.push_back({screenPos, isDown});
}

void EventSystem::OnBeginUpdate() {
    // Taking the queue first means samples queued by a handler wait for the next update instead of
    // growing the vector being walked.
    std::vector<Sample> samples = std::move(m_queue);
    m_queue.clear();
    for (const Sample& s : samples) ProcessPointer(s.position, s.down);
}

void EventSystem::ProcessPointer(Vector2 screenPos, bool isDown) {
    if (!std::isfinite(screenPos.x) || !std::isfinite(screenPos.y)) {
        Log::Warning("EventSystem: ignored a pointer sample at a non-finite position");
        return;
    }
    // The first sample, or the first after PointerExit, has no previous position and so reports no
    // movement.
    m_event.delta = m_hasPointer ? screenPos - m_event.position : Vector2{};
    m_event.position = screenPos;
    m_hasPointer = true;
    // Held as a Ref because hover handlers run before the press code and may destroy the object;
    // each later use reads it again.
    Ref<GameObject> hit = RaycastTop(screenPos);
    m_event.hit = hit.get();
    UpdateHover(hit.get());
    if (isDown && !m_down) {
        m_down = true;
        PressBegin(hit.get());
    } else if (isDown) {
        PressMove(hit.get());
    } else if (m_down) {
        m_down = false;
        PressEnd(hit.get());
    }
    m_event.hit = nullptr;
}

void EventSystem::PointerExit() {
    // Sends the exit callbacks but leaves a press in progress, which ends with a later sample that
    // is up.
    UpdateHover(nullptr);
    m_hasPointer = false;
}

void EventSystem::PressBegin(GameObject* hit) {
    m_event.pressPosition = m_event.position;
    m_event.dragging = false;
    m_eligibleForClick = true;
    // Remembered so that IsPointerOverGameObject stays true for the whole press, even when the
    // pointer slides off the UI.
    m_pressBeganOverUI = hit != nullptr;
    // A press outside the selection (a focused input field) takes the selection away.
    if (GameObject* sel = m_selected.get();
        sel && !(hit && hit->transform().IsChildOf(&sel->transform())))
        SetSelectedGameObject(nullptr);

    // The three may sit on different objects: for a button in a scrolling list, press and click
    // can resolve to the button and drag to the list.
    m_pressHandler = FindHandler<IPointerDownHandler>(hit);
    m_clickHandler = FindHandler<IPointerClickHandler>(hit);
    m_dragHandler = FindHandler<IDragHandler>(hit);
    if (auto* h = Live<IPointerDownHandler>(m_pressHandler)) h->OnPointerDown(m_event);
    if (auto* h = Live<IDragHandler>(m_dragHandler)) h->OnInitializePotentialDrag(m_event);
}

void EventSystem::PressMove(GameObject* /*hit*/) {
    IDragHandler* drag = Live<IDragHandler>(m_dragHandler);
    if (drag && !m_event.dragging) {
        const float moved = Vector2::Distance(m_event.position, m_event.pressPosition);
        // With a threshold of 10, a press at (100, 100) starts dragging at (106, 108), exactly 10
        // pixels away. Handlers that opt out start at the first movement.
        const bool begin = drag->usesDragThreshold() ? moved >= m_dragThreshold : moved > 0;
        if (begin) {
            m_event.dragging = true;
            // A list taking the drag cancels the press of the button under the finger.
            if (m_pressHandler.get() != m_dragHandler.get()) CancelPress();
            // Looked up again because the OnPointerUp sent by CancelPress may have disabled or
            // destroyed the drag handler.
            if (auto* h = Live<IDragHandler>(m_dragHandler)) h->OnBeginDrag(m_event);
        }
    }
    if (m_event.dragging && m_event.delta != Vector2{})
        if (auto* h = Live<IDragHandler>(m_dragHandler)) h->OnDrag(m_event);
}

void EventSystem::CancelPress() {
    if (auto* h = Live<IPointerUpHandler>(m_pressHandler)) h->OnPointerUp(m_event);
    // Forgetting the handler keeps PressEnd from sending a second OnPointerUp, and clearing
    // eligibility stops the release from clicking.
    m_pressHandler.reset();
    m_eligibleForClick = false;
}

void EventSystem::PressEnd(GameObject* hit) {
    if (auto* h = Live<IPointerUpHandler>(m_pressHandler)) h->OnPointerUp(m_event);
    // The release must resolve to the same click handler as the press. Sliding from a button's
    // label to its background still clicks, since both climb to the button.
    if (m_eligibleForClick && m_clickHandler &&
        FindHandler<IPointerClickHandler>(hit) == m_clickHandler.get())
        if (auto* h = Live<IPointerClickHandler>(m_clickHandler)) h->OnPointerClick(m_event);
    // Runs after up and click, with the dragging flag still set, so those handlers can tell that
    // the press was a drag.
    if (m_event.dragging)
        if (auto* h = Live<IDragHandler>(m_dragHandler)) h->OnEndDrag(m_event);
    m_event.dragging = false;
    m_eligibleForClick = false;
    m_pressHandler.reset();
    m_clickHandler.reset();
    m_dragHandler.reset();
}

void EventSystem::UpdateHover(GameObject* hit) {
    std::vector<Ref<GameObject>> chain;
    for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
        chain.emplace_back(&t->gameObject());
    const std::vector<Ref<GameObject>> old = std::move(m_hovered);
    // Stored before any callback, so a handler asking for the hovered object gets the new one.
    m_hovered = chain;
    // Objects in both chains hear nothing: moving between two buttons of one panel exits the first
    // and enters the second, but not the panel. Exits go from child to parent.
    for (const Ref<GameObject>& go : old) {
        if (!go || Contains(chain, go.get())) continue;
        for (const Ref<Component>& c : HandlersOn<IPointerExitHandler>(*go))
            if (auto* h = Live<IPointerExitHandler>(c)) h->OnPointerExit(m_event);
    }
    // Enters go from parent to child; objects destroyed by the exit handlers are skipped.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!*it || Contains(old, it->get())) continue;
        for (const Ref<Component>& c : HandlersOn<IPointerEnterHandler>(**it))
            if (auto* h = Live<IPointerEnterHandler>(c)) h->OnPointerEnter(m_event);
    }
}

bool EventSystem::IsPointerOverGameObject() {
    return m_hasPointer &&
           ((m_down && m_pressBeganOverUI) || RaycastTop(m_event.position) != nullptr);
}

bool EventSystem::IsPointerOverGameObject(Vector2 screenPos) {
    return RaycastTop(screenPos) != nullptr;
}

GameObject* EventSystem::RaycastTop(Vector2 screenPos) {
    return scene().GetSystem<UISystem>().RaycastTop(screenPos);
}

GameObject* EventSystem::hoveredGameObject() const {
    // The chain starts at the hit object and continues with its ancestors, so the front is the
    // topmost hit.
    return m_hovered.empty() ? nullptr : m_hovered.front().get();
}

GameObject* EventSystem::pressedGameObject() const {
    Component* c = m_pressHandler.get();
    return c ? &c->gameObject() : nullptr;
}

void EventSystem::SetDragThreshold(float pixels) {
    if (!(pixels >= 0) || !std::isfinite(pixels)) {
        Log::Warning(fmt::format("EventSystem: ignored drag threshold {}", pixels));
        return;
    }
    m_dragThreshold = pixels;
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
    if (m_selected.get() == go) return;
    const Ref<GameObject> old = m_selected;
    // Set before the callbacks, so an OnDeselect that asks for the same selection again returns
    // early instead of recursing.
    m_selected = go;
    // Deselect reaches a handler even while it is being disabled, so it can let go.
    if (old)
        for (const Ref<Component>& c : HandlersOn<ISelectHandler>(*old))
            if (auto* h = dynamic_cast<ISelectHandler*>(c.get())) h->OnDeselect();
    // OnDeselect may have selected something else or destroyed the new object; OnSelect is then
    // not sent.
    if (go && m_selected.get() == go)
        for (const Ref<Component>& c : HandlersOn<ISelectHandler>(*go))
            if (auto* h = Live<ISelectHandler>(c)) h->OnSelect();
}

InputField* EventSystem::focusedField() const {
    GameObject* sel = m_selected.get();
    InputField* field = sel ? sel->GetComponent<InputField>() : nullptr;
    // Being selected isn't enough: the field must also be focused and active, otherwise typed text
    // is dropped.
    return field && field->isFocused() && field->isActiveAndEnabled() ? field : nullptr;
}

bool EventSystem::wantsTextInput() const {
    return focusedField() != nullptr;
}

void EventSystem::OnTextInput(const std::string& utf8) {
    if (InputField* f = focusedField()) f->OnTextInput(utf8);
}

void EventSystem::OnBackspace() {
    if (InputField* f = focusedField()) f->OnBackspace();
}

void EventSystem::OnSubmit() {
    if (InputField* f = focusedField()) f->OnSubmit();
}

}  // namespace engine::ui
