/*
 * Drives real Scene objects through loading, singleton lookup, object pooling and the choice of
 * the current scene. Small probe components record what their hooks see, and the tests compare
 * those records after stepping frames. Manager serves both the singleton and the current-scene
 * tests, because its lookup depends on which scene is current.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <latch>
#include <memory>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PoolManager.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {
// Writes its hooks to a log shared with the test. The pointer starts null because an active object
// in a running scene wakes inside AddComponent, before AddMarker can set it; such a marker leaves
// no Awake entry.
struct Marker : Behaviour {
    std::vector<std::string>* log = nullptr;
    std::string label;
    void Awake() override {
        if (log) log->push_back(label + ".Awake");
    }
    void Start() override {
        if (log) log->push_back(label + ".Start");
    }
    void OnDestroy() override {
        if (log) log->push_back(label + ".OnDestroy");
    }
};

void AddMarker(Scene& s, const char* name, std::vector<std::string>* log) {
    auto& m = s.CreateGameObject(name).AddComponent<Marker>();
    m.log = log;
    m.label = name;
}
}  // namespace

TEST(SceneLoading, AsyncLoadSwitchesAtTheFrameBoundaryKeepingPersistentObjects) {
    // Declared before the scene because markers still write to it while the scene is torn down.
    std::vector<std::string> log;
    Scene scene;
    scene.RegisterScene(0, "Loading", [&](Scene& s) { AddMarker(s, "loading", &log); });
    scene.RegisterScene(1, "Game", [&](Scene& s) {
        AddMarker(s, "game", &log);
        // On the first switch the active index is still 0 while this builder runs. On a reload it
        // is already 1, and the checks below would not apply, since a running "game" object then
        // exists.
        if (s.activeSceneIndex() != 0) return;  // a reload
        EXPECT_NE(s.Find("loading"), nullptr) << "the new scene is built before the old one goes";
        EXPECT_EQ(s.Find("game"), nullptr) << "and is not part of the running scene yet";
    });
    int hooks = 0;
    std::vector<int> loaded;
    scene.AddStartupHook([&] { ++hooks; });
    scene.sceneLoaded.Add([&](int index) { loaded.push_back(index); });

    scene.LoadScene(0);
    AddMarker(scene, "keeper", &log);
    // Without this the keeper would be destroyed with scene 0 when the switch comes.
    scene.DontDestroyOnLoad(*scene.Find("keeper"));
    EXPECT_EQ(hooks, 1);

    // The call only queues the switch; the next Step carries it out and marks the operation done.
    auto op = scene.LoadSceneAsync(1);
    ASSERT_TRUE(op);
    EXPECT_FALSE(op->isDone());
    EXPECT_NE(scene.Find("loading"), nullptr) << "still the old scene during this frame";
    scene.Step(1 / 60.0f);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(scene.activeSceneIndex(), 1);
    EXPECT_EQ(scene.activeSceneName(), "Game");
    EXPECT_EQ(scene.Find("loading"), nullptr);
    EXPECT_NE(scene.Find("keeper"), nullptr);
    EXPECT_NE(scene.Find("game"), nullptr);
    EXPECT_EQ(loaded, (std::vector<int>{0, 1}));
    // Gives the position of the first matching entry, so the order of two hooks can be compared as
    // numbers.
    auto at = [&](const char* entry) {
        return std::find(log.begin(), log.end(), entry) - log.begin();
    };
    // Building the new scene first does not wake it first: its objects wait for the old ones to be
    // destroyed.
    EXPECT_LT(at("loading.OnDestroy"), at("game.Awake"));
    EXPECT_EQ(hooks, 1) << "the start-up hook runs once";

    scene.ReloadActiveScene();
    scene.Step(1 / 60.0f);
    EXPECT_EQ(loaded, (std::vector<int>{0, 1, 1}));
    // The reload replaces the old game object instead of adding to it, otherwise three markers
    // would be found.
    EXPECT_EQ(scene.FindObjectsOfType<Marker>().size(), 2u) << "keeper and a fresh game object";

    LogCapture capture;
    EXPECT_EQ(scene.LoadSceneAsync(7), nullptr);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Scene with build index 7 is not registered"));
}

namespace {
struct Manager : Tavory::Pattern::SingletonMB<Manager> {
    int destroyedHook = 0;
    void OnDestroySpecific() override { ++destroyedHook; }
};
}  // namespace

TEST(SingletonMB, FindsTheOneInstanceNeverCreatesAndLogsDuplicates) {
    {
        // This empty scene ends before the next one starts, so the failed lookup also shows that a
        // null result does not stick.
        Scene scene;
        EXPECT_EQ(Manager::Instance(), nullptr);
        EXPECT_EQ(scene.objectCount(), 0u) << "Instance never creates one";
    }
    Scene scene;
    // With two managers alive, the lookup settles on the one created first and logs a single
    // message about the other.
    auto& first = scene.CreateGameObject("m1").AddComponent<Manager>();
    scene.CreateGameObject("m2").AddComponent<Manager>();
    LogCapture capture;
    EXPECT_EQ(Manager::Instance(), &first);
    EXPECT_EQ(capture.Count("There is more than one manager of this type in this scene : Manager"),
              1);
    EXPECT_EQ(Manager::Instance(), &first);
    EXPECT_EQ(capture.entries().size(), 1u) << "cached after the first lookup";
    scene.NotifyQuit();
    EXPECT_TRUE(Manager::applicationIsQuitting());
}

TEST(PoolManager, HandsOutFreesAndGrowsUnlessLimited) {
    using Tavory::Pattern::PoolManager;
    Scene scene;
    auto& pools = scene.CreateGameObject("Pools").AddComponent<PoolManager>();
    Prefab ball("Ball", [](GameObject&) {});
    // The number is how many free copies are made up front; the last flag stops the pool from
    // growing when they run out.
    pools.CreatePool("Ball", ball, 2, false);
    pools.CreatePool("Fx", Prefab("Fx", [](GameObject&) {}), 1, true);
    EXPECT_EQ(pools.FreeCount("Ball"), 2);

    GameObject* a = pools.GetInstance("Ball");
    GameObject* b = pools.GetInstance("Ball");
    // Both prepared copies are out by now, so this request makes a third and the total becomes 3.
    GameObject* c = pools.GetInstance("Ball");  // grows
    ASSERT_TRUE(a && b && c);
    EXPECT_TRUE(c->activeSelf());
    EXPECT_EQ(pools.TotalCount("Ball"), 3);

    pools.FreeInstance("Ball", a);
    // If the second call listed the object again, two later requests could both receive it.
    pools.FreeInstance("Ball", a);  // twice: still one free copy
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(pools.FreeCount("Ball"), 1);
    // Taking the copy back empties the free list, which the destroyed-copy check further down
    // relies on.
    EXPECT_EQ(pools.GetInstance("Ball"), a);

    EXPECT_NE(pools.GetInstance("Fx"), nullptr);
    EXPECT_EQ(pools.GetInstance("Fx"), nullptr) << "an empty limited pool gives nothing";

    // A copy destroyed elsewhere (with its container) is never handed out.
    pools.FreeInstance("Ball", b);
    // The free list holds only b at this point, so the request below has to pass over the dead
    // entry and make another copy.
    scene.DestroyImmediate(b);
    GameObject* d = pools.GetInstance("Ball");
    EXPECT_NE(d, nullptr);

    LogCapture capture;
    // An unknown name is not fatal: each call logs its own error, and the request returns null.
    EXPECT_EQ(pools.GetInstance("Nope"), nullptr);
    pools.FreeInstance("Nope", d);
    EXPECT_TRUE(capture.Contains(LogLevel::Error,
                                 "There is no pool for the object Nope ! can't return any object"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error,
                                 "There is no pool for the object Nope ! can't free this object"));
}

TEST(PoolManager, StartupListIsCreatedOnWake) {
    using Tavory::Pattern::PoolManager;
    Scene scene;
    GameObject& go = scene.CreateGameObject("Pools");
    // Kept inactive so that AddComponent does not wake the pool manager before its start-up list
    // is filled; activating it then creates the three copies.
    go.SetActive(false);
    auto& pools = go.AddComponent<PoolManager>();
    pools.m_StartupPools.push_back(
        {"BallExplosionFX", Prefab("BallExplosionFX", [](GameObject&) {}), 3, false});
    go.SetActive(true);
    EXPECT_EQ(pools.FreeCount("BallExplosionFX"), 3);
}

TEST(SceneCurrent, DestroyingAScenePassesCurrentBackToTheNewestLiveOne) {
    EXPECT_EQ(Scene::Current(), nullptr);
    auto older = std::make_unique<Scene>();
    {
        Scene nested;
        EXPECT_EQ(Scene::Current(), &nested);
    }
    EXPECT_EQ(Scene::Current(), older.get()) << "a nested scene's end gives the older one back";
    auto newer = std::make_unique<Scene>();
    auto newest = std::make_unique<Scene>();
    // Destroying a scene that is not current leaves the current one alone. When newest goes next,
    // the choice must skip the dead newer scene and fall back to older.
    newer.reset();  // out of order
    EXPECT_EQ(Scene::Current(), newest.get());
    newest.reset();
    EXPECT_EQ(Scene::Current(), older.get());
    older.reset();
    EXPECT_EQ(Scene::Current(), nullptr);
}

namespace {
// Remembers which scene was current, and which manager it found, in each of its hooks.
struct SeesCurrent : Component {
    Scene* inUpdate = nullptr;
    Manager* managerInUpdate = nullptr;
    Scene* inDestroy = nullptr;
    // Points to a variable outside the component, because the component no longer exists when the
    // test reads the result.
    Scene** destroyedIn = nullptr;
    void Update() override {
        inUpdate = Scene::Current();
        managerInUpdate = Manager::Instance();
    }
    void OnDestroy() override {
        if (destroyedIn) *destroyedIn = Scene::Current();
    }
};
}  // namespace

TEST(SceneCurrent, EachSceneIsCurrentWhileItRunsAndSeesOnlyItsOwnManager) {
    Scene a;
    auto& managerA = a.CreateGameObject("m").AddComponent<Manager>();
    auto& probeA = a.CreateGameObject("p").AddComponent<SeesCurrent>();
    Scene* destroyedIn = nullptr;
    Scene* bAddress = nullptr;
    {
        Scene b;
        bAddress = &b;
        auto& managerB = b.CreateGameObject("m").AddComponent<Manager>();
        auto& probeB = b.CreateGameObject("p").AddComponent<SeesCurrent>();
        probeB.destroyedIn = &destroyedIn;
        // Scene b was made last and is therefore current. Stepping a has to switch to a for its
        // hooks and then back, or probeA would find b and its manager.
        a.Step(0.02f);
        b.Step(0.02f);
        EXPECT_EQ(probeA.inUpdate, &a);
        EXPECT_EQ(probeA.managerInUpdate, &managerA);
        EXPECT_EQ(probeB.inUpdate, &b);
        EXPECT_EQ(probeB.managerInUpdate, &managerB);
        EXPECT_EQ(Scene::Current(), &b) << "a frame leaves the current scene as it was";
        {
            // Makes a current until the block ends, then b is restored.
            Scene::CurrentScope scope(a);
            EXPECT_EQ(Manager::Instance(), &managerA);
        }
        EXPECT_EQ(Manager::Instance(), &managerB);
        b.NotifyQuit();
        EXPECT_TRUE(Manager::applicationIsQuitting());
    }
    // The scene is gone by now, so bAddress serves for comparison only and must not be
    // dereferenced.
    EXPECT_EQ(destroyedIn, bAddress) << "a dying scene is current for its components' OnDestroy";
    EXPECT_FALSE(Manager::applicationIsQuitting()) << "the quitting flag was the other scene's";
    // The lookup must not return b's manager, which was the last one found and died with its
    // scene.
    EXPECT_EQ(Manager::Instance(), &managerA);
}

TEST(SceneCurrent, ScenesOnTwoThreadsFindOnlyTheirOwnManagers) {
    // Each thread builds its scene, then both step at once and check what they found.
    std::latch built(2);
    // Results go out through pointers so that the main thread can check them after joining.
    auto run = [&built](Manager** found, Manager** own, bool* ok) {
        Scene scene;
        *own = &scene.CreateGameObject("m").AddComponent<Manager>();
        auto& probe = scene.CreateGameObject("p").AddComponent<SeesCurrent>();
        // Without this meeting point one thread could finish before the other had a scene, and the
        // two would never overlap.
        built.arrive_and_wait();  // both scenes alive from here on
        bool same = true;
        // Many frames give the threads a chance to interleave; one wrong sighting turns the result
        // false for good.
        for (int i = 0; i < 200; ++i) {
            scene.Step(0.02f);
            same = same && probe.inUpdate == &scene && probe.managerInUpdate == *own;
        }
        *found = Manager::Instance();
        *ok = same;
    };
    Manager *found1 = nullptr, *own1 = nullptr, *found2 = nullptr, *own2 = nullptr;
    bool ok1 = false, ok2 = false;
    std::thread t1(run, &found1, &own1, &ok1);
    std::thread t2(run, &found2, &own2, &ok2);
    // Joining first makes the threads' writes visible and complete before they are read.
    t1.join();
    t2.join();
    EXPECT_TRUE(ok1);
    EXPECT_TRUE(ok2);
    EXPECT_EQ(found1, own1);
    EXPECT_EQ(found2, own2);
    // Both managers died with their scenes when the threads ended, so these pointers are only
    // compared.
    EXPECT_NE(own1, own2);
    EXPECT_EQ(Scene::Current(), nullptr) << "the threads' scenes never became this thread's";
}
