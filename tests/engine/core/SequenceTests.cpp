/*
 * Runs coroutine sequences on a component and steps the scene by hand to see on which frame each
 * one resumes. Waits, nesting, stopping and exceptions are judged by frame-stamped marks or by
 * counters that the coroutines raise.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {

struct Runner : Behaviour {
    std::vector<std::string> marks;
    // Stamps each mark with the frame count, so "flag@4" means it was made during the fourth step.
    void Mark(const std::string& m) {
        marks.push_back(m + "@" + std::to_string(scene().time().frameCount()));
    }
};

Sequence Timed(Runner& r, bool realtime) {
    r.Mark("begin");
    if (realtime)
        co_await WaitRealtime(1.0f);
    else
        co_await Wait(1.0f);
    r.Mark("end");
}

}  // namespace

TEST(Sequence, ScaledWaitsStretchUnderTimeScaleRealtimeWaitsDoNot) {
    struct Case {
        bool realtime;
        int expectEndFrame;
    };
    // 0.1 s frames at time scale 0.1: a scaled second takes 100 frames, a real one 10.
    for (Case c : {Case{false, 100}, Case{true, 10}}) {
        Scene scene;
        scene.time().SetTimeScale(0.1f);
        auto& r = scene.CreateGameObject("r").AddComponent<Runner>();
        r.StartSequence(Timed(r, c.realtime));
        // The extra 20 frames leave room for the slower case, which needs about 100.
        scene.StepFrames(120, 0.1f);
        ASSERT_EQ(r.marks.size(), 2u);
        // Frame 0 shows that the body runs up to its first wait inside StartSequence, before any
        // step.
        EXPECT_EQ(r.marks[0], "begin@0");
        // Float frame lengths may push the end one frame later, never earlier.
        const int end = std::stoi(r.marks[1].substr(4));
        EXPECT_GE(end, c.expectEndFrame) << "realtime=" << c.realtime;
        EXPECT_LE(end, c.expectEndFrame + 1) << "realtime=" << c.realtime;
    }
}

TEST(Sequence, ChainedWaitsLoseNoTimeAtFrameBoundaries) {
    Scene scene;
    auto& r = scene.CreateGameObject("r").AddComponent<Runner>();
    int ticks = 0;
    // The counter is passed as an argument, not captured: captures live in the lambda object,
    // which dies after this statement, while parameters are kept in the coroutine frame.
    r.StartSequence([](int& n) -> Sequence {
        for (int i = 0; i < 10; ++i) {
            co_await Wait(0.25f);
            ++n;
        }
    }(ticks));
    // 0.3 s frames: ten 0.25 s waits end at 2.5 s, i.e. on frame 9 (2.7 s), not frame 10 (3.0 s).
    scene.StepFrames(8, 0.3f);
    // Nine waits end within eight frames because each one counts from the previous deadline.
    // Counted from the frame that resumed it, each would take a whole 0.3 s frame and only eight
    // would be done.
    EXPECT_EQ(ticks, 9);  // 2.4 s: waits ending at 0.25 .. 2.25
    scene.Step(0.3f);
    EXPECT_EQ(ticks, 10);
}

TEST(Sequence, NestedPredicateAndNextFrame) {
    Scene scene;
    auto& r = scene.CreateGameObject("r").AddComponent<Runner>();
    bool go = false;
    auto inner = [](Runner& run) -> Sequence {
        run.Mark("inner");
        co_await NextFrame();
        run.Mark("inner-done");
    };
    r.StartSequence([](Runner& run, bool& flag, auto mk) -> Sequence {
        co_await WaitUntil([&] { return flag; });
        run.Mark("flag");
        co_await mk(run);
        run.Mark("outer-done");
    }(r, go, inner));
    scene.StepFrames(3);
    EXPECT_TRUE(r.marks.empty());
    go = true;
    scene.StepFrames(3);
    // Only NextFrame costs a frame. The inner sequence starts in the frame that awaits it, and the
    // outer one goes on in the frame where the inner one ends.
    EXPECT_EQ(r.marks,
              (std::vector<std::string>{"flag@4", "inner@4", "inner-done@5", "outer-done@5"}));
}

TEST(Sequence, StopsWithItsOwnerAndOnRequest) {
    struct Case {
        const char* what;
        std::function<void(Scene&, Runner&, SequenceHandle)> stop;
    };
    // Covers the owner going inactive or away as well as explicit stops; each case gets a fresh
    // scene.
    const Case cases[] = {
        {"disable", [](Scene&, Runner& r, SequenceHandle) { r.SetEnabled(false); }},
        {"deactivate", [](Scene&, Runner& r, SequenceHandle) { r.gameObject().SetActive(false); }},
        {"destroy", [](Scene& s, Runner& r, SequenceHandle) { s.Destroy(&r.gameObject()); }},
        {"stop", [](Scene&, Runner& r, SequenceHandle h) { r.StopSequence(h); }},
        {"stop all", [](Scene&, Runner& r, SequenceHandle) { r.StopAllSequences(); }},
    };
    for (const Case& c : cases) {
        Scene scene;
        auto& r = scene.CreateGameObject("r").AddComponent<Runner>();
        int resumed = 0;
        SequenceHandle h = r.StartSequence([](int& n) -> Sequence {
            for (;;) {
                co_await NextFrame();
                ++n;
            }
        }(resumed));
        scene.StepFrames(2);
        EXPECT_EQ(resumed, 2);
        c.stop(scene, r, h);
        scene.StepFrames(3);
        // One more resume is allowed because a destroyed object lives until the end of its frame,
        // so its sequence may still run once: 2 becomes 3.
        EXPECT_LE(resumed, 3) << c.what;
        EXPECT_FALSE(scene.sequences().IsRunning(h)) << c.what;
        if (std::string(c.what) == "disable") {
            // Enabling the component must not revive what disabling it stopped.
            r.SetEnabled(true);
            scene.StepFrames(2);
            EXPECT_LE(resumed, 3) << "a stopped sequence does not come back";
        }
    }
}

TEST(Sequence, ExceptionIsLoggedAndEndsOnlyThatSequence) {
    Scene scene;
    LogCapture capture;
    auto& r = scene.CreateGameObject("r").AddComponent<Runner>();
    // Throws on the first frame, after its wait, so the exception surfaces while the scene is
    // stepping and not in StartSequence.
    r.StartSequence([]() -> Sequence {
        co_await NextFrame();
        throw std::runtime_error("boom");
    }());
    int n = 0;
    r.StartSequence([](int& k) -> Sequence {
        for (;;) {
            co_await NextFrame();
            ++k;
        }
    }(n));
    scene.StepFrames(3);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "boom"));
    // Three frames give three resumes, so the other sequence missed none, not even in the frame of
    // the throw.
    EXPECT_EQ(n, 3);
}
