/*
 * Drives the engine core with chosen frame lengths and fixed seeds, so the results repeat from run
 * to run. A test builds a Scene, creates a behaviour or system in it, calls Step and then reads
 * what the hooks left behind in a counter or list. Scene systems are built by the scene itself, so
 * those tests collect their results through file-level globals that must be set before the first
 * step. The random and event tests need no scene.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {
struct StepCounter : Behaviour {
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};
}  // namespace

TEST(Time, FixedStepsFollowTheScaledClock) {
    struct Case {
        float timeScale;
        bool stepFollowsScale;
        int stepsPerRealSecond;
    };
    // With the step scaled along, physics keeps 50 steps per real second even at 0.1; with
    // a fixed step it keeps 50 per game second, so only 5 per real second.
    const Case cases[] = {
        {1.0f, false, 50}, {0.1f, true, 50}, {0.1f, false, 5}, {2.0f, false, 100}};
    for (const Case& c : cases) {
        Scene scene;
        auto& counter = scene.CreateGameObject("c").AddComponent<StepCounter>();
        // No case needs more than two steps in a frame (scale 2: 0.0333 s of game time over 0.02),
        // so a cap of 100 cannot skew the counts.
        scene.time().SetMaximumFixedStepsPerFrame(100);
        scene.time().SetTimeScale(c.timeScale);
        scene.time().SetFixedDeltaTime(0.02f * (c.stepFollowsScale ? c.timeScale : 1.0f));
        scene.Step(1 / 60.0f);  // Start
        // Drops any step taken in the frame that ran Start, so the count covers just the 600
        // frames below.
        counter.steps = 0;
        scene.StepFrames(600, 1 / 60.0f);  // ten real seconds
        // One step of slack, since the time left over at either end may fall just short of a step
        // or complete one.
        EXPECT_NEAR(counter.steps, c.stepsPerRealSecond * 10, 1) << "scale " << c.timeScale;
    }
}

TEST(Time, LongFramesAreClampedAndDeltaIsScaled) {
    Scene scene;
    auto& counter = scene.CreateGameObject("c").AddComponent<StepCounter>();
    // A zero-length frame gets the object started without moving the clock, so
    // realtimeSinceStartup below is exactly the 5 seconds of the stall.
    scene.Step(0.0f);
    scene.Step(5.0f);  // a stall
    EXPECT_FLOAT_EQ(scene.time().unscaledDeltaTime(), 5.0f);
    EXPECT_FLOAT_EQ(scene.time().deltaTime(), scene.time().maximumDeltaTime());
    EXPECT_LE(counter.steps, scene.time().maximumFixedStepsPerFrame());
    EXPECT_FLOAT_EQ(scene.time().realtimeSinceStartup(), 5.0f);
    scene.time().SetTimeScale(0.5f);
    scene.Step(0.1f);
    EXPECT_FLOAT_EQ(scene.time().deltaTime(), 0.05f);
    scene.time().SetFixedDeltaTime(0.0f);  // refused, keeps the old step
    EXPECT_FLOAT_EQ(scene.time().fixedDeltaTime(), 0.02f);
}

TEST(Random, SeededAndWithinRange) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        uint32_t x = a.NextUInt();
        // Equal seeds must agree on all 100 draws, while one differing draw is enough to tell seed
        // 43 apart.
        EXPECT_EQ(x, b.NextUInt());
        differs |= x != c.NextUInt();
    }
    EXPECT_TRUE(differs);

    std::set<int> seen;
    bool hitLow = false, hitHigh = false;
    for (int i = 0; i < 20000; ++i) {
        int v = a.Range(-2, 3);
        seen.insert(v);
        float f = a.Range(1.0f, 2.0f);
        EXPECT_GE(f, 1.0f);
        EXPECT_LE(f, 2.0f);
        float u = a.value();
        // With 20000 draws about 20 are expected in each outer thousandth, so both ends are
        // reached.
        hitLow |= u < 1e-3f;
        hitHigh |= u > 1.0f - 1e-3f;
    }
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2})) << "max is excluded";
    EXPECT_TRUE(hitLow && hitHigh);
    // An empty or reversed range gives back its first argument.
    EXPECT_EQ(a.Range(5, 5), 5);
    EXPECT_EQ(a.Range(5, 1), 5);
}

TEST(Event, HandlersRemovedDuringARaiseAreNotCalled) {
    Event<int> ev;
    std::vector<int> calls;
    // Captured by reference: the handler that removes it is added first, so the token is known
    // only by the time of the raise.
    Event<int>::Token second = 0;
    ev.Add([&](int v) {
        calls.push_back(v);
        ev.Remove(second);
        ev.Add([&](int w) { calls.push_back(100 + w); });
    });
    second = ev.Add([&](int v) { calls.push_back(-v); });
    ev.Invoke(1);
    EXPECT_EQ(calls, (std::vector<int>{1})) << "removed at once, added for the next raise";
    {
        ScopedHandler<int> scoped(ev, [&](int v) { calls.push_back(1000 + v); });
    }
    calls.clear();
    ev.Invoke(2);
    // The second raise calls the handler added during the first (100 + 2). The one added during
    // this raise waits, and the scoped handler left with its block, so no 1002 appears.
    EXPECT_EQ(calls, (std::vector<int>{2, 102}));
}

namespace {
// Must point at a live list whenever a scene holding these systems renders, as OnRender does not
// check it.
std::vector<std::string>* g_order = nullptr;
// Each Order makes a separate type, and so a separate system in the scene.
template <int Order>
struct OrderedSystem : SceneSystem {
    explicit OrderedSystem(Scene& s) : SceneSystem(s) {}
    int executionOrder() const override { return Order; }
    void OnRender() override { g_order->push_back(std::to_string(Order)); }
};
}  // namespace

TEST(SceneSystems, HooksRunInExecutionOrderWhateverTheCreationOrder) {
    std::vector<std::string> order;
    g_order = &order;
    Scene scene;
    scene.GetSystem<OrderedSystem<100>>();
    scene.GetSystem<OrderedSystem<-5>>();
    scene.GetSystem<OrderedSystem<50>>();
    EXPECT_NE(scene.FindSystem<OrderedSystem<50>>(), nullptr);
    scene.Step(0.01f);
    EXPECT_EQ(order, (std::vector<std::string>{"-5", "50", "100"}));
    g_order = nullptr;
}

namespace {
int g_fixedRuns = 0;
struct Late : SceneSystem {
    explicit Late(Scene& s) : SceneSystem(s) {}
    int executionOrder() const override { return -500; }
};
struct Stepper : SceneSystem {
    explicit Stepper(Scene& s) : SceneSystem(s) {}
    void OnFixedStep(float) override {
        ++g_fixedRuns;
        // Putting Late in front moves this system one place along, where a walk by plain index
        // would meet it again and count 2.
        scene().GetSystem<Late>();  // first use, in the middle of the walk, sorts before us
    }
};
}  // namespace

TEST(SceneSystems, AModuleCreatedInsideAHookDoesNotRunAnotherTwice) {
    g_fixedRuns = 0;
    Scene scene;
    scene.GetSystem<Stepper>();
    // One frame as long as the default fixed step, so a correct walk gives a single run.
    scene.Step(0.02f);
    EXPECT_EQ(g_fixedRuns, 1);
}
