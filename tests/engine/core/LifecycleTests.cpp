#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Interfaces.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {

// Records every hook it receives as "<name>.<Hook>".
class Probe : public Behaviour {
public:
    Probe(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    void Awake() override { Add("Awake"); }
    void OnEnable() override { Add("OnEnable"); }
    void Start() override { Add("Start"); }
    void FixedUpdate() override { Add("FixedUpdate"); }
    void Update() override {
        Add("Update");
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override { Add("LateUpdate"); }
    void OnDisable() override { Add("OnDisable"); }
    void OnDestroy() override { Add("OnDestroy"); }
    std::function<void()> onUpdate;

private:
    void Add(const char* hook) { m_log.push_back(m_name + "." + hook); }
    std::vector<std::string>& m_log;
    std::string m_name;
};

using Log = std::vector<std::string>;

}  // namespace

TEST(Lifecycle, OrderOverTwoFramesAndDestroy) {
    Log log;  // outlives the scene, whose teardown still reports
    Scene scene;
    GameObject& go = scene.CreateGameObject("a");
    go.AddComponent<Probe>(log, "a");
    EXPECT_EQ(log, (Log{"a.Awake", "a.OnEnable"}));
    log.clear();

    scene.Step(0.02f);  // exactly one fixed step
    EXPECT_EQ(log, (Log{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    log.clear();

    Ref<GameObject> ref(&go);
    scene.Destroy(&go);
    EXPECT_TRUE(ref);   // lives until the end of the frame
    scene.Step(0.01f);  // no fixed step this frame
    EXPECT_EQ(log, (Log{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
    EXPECT_FALSE(ref);
}

TEST(Lifecycle, ComponentEnabledMidFrameStartsNextFrame) {
    Log log;  // outlives the scene, whose teardown still reports
    Scene scene;
    GameObject& host = scene.CreateGameObject("host");
    GameObject& late = scene.CreateGameObject("late");
    late.SetActive(false);
    auto& lateProbe = late.AddComponent<Probe>(log, "late");
    EXPECT_TRUE(log.empty()) << "an inactive object is not woken";
    auto& hostProbe = host.AddComponent<Probe>(log, "host");
    hostProbe.onUpdate = [&] {
        late.SetActive(true);
        hostProbe.onUpdate = nullptr;
    };
    scene.Step(0.005f);  // short frames: no fixed step
    scene.Step(0.005f);
    EXPECT_EQ(
        log,
        (Log{"host.Awake", "host.OnEnable",
             // frame 1: the late object wakes inside host's Update, runs nothing more
             "host.Start", "host.Update", "late.Awake", "late.OnEnable", "host.LateUpdate",
             // frame 2: Start before its first Update
             "late.Start", "host.Update", "late.Update", "host.LateUpdate", "late.LateUpdate"}));

    log.clear();
    lateProbe.SetEnabled(false);
    lateProbe.SetEnabled(true);
    scene.Step(0.005f);
    EXPECT_EQ(log, (Log{"late.OnDisable", "late.OnEnable", "host.Update", "late.Update",
                        "host.LateUpdate", "late.LateUpdate"}))
        << "Start runs once only";
}

// The frame loop keeps the order a walk over every awake component would have, through
// disables, re-enables and changes made by an earlier component during the same pass: the
// simulator's replays depend on it.
TEST(Lifecycle, UpdatesKeepWakeOrderThroughEnableChangesMidPass) {
    struct Ticker : Behaviour {
        Ticker(Log& l, std::string n) : log(l), name(std::move(n)) {}
        void Update() override {
            log.push_back(name);
            if (onUpdate) std::exchange(onUpdate, nullptr)();
        }
        Log& log;
        std::string name;
        std::function<void()> onUpdate;
    };
    struct Forwarder : Ticker {
        using Ticker::Ticker;
        void Update() override {
            Behaviour::Update();  // the base hook is a plain no-op
            Ticker::Update();
        }
    };
    struct LateOnly : Behaviour {
        explicit LateOnly(Log& l) : log(l) {}
        void LateUpdate() override { log.push_back("late"); }
        Log& log;
    };
    Log log;
    Scene scene;
    std::vector<Ticker*> t;
    for (const char* n : {"a", "b", "c", "d"})
        t.push_back(&scene.CreateGameObject(n).AddComponent<Ticker>(log, n));
    t.push_back(&scene.CreateGameObject("f").AddComponent<Forwarder>(log, "f"));
    scene.CreateGameObject("l").AddComponent<LateOnly>(log);
    auto frame = [&] {
        log.clear();
        scene.Step(0.005f);
        return log;
    };
    EXPECT_EQ(frame(), (Log{"a", "b", "c", "d", "f", "late"}));

    t[0]->SetEnabled(false);
    t[0]->SetEnabled(true);
    t[2]->gameObject().SetActive(false);
    t[2]->gameObject().SetActive(true);
    EXPECT_EQ(frame(), (Log{"a", "b", "c", "d", "f", "late"}))
        << "re-enabled ones keep their place";

    // During b's Update: a (woke earlier) and d (later) come back, c goes.
    t[0]->SetEnabled(false);
    t[3]->SetEnabled(false);
    t[1]->onUpdate = [&] {
        t[0]->SetEnabled(true);
        t[3]->SetEnabled(true);
        t[2]->SetEnabled(false);
        t[4]->SetEnabled(false);
        t[4]->SetEnabled(true);
    };
    EXPECT_EQ(frame(), (Log{"b", "d", "f", "late"}));
    EXPECT_EQ(frame(), (Log{"a", "b", "d", "f", "late"}));

    // Destroyed at once from inside the pass: never called again, nothing dangles.
    t[0]->onUpdate = [&] { scene.DestroyImmediate(&t[1]->gameObject()); };
    EXPECT_EQ(frame(), (Log{"a", "d", "f", "late"}));
    EXPECT_EQ(frame(), (Log{"a", "d", "f", "late"}));
}

TEST(Lifecycle, InstantiateWakesTheWholeTreeAfterItIsBuilt) {
    Log log;  // outlives the scene, whose teardown still reports
    Scene scene;
    bool childSeenFromAwake = false;
    struct Root : Behaviour {
        bool* seen;
        explicit Root(bool* s) : seen(s) {}
        void Awake() override { *seen = GetComponentInChildren<Probe>() != nullptr; }
    };
    Prefab prefab("Thing", [&](GameObject& root) {
        root.AddComponent<Root>(&childSeenFromAwake);
        GameObject& child = root.scene().CreateGameObject("child", &root.transform());
        child.AddComponent<Probe>(log, "child");
        EXPECT_TRUE(log.empty()) << "nothing wakes while the template is being built";
    });
    GameObject& made = scene.Instantiate(prefab, {1, 2, 0}, Quaternion::identity());
    EXPECT_TRUE(childSeenFromAwake);
    EXPECT_EQ(log, (Log{"child.Awake", "child.OnEnable"}));
    EXPECT_EQ(made.name(), "Thing");
    EXPECT_EQ(made.transform().position(), Vector3(1, 2, 0));
}

TEST(Lifecycle, DeactivatingAParentDisablesChildrenAndDestroyImmediateIsAtOnce) {
    Log log;  // outlives the scene, whose teardown still reports
    Scene scene;
    GameObject& parent = scene.CreateGameObject("p");
    GameObject& child = scene.CreateGameObject("c", &parent.transform());
    child.AddComponent<Probe>(log, "c");
    log.clear();
    parent.SetActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    scene.Step(0.02f);
    EXPECT_EQ(log, (Log{"c.OnDisable"})) << "no updates while inactive";
    log.clear();
    parent.SetActive(true);
    EXPECT_EQ(log, (Log{"c.OnEnable"}));
    log.clear();
    Ref<GameObject> c(&child);
    scene.DestroyImmediate(&parent);
    EXPECT_EQ(log, (Log{"c.OnDisable", "c.OnDestroy"}));
    EXPECT_FALSE(c);
    scene.Step(0.02f);  // nothing dangling is updated
}

TEST(Lifecycle, DelayedDestroyUsesGameTime) {
    Scene scene;
    GameObject& go = scene.CreateGameObject("fx");
    Ref<GameObject> ref(&go);
    scene.Destroy(&go, 0.5f);
    scene.StepSeconds(0.45f, 0.05f);
    EXPECT_TRUE(ref);
    scene.StepSeconds(0.1f, 0.05f);
    EXPECT_FALSE(ref);
}

TEST(Hierarchy, ComponentsInChildrenAreActiveOnesInHierarchyOrder) {
    Log log;  // outlives the scene, whose teardown still reports
    Scene scene;
    GameObject& root = scene.CreateGameObject("root");
    GameObject& a = scene.CreateGameObject("a", &root.transform());
    GameObject& a1 = scene.CreateGameObject("a1", &a.transform());
    GameObject& b = scene.CreateGameObject("b", &root.transform());
    GameObject& hidden = scene.CreateGameObject("hidden", &root.transform());
    for (GameObject* g : {&root, &a, &a1, &b, &hidden}) g->AddComponent<Probe>(log, g->name());
    hidden.SetActive(false);

    auto names = [](const std::vector<Probe*>& ps) {
        std::vector<std::string> out;
        for (auto* p : ps) out.push_back(p->name());
        return out;
    };
    EXPECT_EQ(names(root.GetComponentsInChildren<Probe>()),
              (std::vector<std::string>{"root", "a", "a1", "b"}));
    EXPECT_EQ(names(root.GetComponentsInChildren<Probe>(true)),
              (std::vector<std::string>{"root", "a", "a1", "b", "hidden"}));
    EXPECT_EQ(scene.FindObjectsOfType<Probe>().size(), 4u);
    EXPECT_EQ(hidden.GetComponentInParent<Probe>()->name(), "hidden");
}

TEST(Hierarchy, InterfacesAreFoundBesideTheComponentBase) {
    struct Part : Behaviour, IInitialize, IRestartForGame {
        int inits = 0, restarts = 0;
        void Initialize() override { ++inits; }
        void RestartForGame() override { ++restarts; }
    };
    Scene scene;
    GameObject& root = scene.CreateGameObject("root");
    auto& a = scene.CreateGameObject("a", &root.transform()).AddComponent<Part>();
    GameObject& plain = scene.CreateGameObject("plain", &root.transform());
    plain.AddComponent<Behaviour>();
    auto inits = root.GetComponentsInChildren<IInitialize>();
    ASSERT_EQ(inits.size(), 1u);
    inits[0]->Initialize();
    for (auto* r : root.GetComponentsInChildren<IRestartForGame>()) r->RestartForGame();
    EXPECT_EQ(a.inits, 1);
    EXPECT_EQ(a.restarts, 1);

    // A class's answer is remembered: asked again, the same objects come back at the right
    // address (the component base is not at the start of the object here), and others do not.
    struct Late : IInitialize, Behaviour {
        void Initialize() override {}
    };
    GameObject& late = scene.CreateGameObject("late", &root.transform());
    auto& part = late.AddComponent<Late>();
    for (int ask = 0; ask < 2; ++ask) {
        EXPECT_EQ(late.GetComponent<Late>(), &part);
        EXPECT_EQ(late.GetComponent<Behaviour>(), static_cast<Behaviour*>(&part));
        EXPECT_EQ(late.GetComponent<IInitialize>(), static_cast<IInitialize*>(&part));
        EXPECT_EQ(plain.GetComponent<Late>(), nullptr);
        EXPECT_EQ(plain.GetComponent<IInitialize>(), nullptr);
    }
}

namespace {
struct Forwarding : Component {
    int updates = 0, fixedUpdates = 0, lateUpdates = 0;
    void FixedUpdate() override {
        Component::FixedUpdate();
        ++fixedUpdates;
    }
    void Update() override {
        Component::Update();
        ++updates;
    }
    void LateUpdate() override {
        Component::LateUpdate();
        ++lateUpdates;
    }
};
struct ForwardingChild : Forwarding {};  // inherits the overrides
}  // namespace

TEST(Lifecycle, OverridesThatForwardToTheBaseHookKeepBeingCalled) {
    Scene scene;
    auto& direct = scene.CreateGameObject("a").AddComponent<Forwarding>();
    auto& inherited = scene.CreateGameObject("b").AddComponent<ForwardingChild>();
    scene.StepFrames(3, scene.time().fixedDeltaTime());
    for (Forwarding* c :
         {static_cast<Forwarding*>(&direct), static_cast<Forwarding*>(&inherited)}) {
        EXPECT_EQ(c->updates, 3);
        EXPECT_EQ(c->lateUpdates, 3);
        EXPECT_EQ(c->fixedUpdates, 3);
    }
}

// An idle component leaves the Update list and comes back in its wake-order place: each frame
// calls exactly what a walk of every component would have called with work to do.
TEST(Lifecycle, PausedUpdatesComeBackInWakeOrder) {
    struct Ticker : Behaviour {
        Ticker(Log& l, std::string n) : log(l), name(std::move(n)) {}
        void Update() override {
            log.push_back(name);
            if (onUpdate) std::exchange(onUpdate, nullptr)();
        }
        void LateUpdate() override { log.push_back(name + ".late"); }
        Log& log;
        std::string name;
        std::function<void()> onUpdate;
    };
    Log log;
    Scene scene;
    std::vector<Ticker*> t;
    for (const char* n : {"a", "b", "c"})
        t.push_back(&scene.CreateGameObject(n).AddComponent<Ticker>(log, n));
    auto frame = [&] {
        log.clear();
        scene.Step(0.005f);
        return log;
    };
    frame();
    t[1]->onUpdate = [&] { scene.PauseUpdate(*t[1]); };
    EXPECT_EQ(frame(), (Log{"a", "b", "c", "a.late", "b.late", "c.late"}));
    EXPECT_EQ(frame(), (Log{"a", "c", "a.late", "b.late", "c.late"})) << "only Update is left";

    // Woken by one earlier in the pass: called this pass; by one later: from the next.
    t[0]->onUpdate = [&] { scene.ResumeUpdate(*t[1]); };
    EXPECT_EQ(frame(), (Log{"a", "b", "c", "a.late", "b.late", "c.late"}));
    scene.PauseUpdate(*t[1]);
    t[2]->onUpdate = [&] { scene.ResumeUpdate(*t[1]); };
    EXPECT_EQ(frame(), (Log{"a", "c", "a.late", "b.late", "c.late"}));
    EXPECT_EQ(frame(), (Log{"a", "b", "c", "a.late", "b.late", "c.late"}));

    // Paused and woken again inside its own Update: once a pass, as before.
    t[1]->onUpdate = [&] {
        scene.PauseUpdate(*t[1]);
        scene.ResumeUpdate(*t[1]);
    };
    EXPECT_EQ(frame(), (Log{"a", "b", "c", "a.late", "b.late", "c.late"}));
    EXPECT_EQ(frame(), (Log{"a", "b", "c", "a.late", "b.late", "c.late"}));

    // A disabled component is not woken; enabling it brings it back.
    t[1]->SetEnabled(false);
    scene.ResumeUpdate(*t[1]);
    EXPECT_EQ(frame(), (Log{"a", "c", "a.late", "c.late"}));
    scene.PauseUpdate(*t[1]);
    t[1]->SetEnabled(true);
    EXPECT_EQ(frame(), (Log{"a", "b", "c", "a.late", "b.late", "c.late"}));
}
