/*
 * Owns the game objects and drives their components through waking, per-frame hooks and
 * destruction. A component passes through Awake, OnEnable and a start queue, and joins the hook
 * lists that Step walks only once it is started. Builds are bracketed, so objects made inside one
 * wake together when the outermost build ends. Callbacks may create, disable or destroy objects
 * during a walk, so lists are walked by index, removed entries become null, and compaction waits
 * until the walk is over. A CurrentScope keeps the scene current on its thread while callbacks
 * run.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine {

namespace {
// This thread's scenes, current by construction or by a scope, innermost last; the top is
// cached apart so Current() is one read.
thread_local std::vector<Scene*> t_currentStack;
thread_local Scene* t_current = nullptr;
// Atomic because scenes can be constructed on several threads, each with its own current stack,
// while ids are shared by the process.
std::atomic<uint64_t> g_nextSceneId{1};

void PushCurrent(Scene* scene) {
    t_currentStack.push_back(scene);
    t_current = scene;
}
// Drops the innermost entry of `scene` (it may already be gone if it was destroyed meanwhile).
void PopCurrent(Scene* scene) {
    auto it = std::find(t_currentStack.rbegin(), t_currentStack.rend(), scene);
    // A reverse iterator's base() points one past its element, so std::next is needed to erase the
    // entry that was found and not its neighbour.
    if (it != t_currentStack.rend()) t_currentStack.erase(std::next(it).base());
    t_current = t_currentStack.empty() ? nullptr : t_currentStack.back();
}
// Removes every entry of the scene, unlike PopCurrent, so that no pointer to a dying scene stays
// on this thread's stack.
void ForgetCurrent(Scene* scene) {
    std::erase(t_currentStack, scene);
    t_current = t_currentStack.empty() ? nullptr : t_currentStack.back();
}
}  // namespace

Scene* Scene::Current() {
    return t_current;
}

// Nested scopes of the scene already on top push nothing and leave m_pushed null, which tells the
// destructor to pop nothing.
Scene::CurrentScope::CurrentScope(Scene& scene) : m_pushed(t_current == &scene ? nullptr : &scene) {
    if (m_pushed) PushCurrent(m_pushed);
}
Scene::CurrentScope::~CurrentScope() {
    if (m_pushed) PopCurrent(m_pushed);
}

Scene::Scene(uint32_t seed)
    : m_id(g_nextSceneId.fetch_add(1, std::memory_order_relaxed)),
      m_random(seed),
      m_sequences(m_time) {
    // A new scene becomes current at once and stays on the stack until its destructor forgets it.
    PushCurrent(this);
}

Scene::~Scene() {
    CurrentScope current(*this);
    // Components get OnDisable/OnDestroy so they can unsubscribe from class-wide events.
    m_quitting = true;
    // Searched afresh each round, because callbacks run by DestroyNow may create, move or destroy
    // objects and would invalidate an iterator.
    while (!m_objects.empty()) {
        GameObject* root = nullptr;
        for (auto& go : m_objects)
            if (!go->m_transform->parent()) {
                root = go.get();
                break;
            }
        // With no parentless object left, take the first one, so that each round still destroys
        // something.
        if (!root) root = m_objects.front().get();
        DestroyNow(*root);
    }
    // Systems go after the objects because DestroyNow still calls OnComponentDestroyed on them.
    // The type table holds raw pointers into m_systems, so it is emptied first.
    m_systemTypes.clear();
    m_systems.clear();
    m_systemIndex.clear();
    // Also removes the entry pushed by the constructor. The scope above ends after this line, and
    // PopCurrent tolerates an entry that is gone.
    ForgetCurrent(this);
}

// ---------------------------------------------------------------- objects

GameObject& Scene::CreateGameObject(std::string name, Transform* parent) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject& go = *owned;
    // Marks content built for a coming scene, so that lookups and waking pass over it until
    // BuildSceneContent clears the mark.
    go.m_staged = m_staging;
    m_objects.push_back(std::move(owned));
    if (parent) {
        go.m_transform->m_parent = parent;
        parent->AddChild(go.m_transform);
        go.m_transform->MarkWorldDirty();
        // Taken from the parent directly; no waking is needed here, since the object has no
        // attached game components yet.
        go.m_activeInHierarchy = parent->gameObject().activeInHierarchy();
    }
    return go;
}

GameObject& Scene::Instantiate(const Prefab& prefab, Transform* parent) {
    BeginBuild();
    GameObject& go = CreateGameObject(prefab.name(), parent);
    prefab.Build(go);
    EndBuild();
    return go;
}

GameObject& Scene::Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation,
                               Transform* parent) {
    BeginBuild();
    GameObject& go = CreateGameObject(prefab.name(), parent);
    prefab.Build(go);
    // Placed before the build ends, so that Awake and OnEnable already see the final pose.
    go.transform().SetPositionAndRotation(position, rotation);
    EndBuild();
    return go;
}

// Closes one build level. Only the outermost close wakes objects: with depth 2 the first call
// leaves 1 and returns, and the second reaches 0 and walks the pending list. An object may be
// listed several times, once per attached component, which is harmless because m_awoken and
// m_enabledCalled stop repeats.
void Scene::EndBuild() {
    CurrentScope current(*this);
    if (m_buildDepth <= 0) return;
    if (--m_buildDepth > 0 || m_staging) return;
    // Objects woken here may build more; take the list as it grows.
    for (size_t i = 0; i < m_pendingAwake.size(); ++i) {
        Ref<GameObject> go = m_pendingAwake[i];
        // Checked now and not when queued, since the build or an earlier callback may have
        // deactivated or destroyed the object.
        if (go && go->activeInHierarchy() && !go->m_staged && !go->destroyPending()) Activate(*go);
    }
    m_pendingAwake.clear();
}

void Scene::Destroy(Object* object, float delaySeconds) {
    if (!object) return;
    // Written as a negation so that a NaN delay also counts as immediate. Only immediate requests
    // set m_destroyPending; a delayed object stays visible to lookups until its time comes.
    if (!(delaySeconds > 0.0f)) {
        if (object->m_destroyPending) return;
        object->m_destroyPending = true;
        delaySeconds = 0.0f;
    }
    // The liveness record is kept beside the pointer so that FlushDestroyQueue can tell whether
    // the object still exists without touching it.
    m_destroyQueue.push_back({object, object->m_liveness, m_time.timeAsDouble() + delaySeconds});
}

void Scene::DestroyImmediate(Object* object) {
    if (!object || !object->m_liveness->alive) return;
    if (auto* go = dynamic_cast<GameObject*>(object))
        DestroyNow(*go);
    else if (auto* c = dynamic_cast<Component*>(object))
        DestroyComponentNow(*c);
}

void Scene::DontDestroyOnLoad(GameObject& object) {
    if (object.transform().parent()) {
        Log::Warning("DontDestroyOnLoad only works for root GameObjects");
        return;
    }
    object.m_persistent = true;
}

std::vector<GameObject*> Scene::rootObjects() const {
    std::vector<GameObject*> out;
    for (auto& go : m_objects)
        if (!go->m_transform->parent() && !go->m_staged && !go->destroyPending())
            out.push_back(go.get());
    return out;
}

// Scans linearly and returns the first match in creation order; inactive, staged and dying objects
// are passed over.
GameObject* Scene::Find(const std::string& name) const {
    for (auto& go : m_objects)
        if (go->name() == name && go->activeInHierarchy() && !go->m_staged && !go->destroyPending())
            return go.get();
    return nullptr;
}

// ---------------------------------------------------------------- lifecycle

void Scene::OnComponentAttached(Component& c) {
    GameObject& go = c.gameObject();
    if (m_buildDepth > 0 || go.m_staged) {
        // Queues the whole object and not the component, so that EndBuild wakes its components
        // together in attachment order.
        m_pendingAwake.emplace_back(&go);
        return;
    }
    if (!go.activeInHierarchy()) return;  // woken when the object first becomes active
    // Awake may destroy the component, so the handle is tested before the component is touched
    // again.
    Ref<Component> alive(&c);
    AwakeComponent(c);
    if (alive && c.enabled() && go.activeInHierarchy() && !c.destroyPending()) EnableComponent(c);
}

void Scene::AwakeComponent(Component& c) {
    CurrentScope current(*this);
    if (c.m_awoken) return;
    // Set before the callback, so that waking the component again from inside Awake does nothing.
    c.m_awoken = true;
    // The slot lets destruction clear the m_live entry without a search, and must equal the index
    // that push_back fills. The wake order only grows and is the sort key of the hook lists.
    c.m_liveSlot = static_cast<int>(m_live.size());
    c.m_wakeOrder = m_wakeCount++;
    m_live.push_back(&c);
    c.Awake();
}

void Scene::EnableComponent(Component& c) {
    CurrentScope current(*this);
    if (c.m_enabledCalled || !c.m_awoken) return;
    c.m_enabledCalled = true;
    // A component enabled again rejoins its hooks here. One that has not started waits for
    // RunStarts, so that Update cannot come before Start.
    if (c.m_started) JoinHookLists(c);
    c.OnEnable();
    QueueStart(c);
}

void Scene::DisableComponent(Component& c) {
    CurrentScope current(*this);
    if (!c.m_enabledCalled) return;
    c.m_enabledCalled = false;
    // Hooks and sequences stop before OnDisable, so the callback runs with the component already
    // out of the frame loop.
    LeaveHookLists(c);
    m_sequences.StopAll(c);
    c.OnDisable();
}

void Scene::QueueStart(Component& c) {
    if (c.m_started || c.m_startQueued) return;
    c.m_startQueued = true;
    m_startQueue.push_back(&c);
}

// Indexes up to the live size, because a Start may queue further components, which then start in
// this same pass. Entries of destroyed components are null.
void Scene::RunStarts() {
    for (size_t i = 0; i < m_startQueue.size(); ++i) {
        Component* c = m_startQueue[i];
        if (!c) continue;
        c->m_startQueued = false;
        // Disabled since it was queued: skipped here, and queued again by the next EnableComponent
        // because m_startQueued is already cleared.
        if (c->m_started || !c->m_enabledCalled) continue;
        c->m_started = true;
        JoinHookLists(*c);
        c->Start();
    }
    m_startQueue.clear();
}

// Wakes and enables the components in order. Any callback may deactivate or destroy the object, so
// both are tested after each call and the rest are left alone.
void Scene::Activate(GameObject& go) {
    if (m_buildDepth > 0 || go.m_staged) {
        m_pendingAwake.emplace_back(&go);
        return;
    }
    Ref<GameObject> alive(&go);
    for (size_t i = 0; i < go.m_components.size(); ++i) {
        Component* c = go.m_components[i].get();
        if (c == go.m_transform || c->destroyPending()) continue;
        Ref<Component> calive(c);
        AwakeComponent(*c);
        if (!alive || !go.activeInHierarchy()) return;
        if (calive && c->enabled()) EnableComponent(*c);
        if (!alive || !go.activeInHierarchy()) return;
    }
}

void Scene::Deactivate(GameObject& go) {
    Ref<GameObject> alive(&go);
    for (size_t i = 0; alive && i < go.m_components.size(); ++i)
        DisableComponent(*go.m_components[i]);
}

template <class Fn>
void Scene::ForEachLive(Fn&& fn) {
    // The count is fixed up front, so components woken by a callback are not notified in this
    // walk. Those destroyed during it leave a null.
    const size_t n = m_live.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = m_live[i];
        if (c && c->m_started && c->m_enabledCalled) fn(*c);
    }
}

// ---------------------------------------------------------------- per-frame hook lists

namespace {
// A component's slot in a hook list: not in it, in `entries` (found by its wake order, so that
// tidying a list never has to touch the components), or at -2 - k in `joining`.
constexpr int kNotListed = -1;
// Cannot clash with a joining slot, since those are -2 or less.
constexpr int kListed = std::numeric_limits<int>::max();
}  // namespace

// Adds the component to each requested hook that it uses and is not in yet. Joiners of an idle
// hook go to `joining` and are merged by TidyHookList before that hook next runs.
void Scene::JoinHookLists(Component& c, unsigned hooks) {
    for (int h = 0; h < 3; ++h) {
        if (!(c.m_hooks & hooks & (1u << h)) || c.m_hookSlot[h] != kNotListed) continue;
        HookList& list = m_hookLists[h];
        const HookEntry entry{c.m_wakeOrder, &c};
        if (h != m_runningHook) {
            // The third joiner has k = 2 and gets slot -4; LeaveHookLists recovers the index as -2
            // - (-4) = 2.
            c.m_hookSlot[h] = -2 - static_cast<int>(list.joining.size());
            list.joining.push_back(entry);
            continue;
        }
        // Joining the hook that is running: in wake order, so it is called this pass only if a
        // walk over every component would still reach it.
        auto at = std::lower_bound(list.entries.begin(), list.entries.end(), entry.wakeOrder,
                                   [](const HookEntry& e, uint64_t w) { return e.wakeOrder < w; });
        // Keeps the cursor on the component now running. With wake orders 3, 5, 9 and the cursor
        // at 1, joining 4 inserts at 1 and moves the cursor to 2, still on 5, so 4 waits for the
        // next pass. Joining 7 inserts at 2, beyond the cursor, and is called in this pass.
        if (static_cast<size_t>(at - list.entries.begin()) <= m_hookCursor) ++m_hookCursor;
        list.entries.insert(at, entry);
        c.m_hookSlot[h] = kListed;
    }
}

// Empties entries instead of erasing them, since RunHook may be walking the list and the slots of
// other joiners are positions in `joining`.
void Scene::LeaveHookLists(Component& c, unsigned hooks) {
    for (int h = 0; h < 3; ++h) {
        const int slot = c.m_hookSlot[h];
        if (slot == kNotListed || !(hooks & (1u << h))) continue;
        c.m_hookSlot[h] = kNotListed;
        HookList& list = m_hookLists[h];
        if (slot != kListed) {
            list.joining[static_cast<size_t>(-2 - slot)].component = nullptr;
            continue;
        }
        auto& e = list.entries;
        // A component that left and came back during one pass has its old, empty entry too.
        for (auto it =
                 std::lower_bound(e.begin(), e.end(), c.m_wakeOrder,
                                  [](const HookEntry&x, uint64_t w) { return x.wakeOrder < w; });
             it != e.end() && it->wakeOrder == c.m_wakeOrder; ++it) {
            if (it->component == &c) {
                it->component = nullptr;
                list.holes = true;
                break;
            }
        }
    }
}

// Takes the component out of the Update list only; it stays enabled and keeps its other hooks and
// its sequences.
void Scene::PauseUpdate(Component& c) {
    LeaveHookLists(c, Component::kHookUpdate);
}

// Does nothing for a component that is not started and enabled; such a one joins the lists through
// RunStarts or EnableComponent.
void Scene::ResumeUpdate(Component& c) {
    if (c.m_started && c.m_enabledCalled) JoinHookLists(c, Component::kHookUpdate);
}

// Drops empty entries and merges the joiners in wake order. Must not run while this hook is being
// walked, as it shifts entries under the cursor.
void Scene::TidyHookList(int hook) {
    HookList& list = m_hookLists[hook];
    if (!list.holes && list.joining.empty()) return;
    auto& e = list.entries;
    if (list.holes) std::erase_if(e, [](const HookEntry& x) { return x.component == nullptr; });
    list.holes = false;
    if (list.joining.empty()) return;
    // Joiners that left again are null and must go before the loop below dereferences the rest.
    std::erase_if(list.joining, [](const HookEntry& x) { return x.component == nullptr; });
    auto byWake = [](const HookEntry& a, const HookEntry& b) { return a.wakeOrder < b.wakeOrder; };
    std::sort(list.joining.begin(), list.joining.end(), byWake);
    for (const HookEntry& j : list.joining) j.component->m_hookSlot[hook] = kListed;
    const size_t mid = e.size();
    e.insert(e.end(), list.joining.begin(), list.joining.end());
    list.joining.clear();
    // Joiners that all woke after the present entries are already in place once appended.
    // Otherwise, as with entries 1, 4 and joiners 2, 6, the first joiner 2 is below the last entry
    // 4 and a merge gives 1, 2, 4, 6.
    if (mid > 0 && mid < e.size() && e[mid].wakeOrder < e[mid - 1].wakeOrder)
        std::inplace_merge(e.begin(), e.begin() + static_cast<std::ptrdiff_t>(mid), e.end(),
                           byWake);
}

template <class Fn>
void Scene::RunHook(int hook, Fn&& fn) {
    TidyHookList(hook);
    HookList& list = m_hookLists[hook];
    m_runningHook = hook;
    // The cursor is a member so that JoinHookLists can shift it, and the size is read each time
    // because the list can grow during the pass.
    for (m_hookCursor = 0; m_hookCursor < list.entries.size(); ++m_hookCursor)
        if (Component* c = list.entries[m_hookCursor].component) fn(*c);
    m_runningHook = -1;
}

// Takes the component through OnDisable and OnDestroy, then unlinks it from each list that holds a
// raw pointer to it, and frees it last.
void Scene::DestroyComponentNow(Component& c) {
    CurrentScope current(*this);
    if (&c == c.m_gameObject->m_transform) {
        Log::Error("Destroying the Transform of a GameObject is not allowed");
        return;
    }
    DisableComponent(c);
    // A component that never woke gets no OnDestroy, so the two callbacks stay paired.
    if (c.m_awoken) c.OnDestroy();
    // Stopped again because OnDisable or OnDestroy may have started new sequences after
    // DisableComponent stopped the old ones.
    m_sequences.StopAll(c);
    for (auto& s : m_systems) s->OnComponentDestroyed(c);
    LeaveHookLists(c);
    if (c.m_liveSlot >= 0) {
        // Nulled and not erased, to keep other components' slots valid; Step closes the holes at
        // the end of the frame.
        m_live[static_cast<size_t>(c.m_liveSlot)] = nullptr;
        m_liveHoles = true;
    }
    if (c.m_startQueued)
        std::replace(m_startQueue.begin(), m_startQueue.end(), &c,
                     static_cast<Component*>(nullptr));
    auto& comps = c.m_gameObject->m_components;
    // Looked up only now, since the callbacks may have added or removed components. Erasing frees
    // the component, so nothing may use it afterwards.
    auto it = std::find_if(comps.begin(), comps.end(), [&](auto& p) { return p.get() == &c; });
    if (it != comps.end()) comps.erase(it);
}

void Scene::DestroyNow(GameObject& root) {
    CurrentScope current(*this);
    std::vector<GameObject*> tree;
    root.VisitHierarchy(true, [&](const GameObject& go) {
        tree.push_back(const_cast<GameObject*>(&go));
        return true;
    });
    // The whole tree is marked before any callback runs, so that Find, rootObjects and EndBuild
    // already pass over it.
    for (GameObject* go : tree) go->m_destroyPending = true;
    // OnDisable for everything first, then OnDestroy, both in hierarchy order.
    for (GameObject* go : tree)
        for (size_t i = 0; i < go->m_components.size(); ++i) DisableComponent(*go->m_components[i]);
    for (GameObject* go : tree) {
        for (size_t i = 0; i < go->m_components.size(); ++i) {
            Component& c = *go->m_components[i];
            if (&c == go->m_transform) continue;
            if (c.m_awoken) c.OnDestroy();
            m_sequences.StopAll(c);
        }
    }
    // Unlinking waits until all callbacks are done, so each OnDestroy can still reach the other
    // components of the tree.
    for (GameObject* go : tree) {
        for (auto& cp : go->m_components) {
            Component& c = *cp;
            for (auto& s : m_systems) s->OnComponentDestroyed(c);
            LeaveHookLists(c);
            if (c.m_liveSlot >= 0) {
                m_live[static_cast<size_t>(c.m_liveSlot)] = nullptr;
                m_liveHoles = true;
            }
            if (c.m_startQueued)
                std::replace(m_startQueue.begin(), m_startQueue.end(), &c,
                             static_cast<Component*>(nullptr));
        }
    }
    // Callbacks may have moved the subtree; cut it loose from whatever parent it has now.
    root.m_transform->DetachFromParent();
    // One pass with a mark: a game's teardown destroys a few dozen roots over thousands of
    // objects.
    for (GameObject* go : tree) go->m_doomed = true;
    // Frees the objects in a single pass and keeps the order of the rest, which Find and
    // rootObjects depend on.
    std::erase_if(m_objects, [](const std::unique_ptr<GameObject>& go) { return go->m_doomed; });
}

void Scene::FlushDestroyQueue() {
    if (m_destroyQueue.empty()) return;
    const double now = m_time.timeAsDouble();
    std::vector<PendingDestroy> due;
    std::erase_if(m_destroyQueue, [&](const PendingDestroy& p) {
        // The object was destroyed by other means and its pointer is dangling; only the liveness
        // record may be read.
        if (!p.life->alive) return true;
        if (p.atTime > now) return false;
        due.push_back(p);
        return true;
    });
    // Due entries were moved to a local list, because destroy callbacks may add to m_destroyQueue.
    // Those additions wait for the next flush.
    for (auto& p : due) {
        // Destroying an earlier entry may have taken this one along, as when a parent and its
        // child fall due together.
        if (!p.life->alive) continue;
        DestroyImmediate(p.object);
    }
}

// ---------------------------------------------------------------- frame loop

template <class Fn>
void Scene::ForEachSystem(Fn&& fn) {
    // A module created inside a hook (a callback's first GetSystem) waits for the next phase
    // instead of shifting this walk.
    SceneSystem* snapshot[32];
    std::vector<SceneSystem*> many;
    SceneSystem** list = snapshot;
    const size_t n = m_systems.size();
    if (n > 32) {
        many.resize(n);
        list = many.data();
    }
    // The pointers stay valid if m_systems grows, because each system is held by its own
    // unique_ptr.
    for (size_t i = 0; i < n; ++i) list[i] = m_systems[i].get();
    for (size_t i = 0; i < n; ++i) fn(*list[i]);
}

// Runs one frame: starts, fixed steps, Update, sequences, LateUpdate, rendering, then deferred
// destruction and scene switching. Destruction comes last, so an object destroyed in Update still
// gets that frame's LateUpdate and OnRender.
void Scene::Step(float unscaledDeltaSeconds) {
    CurrentScope current(*this);
    m_time.BeginFrame(unscaledDeltaSeconds);
    RunStarts();

    int steps = 0;
    // The small tolerance keeps rounding error from putting off a step that is due. One frame may
    // run no fixed step or several.
    while (m_time.m_fixedAccumulator + 1e-9 >= static_cast<double>(m_time.m_fixedDeltaTime)) {
        const double fdt = m_time.m_fixedDeltaTime;
        if (steps >= m_time.m_maxFixedSteps) {
            // At the step limit the whole steps still owed are dropped and only the remainder is
            // kept. With a step of 0.02 and 0.05 left, about 0.01 remains, so a slow frame does
            // not burden the following ones.
            m_time.m_fixedAccumulator = std::fmod(m_time.m_fixedAccumulator, fdt);
            break;
        }
        m_time.m_fixedAccumulator -= fdt;
        m_time.m_fixedTime += fdt;
        m_time.m_inFixedStep = true;
        RunHook(0, [](Component& c) { c.FixedUpdate(); });
        ForEachSystem([fdt](SceneSystem& s) { s.OnFixedStep(static_cast<float>(fdt)); });
        m_time.m_inFixedStep = false;
        ++steps;
    }
    // How far time has moved toward the next fixed step, from 0 to 1: 0.005 left of a 0.02 step
    // gives 0.25.
    m_time.m_fixedStepFraction = static_cast<float>(
        std::clamp(m_time.m_fixedAccumulator / m_time.m_fixedDeltaTime, 0.0, 1.0));

    ForEachSystem([](SceneSystem& s) { s.OnBeginUpdate(); });
    // Run again for components enabled during the fixed steps or OnBeginUpdate, so they start
    // before this frame's Update and take part in it.
    RunStarts();
    RunHook(1, [](Component& c) { c.Update(); });
    m_sequences.Tick();
    ForEachSystem([this](SceneSystem& s) {
        s.OnAfterUpdate(m_time.m_deltaTime, m_time.m_unscaledDeltaTime);
    });
    RunHook(2, [](Component& c) { c.LateUpdate(); });
    ForEachSystem([](SceneSystem& s) { s.OnRender(); });

    FlushDestroyQueue();
    // Switched after the hooks and the destroy queue, so no component is in the middle of a hook
    // when its scene is torn down.
    if (m_pendingSceneIndex >= 0) SwitchToPending();

    // Closes the gaps and renumbers the slots: in A, null, B, the slot of B goes from 2 to 1. Done
    // here because the walks over m_live rely on its positions.
    if (m_liveHoles) {
        size_t kept = 0;
        for (size_t i = 0; i < m_live.size(); ++i) {
            if (!m_live[i]) continue;
            m_live[kept] = m_live[i];
            m_live[kept]->m_liveSlot = static_cast<int>(kept);
            ++kept;
        }
        m_live.resize(kept);
        m_liveHoles = false;
    }
}

void Scene::StepFrames(int frames, float unscaledDeltaSeconds) {
    for (int i = 0; i < frames; ++i) Step(unscaledDeltaSeconds);
}

void Scene::StepSeconds(float seconds, float unscaledDeltaSeconds) {
    // Rounds up to whole frames: 1 second at 0.3 gives 3.33 and so 4 frames. The small subtraction
    // keeps a quotient just above a whole number from adding a frame.
    const int frames = static_cast<int>(std::ceil(seconds / unscaledDeltaSeconds - 1e-4f));
    StepFrames(frames, unscaledDeltaSeconds);
}

// ---------------------------------------------------------------- notices

void Scene::NotifyFocus(bool hasFocus) {
    CurrentScope current(*this);
    ForEachLive([&](Component& c) { c.OnApplicationFocus(hasFocus); });
}

void Scene::NotifyPause(bool paused) {
    CurrentScope current(*this);
    ForEachLive([&](Component& c) { c.OnApplicationPause(paused); });
}

void Scene::NotifyQuit() {
    CurrentScope current(*this);
    // Quitting is announced once; later calls do nothing.
    if (m_quitting) return;
    m_quitting = true;
    applicationQuitting.Invoke();
    // Unlike ForEachLive, this also reaches components that are disabled or not started, as long
    // as they have woken and their object is active.
    const size_t n = m_live.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = m_live[i]; c && c->gameObject().activeInHierarchy())
            c->OnApplicationQuit();
}

// ---------------------------------------------------------------- modules

void Scene::AddSystem(std::unique_ptr<SceneSystem> system) {
    // upper_bound places a system after those of equal order, so ties run in the order they were
    // added.
    const int order = system->executionOrder();
    auto at = std::upper_bound(
        m_systems.begin(), m_systems.end(), order,
        [](int o, const std::unique_ptr<SceneSystem>& s) { return o < s->executionOrder(); });
    m_systems.insert(at, std::move(system));
    // An insertion shifts the positions of later systems, so both lookup tables are rebuilt from
    // scratch.
    m_systemIndex.clear();
    m_systemTypes.clear();
    for (size_t i = 0; i < m_systems.size(); ++i) {
        SceneSystem& s = *m_systems[i];
        m_systemIndex.emplace(typeid(s), i);
        m_systemTypes.emplace_back(&typeid(s), &s);
    }
}

// ---------------------------------------------------------------- scenes

void Scene::RegisterScene(int buildIndex, std::string name, SceneBuilder builder) {
    m_sceneRegistry[buildIndex] = SceneEntry{std::move(name), std::move(builder)};
}

const std::string& Scene::activeSceneName() const {
    // Static so that the returned reference stays valid when the active index has no entry.
    static const std::string none;
    auto it = m_sceneRegistry.find(m_activeSceneIndex);
    return it == m_sceneRegistry.end() ? none : it->second.name;
}

void Scene::AddStartupHook(std::function<void()> hook) {
    // After the first scene load the hook runs at once instead of being stored.
    if (m_startupDone) {
        hook();
        return;
    }
    m_startupHooks.push_back(std::move(hook));
}

void Scene::LoadScene(int buildIndex) {
    CurrentScope current(*this);
    if (!m_sceneRegistry.count(buildIndex)) {
        Log::Error(fmt::format("Scene with build index {} is not registered", buildIndex));
        return;
    }
    BuildSceneContent(buildIndex);
}

// Only records the request; Step does the switch at the end of a frame. If several come before
// that, the last index is built and all their operations complete together. An unregistered index
// returns null.
std::shared_ptr<AsyncOperation> Scene::LoadSceneAsync(int buildIndex) {
    if (!m_sceneRegistry.count(buildIndex)) {
        Log::Error(fmt::format("Scene with build index {} is not registered", buildIndex));
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    m_pendingSceneIndex = buildIndex;
    m_pendingOps.push_back(op);
    return op;
}

void Scene::SwitchToPending() {
    // The request is taken out before building, so a load asked for by the new scene's callbacks
    // is kept for a later frame.
    const int index = std::exchange(m_pendingSceneIndex, -1);
    auto ops = std::move(m_pendingOps);
    m_pendingOps.clear();
    BuildSceneContent(index);
    for (auto& op : ops) op->m_done = true;
}

void Scene::BuildSceneContent(int buildIndex) {
    const SceneEntry& entry = m_sceneRegistry.at(buildIndex);
    // Build the new content aside, then drop the old scene and wake the new one.
    ++m_buildDepth;
    // Staging marks new objects so that the sweep below can tell them from the old scene. The
    // raised build depth holds back their Awake until the old scene is gone.
    m_staging = true;
    if (entry.builder) entry.builder(*this);
    m_staging = false;

    std::vector<GameObject*> old;
    for (auto& go : m_objects)
        if (!go->m_transform->parent() && !go->m_staged && !go->m_persistent)
            old.push_back(go.get());
    // Held as handles because the callbacks of one root may destroy another before its turn.
    std::vector<Ref<GameObject>> oldRefs(old.begin(), old.end());
    for (auto& r : oldRefs)
        if (r) DestroyNow(*r);
    // Must come before EndBuild, which does not wake objects that are still staged.
    for (auto& go : m_objects) go->m_staged = false;

    m_activeSceneIndex = buildIndex;
    ++m_sceneLoadCount;
    EndBuild();
    sceneLoaded.Invoke(buildIndex);
    if (!m_startupDone) {
        // Set before the hooks run, so that a hook added by another hook runs immediately and is
        // not left in the list.
        m_startupDone = true;
        auto hooks = std::move(m_startupHooks);
        m_startupHooks.clear();
        for (auto& h : hooks) h();
    }
}

}  // namespace engine
