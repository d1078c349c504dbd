#pragma once
// The scene: owns every GameObject, runs the frame loop, and holds the engine services of one
// game (time, random source, sequences, modules such as physics and tweens). Content is built by
// scene functions registered under build indices and switched in at frame boundaries.
//
// Frame order: Start of newly enabled components; fixed steps (FixedUpdate, then each module's
// fixed step: physics and its callbacks) as many as the scaled time asks, bounded; input; Update;
// sequences; tweens; LateUpdate; render; deferred destruction; a pending scene switch.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/core/SceneSingletons.h"
#include "engine/core/SceneSystem.h"
#include "engine/core/SequenceRunner.h"
#include "engine/core/Time.h"

namespace engine {

// Progress of an asynchronous scene load; poll isDone once per frame.
class AsyncOperation {
public:
    bool isDone() const { return m_done; }
    float progress() const { return m_done ? 1.0f : 0.0f; }

private:
    friend class Scene;
    bool m_done = false;
};

class Scene {
public:
    static constexpr uint8_t kHookFixedUpdate = Component::kHookFixedUpdate;
    static constexpr uint8_t kHookUpdate = Component::kHookUpdate;
    static constexpr uint8_t kHookLateUpdate = Component::kHookLateUpdate;
    using SceneBuilder = std::function<void(Scene&)>;

    explicit Scene(uint32_t seed = 0x5eed1234u);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // This thread's current scene: the newest live scene built on this thread, or, while a
    // scene runs a frame, a notice, a load or its components' lifecycle, that scene. Only the
    // game's own scene-wide state (SingletonMB, its game context) is found through this.
    // A scene is destroyed on the thread that built it.
    static Scene* Current();
    // Makes `scene` this thread's current scene for a scope (a test driving two scenes in turn).
    class CurrentScope {
    public:
        explicit CurrentScope(Scene& scene);
        ~CurrentScope();
        CurrentScope(const CurrentScope&) = delete;
        CurrentScope& operator=(const CurrentScope&) = delete;

    private:
        Scene* m_pushed;
    };
    // Unique in the process, never reused (unlike the scene's address).
    uint64_t id() const { return m_id; }
    SceneSingletons& singletons() { return m_singletons; }

    Time& time() { return m_time; }
    const Time& time() const { return m_time; }
    Random& random() { return m_random; }
    SequenceRunner& sequences() { return m_sequences; }

    // ---- objects ----
    GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
    GameObject& Instantiate(const Prefab& prefab, Transform* parent = nullptr);
    GameObject& Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation,
                            Transform* parent = nullptr);
    // Takes effect at the end of the frame (or after `delaySeconds` of game time).
    void Destroy(Object* object, float delaySeconds = 0.0f);
    void DestroyImmediate(Object* object);
    void DontDestroyOnLoad(GameObject& object);

    // Groups object creation: Awake/OnEnable of everything created inside run when the
    // outermost batch ends, so they see the complete tree.
    void BeginBuild() { ++m_buildDepth; }
    void EndBuild();

    std::vector<GameObject*> rootObjects() const;
    GameObject* Find(const std::string& name) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& go : m_objects) {
            if (go->m_transform->parent() != nullptr || go->destroyPending()) continue;
            auto found = go->GetComponentsInChildren<T>(includeInactive);
            out.insert(out.end(), found.begin(), found.end());
        }
        return out;
    }
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        auto all = FindObjectsOfType<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }
    size_t objectCount() const { return m_objects.size(); }
    // Counts GameObject layer changes, so mirrors of layers (physics) re-read them only then.
    uint64_t layerChanges() const { return m_layerChanges; }

    // ---- frame loop ----
    // Advances one frame by `unscaledDeltaSeconds` of real (or virtual) time.
    void Step(float unscaledDeltaSeconds);
    // Convenience for tests and the simulator: `frames` frames of equal length.
    void StepFrames(int frames, float unscaledDeltaSeconds = 1.0f / 60.0f);
    void StepSeconds(float seconds, float unscaledDeltaSeconds = 1.0f / 60.0f);

    // ---- application notices ----
    void NotifyFocus(bool hasFocus);
    void NotifyPause(bool paused);
    // Sent once; components save here before the process exits.
    void NotifyQuit();
    bool quitting() const { return m_quitting; }

    // ---- scenes by build index ----
    void RegisterScene(int buildIndex, std::string name, SceneBuilder builder);
    // Builds a scene now (the first scene of a run, or a test fixture).
    void LoadScene(int buildIndex);
    // The next scene is built, then switched to at the end of this frame.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    void ReloadActiveScene() { LoadSceneAsync(m_activeSceneIndex); }
    int activeSceneIndex() const { return m_activeSceneIndex; }
    const std::string& activeSceneName() const;
    int sceneLoadCount() const { return m_sceneLoadCount; }
    // Raised with the build index after a scene was switched in (after its objects awoke).
    Event<int> sceneLoaded;
    // Raised once by NotifyQuit, before the components hear OnApplicationQuit.
    Event<> applicationQuitting;
    // Runs once, after the first scene has loaded and before its components' Start.
    void AddStartupHook(std::function<void()> hook);
    // A component with nothing to do each frame for a while (an idle effect) leaves the Update
    // list and comes back to its wake-order place: the calls it misses would have returned at
    // once, so the run is the same. Resuming a component that is not started or enabled does
    // nothing; those join when they are.
    void PauseUpdate(Component& c);
    void ResumeUpdate(Component& c);

    // ---- modules ----
    template <class T>
    T& GetSystem() {
        if (SceneSystem* s = SystemOfType(typeid(T))) return static_cast<T&>(*s);
        auto owned = std::make_unique<T>(*this);
        T& ref = *owned;
        AddSystem(std::move(owned));
        return ref;
    }
    template <class T>
    T* FindSystem() const {
        return static_cast<T*>(SystemOfType(typeid(T)));
    }

private:
    friend class GameObject;
    friend class Behaviour;
    SceneSystem* SystemOfType(const std::type_info& type) const {
        for (const auto& [info, system] : m_systemTypes)
            if (info == &type) return system;
        auto it = m_systemIndex.find(type);
        return it == m_systemIndex.end() ? nullptr : m_systems[it->second].get();
    }
    friend class Transform;

    // Lifecycle plumbing used by GameObject and Behaviour.
    void OnComponentAttached(Component& c);
    void Activate(GameObject& go);    // became active in hierarchy
    void Deactivate(GameObject& go);  // became inactive in hierarchy
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void AwakeComponent(Component& c);
    void QueueStart(Component& c);
    void RunStarts();
    void DestroyNow(GameObject& go);
    void DestroyComponentNow(Component& c);
    void FlushDestroyQueue();
    void SwitchToPending();
    void BuildSceneContent(int buildIndex);
    template <class Fn>
    void ForEachLive(Fn&& fn);
    // The per-frame hook lists: the started, enabled components whose class overrides the hook.
    void JoinHookLists(Component& c, unsigned hooks = Component::kFrameHooks);
    void LeaveHookLists(Component& c, unsigned hooks = Component::kFrameHooks);
    template <class Fn>
    void RunHook(int hook, Fn&& fn);
    void AddSystem(std::unique_ptr<SceneSystem> system);
    template <class Fn>
    void ForEachSystem(Fn&& fn);

    uint64_t m_id;
    Time m_time;
    Random m_random;
    SequenceRunner m_sequences;

    std::vector<std::unique_ptr<GameObject>> m_objects;
    std::vector<GameObject*> m_staged;
    std::vector<Component*> m_live;  // awake components, in wake order; null slots are compacted
    bool m_liveHoles = false;
    uint64_t m_wakeCount = 0;
    uint64_t m_layerChanges = 0;

    // One list per per-frame hook, in wake order (the order every run of the game replays).
    // A component leaving marks its entry empty; joiners wait in `joining` until the next run of
    // the hook, except while that very hook runs: then they take their place in wake order at
    // once, so they are called this pass exactly when they would have been in a walk of all.
    struct HookEntry {
        uint64_t wakeOrder;
        Component* component;  // null: left
    };
    struct HookList {
        std::vector<HookEntry> entries;
        std::vector<HookEntry> joining;
        bool holes = false;
    };
    HookList m_hookLists[3];
    int m_runningHook = -1;
    size_t m_hookCursor = 0;
    void TidyHookList(int hook);
    std::vector<Component*> m_startQueue;
    std::vector<Ref<GameObject>> m_pendingAwake;  // objects created during a build
    int m_buildDepth = 0;
    bool m_staging = false;

    struct PendingDestroy {
        Object* object;
        std::shared_ptr<detail::Liveness> life;
        double atTime;
    };
    std::vector<PendingDestroy> m_destroyQueue;

    struct SceneEntry {
        std::string name;
        SceneBuilder builder;
    };
    std::unordered_map<int, SceneEntry> m_sceneRegistry;
    int m_activeSceneIndex = -1;
    int m_pendingSceneIndex = -1;
    int m_sceneLoadCount = 0;
    std::vector<std::shared_ptr<AsyncOperation>> m_pendingOps;
    std::vector<std::function<void()>> m_startupHooks;
    bool m_startupDone = false;
    bool m_quitting = false;

    std::vector<std::unique_ptr<SceneSystem>> m_systems;
    std::unordered_map<std::type_index, size_t> m_systemIndex;
    // The systems' type_info addresses: a few pointer compares instead of hashing a type's name
    // (systems are asked for every frame); the map answers when one type has two addresses.
    std::vector<std::pair<const std::type_info*, SceneSystem*>> m_systemTypes;
    SceneSingletons m_singletons;
};

}  // namespace engine
