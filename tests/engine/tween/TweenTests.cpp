/*
 * Steps a real scene by hand on its virtual clock and compares tweened values, callback records
 * and frame numbers with figures worked out beforehand. A test usually builds a TweenScene, starts
 * tweens whose getters and setters reach local floats or transforms, advances a fixed number of
 * frames and then reads the locals, the journal and the active count. The usual frame of 0.25 s is
 * exact in binary, so sums of frames land on the ends without rounding; with 0.1 s frames the
 * values in mid-flight get a tolerance. The callbacks hold references to the test's locals, so the
 * scene must not be stepped after those have gone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "TweenTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/TransformTweens.h"

using namespace engine;
using tweentest::TweenScene;
using Lines = std::vector<std::string>;

namespace {

// Runs `action` in its Update of frame `frame`.
struct FrameHook : Behaviour {
    // No frame is chosen until the test sets one, and the empty action is skipped by the check in
    // Update, so adding the component does nothing by itself.
    int frame = 0;
    std::function<void()> action;
    void Update() override {
        if (time().frameCount() == frame && action) action();
    }
};

// Coroutine that serves as the yardstick for tween timing. It keeps references across the wait, so
// both the int and the scene must outlive the sequence.
Sequence WaitThenMark(float seconds, int& markFrame, Scene& scene) {
    co_await Wait(seconds);
    markFrame = scene.time().frameCount();
}

}  // namespace

// Follows one tween from creation to release. The ease gives 1 - (1 - 0.5)^2 = 0.75 at half time,
// so going from 2 to 6 shows 2 + 4 * 0.75 = 5 after two frames of 0.25 s.
TEST(Tween, PlaysWithTheDefaultEaseAndCallbacksInOrderThenLetsGo) {
    TweenScene s;
    float x = 2.0f;
    int updates = 0;
    auto h = s.tweens.To([&] { return x; }, [&](float v) { x = v; }, 6.0f, 1.0f)
                 .SetId("count")
                 .OnStart(s.journal.Note("start"))
                 .OnUpdate([&] { ++updates; })
                 .OnStepComplete(s.journal.Note("step"))
                 .OnComplete(s.journal.Note("complete"))
                 .OnKill(s.journal.Note("kill"));
    // Creation alone must not write to x, yet the id can already be found before the first frame.
    EXPECT_EQ(x, 2.0f);
    EXPECT_TRUE(s.tweens.IsTweening("count"));

    // Far-apart ends, where start + (end - start) would miss the end in float.
    float far = 1000.0f;
    // The difference 0.001 - 1000 is rounded to the coarse float spacing near 1000, so adding it
    // back to 1000 does not give 0.001f. The exact comparison below therefore needs the last step
    // to use the end value itself.
    s.tweens.To([&] { return far; }, [&](float v) { far = v; }, 0.001f, 1.0f);
    s.scene.StepFrames(2, 0.25f);
    EXPECT_FLOAT_EQ(x, 5.0f);  // OutQuad at half time: 3/4 of the way
    EXPECT_TRUE(h.IsActive());
    EXPECT_FLOAT_EQ(h.elapsed(), 0.5f);

    // The fourth frame brings the time to exactly 1 s. It still counts as an update, hence 4, and
    // the tween is released within that same frame.
    s.scene.StepFrames(2, 0.25f);
    EXPECT_EQ(x, 6.0f);
    EXPECT_EQ(far, 0.001f);
    EXPECT_EQ(updates, 4);
    EXPECT_EQ(s.journal.lines, (Lines{"start", "step", "complete", "kill"}));
    EXPECT_FALSE(h.IsActive());
    EXPECT_FALSE(s.tweens.IsTweening("count"));

    // A handle to a finished tween is inert.
    h.SetDelay(1.0f).OnComplete(s.journal.Note("late")).Kill(true);
    // Another full second of frames would reveal a delay or a callback that had wrongly been taken
    // up by the finished tween.
    s.scene.StepFrames(4, 0.25f);
    EXPECT_EQ(updates, 4);
    EXPECT_EQ(s.journal.lines.size(), 4u);
    EXPECT_EQ(s.tweens.activeCount(), 0);

    // Also once its scene is gone.
    TweenHandle orphan;
    {
        // The inner scope destroys the scene with its Tweens system while the call is still
        // pending, so the handle outlives the system it came from.
        TweenScene other;
        orphan = other.tweens.DelayedCall(1.0f, [] {});
        EXPECT_TRUE(orphan.IsActive());
    }
    EXPECT_FALSE(orphan.IsActive());
    orphan.SetLoops(2).Kill();
}

// Compares a delayed call with a coroutine wait begun in the same Update. Created in frame 3, both
// first count time in frame 4, so ten frames of 0.1 s make them due in frame 13.
TEST(Tween, CreatedDuringAFrameStartsWithTheNextOneLikeAWait) {
    TweenScene s;
    auto& hook = s.scene.CreateGameObject("hook").AddComponent<FrameHook>();
    int callFrame = -1, waitFrame = -1;
    float x = 0.0f;
    hook.frame = 3;
    hook.action = [&] {
        s.tweens.DelayedCall(1.0f, [&] { callFrame = s.scene.time().frameCount(); });
        s.Linear(x, 1.0f, 1.0f);
        hook.StartSequence(WaitThenMark(1.0f, waitFrame, s.scene));
    };
    s.scene.StepFrames(3, 0.1f);
    EXPECT_EQ(x, 0.0f);  // not played in the frame that created it
    // This is frame 4, the first one the tween plays: a tenth of its second has passed, so x is
    // about 0.1.
    s.scene.Step(0.1f);
    EXPECT_NEAR(x, 0.1f, 1e-5f);
    s.scene.StepFrames(20, 0.1f);
    EXPECT_EQ(callFrame, 13);
    // Comparing the two with each other keeps the rule in force that a delayed call and a wait of
    // equal length end in the same frame.
    EXPECT_EQ(waitFrame, callFrame);
    EXPECT_EQ(x, 1.0f);
}

// Works in frame numbers. At game scale 0.1 a 0.1 s frame is worth 0.01 s of scaled time, so the 1
// s delay lasts 100 frames; a real-time tween still needs 10.
TEST(Tween, RealTimeTweensKeepTheirTimingWhenTheGameSlowsDown) {
    struct Case {
        bool realTime;
        float tweenScale, gameScale;
        int startFrame, halfFrame, endFrame;
    };
    // 0.1 s frames; delay 1 s then 1 s of tween.
    const Case cases[] = {
        {true, 1.0f, 0.1f, 10, 15, 20},      // real time ignores the slow-down
        {false, 1.0f, 0.1f, 100, 150, 200},  // scaled time stretches tenfold
        {false, 2.0f, 1.0f, 5, 8, 10},       // the tween's own scale doubles its speed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "realTime=" << c.realTime << " scale=" << c.tweenScale);
        TweenScene s;
        s.scene.time().SetTimeScale(c.gameScale);
        // The -1 values cannot come from a tween running from 0 to 1 or from a frame number, so a
        // callback that never ran shows up as a failed comparison.
        float x = 0.0f, atHalf = -1.0f;
        int started = -1, ended = -1;
        auto frame = [&] { return s.scene.time().frameCount(); };
        // The tween's own scale speeds up the delay as well as the play: at scale 2 a frame counts
        // 0.2 s, so the delay is over in frame 5 and the end comes in frame 10.
        s.Linear(x, 1.0f, 1.0f)
            .SetDelay(1.0f)
            .SetUpdate(c.realTime)
            .SetTimeScale(c.tweenScale)
            .OnStart([&] { started = frame(); })
            .OnUpdate([&] {
                if (frame() == c.halfFrame) atHalf = x;
            })
            .OnComplete([&] { ended = frame(); });
        // 250 frames leave room beyond the slowest case, which ends in frame 200.
        s.scene.StepFrames(250, 0.1f);
        EXPECT_EQ(started, c.startFrame);
        EXPECT_EQ(ended, c.endFrame);
        // At scale 2 no frame falls on the exact middle. Frame 8 stands at 8 * 0.2 = 1.6 s, which
        // is 0.6 s past the delay, so the expected value is 0.6.
        EXPECT_NEAR(atHalf, c.tweenScale == 1.0f ? 0.5f : 0.6f, 1e-4f);
    }
}

// Checks where a killed tween leaves its value for each loop type. With completion the value is
// that of the end of the last loop, which for yoyo depends on whether the number of loops is even
// or odd; without it the value stays put.
TEST(Tween, KillWithCompleteLandsOnTheEndAndCompletesOnce) {
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        int framesBeforeKill;  // of 0.25 s; loops last 1 s
        bool complete;
        float value;  // after the kill
        int completes;
    };
    // Six frames are 1.5 s, the middle of the second loop. Yoyo is then on its way back at 5:
    // three loops finish at 10, while an endless one finishes the way back at 0. Incremental runs
    // its second loop from 10 to 20, so it lands on 20.
    const Case cases[] = {
        {"once", 1, LoopType::Restart, 2, true, 10.0f, 1},
        {"once, no complete", 1, LoopType::Restart, 2, false, 5.0f, 0},
        {"before it played", 2, LoopType::Restart, 0, true, 10.0f, 1},
        {"yoyo, even loops", 2, LoopType::Yoyo, 2, true, 0.0f, 1},
        {"yoyo, odd loops", 3, LoopType::Yoyo, 6, true, 10.0f, 1},
        {"yoyo, no complete", 3, LoopType::Yoyo, 6, false, 5.0f, 0},
        // Endless: the current loop is played out as the last one.
        {"endless yoyo, going back", -1, LoopType::Yoyo, 6, true, 0.0f, 1},
        {"endless restart", -1, LoopType::Restart, 10, true, 10.0f, 1},
        {"endless incremental", -1, LoopType::Incremental, 6, true, 20.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TweenScene s;
        float x = 0.0f;
        s.Linear(x, 10.0f, 1.0f)
            .SetLoops(c.loops, c.type)
            .SetId("CanonScale7")
            .OnStart(s.journal.Note("start"))
            .OnComplete(s.journal.Note("complete"))
            .OnKill(s.journal.Note("kill"));
        s.scene.StepFrames(c.framesBeforeKill, 0.25f);
        // Kill returns how many tweens it stopped, so 1 here and 0 for the repeated call below
        // show that the id is free at once, without waiting for a frame.
        EXPECT_EQ(s.tweens.Kill("CanonScale7", c.complete), 1);
        EXPECT_FLOAT_EQ(x, c.value);
        EXPECT_EQ(s.journal.Count("complete"), c.completes);
        EXPECT_EQ(s.journal.Count("kill"), 1);
        // This also holds for the case killed after zero frames: completing a tween that never
        // played must run OnStart before OnComplete.
        EXPECT_EQ(s.journal.Count("start"), 1);
        EXPECT_FALSE(s.tweens.IsTweening("CanonScale7"));
        EXPECT_EQ(s.tweens.Kill("CanonScale7", true), 0);
        s.scene.StepFrames(8, 0.25f);
        EXPECT_FLOAT_EQ(x, c.value);
        // The journal holds one start and one kill, plus the completion if there was one. Two more
        // seconds of frames must not add a line.
        EXPECT_EQ(s.journal.lines.size(), c.completes + 2u);
    }
}

// Guards against re-entry. The second update calls Complete, which runs update 3 from within; that
// one calls Complete again and must be ignored, or the calls would recurse without end.
TEST(Tween, CompletingFromItsOwnCallbacksCompletesOnce) {
    TweenScene s;
    float x = 0.0f;
    int updates = 0;
    // The handle is stored before the callbacks are attached because the OnUpdate lambda captures
    // it by reference and needs it filled in when it runs.
    TweenHandle self = s.Linear(x, 10.0f, 1.0f).SetId("self");
    // From the second update on, each update completes it, including the update that the
    // completion itself runs.
    self.OnUpdate([&] {
            if (++updates >= 2) self.Complete();
        })
        .OnComplete([&] {
            s.journal.lines.push_back("complete");
            s.tweens.Kill("self", true);  // already completing: nothing more
        })
        .OnKill(s.journal.Note("kill"));
    s.scene.StepFrames(4, 0.25f);
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(s.journal.lines, (Lines{"complete", "kill"}));
    EXPECT_EQ(updates, 3);  // the frame's update, then the one of the completion
}

// A delayed call has three ways out: its time comes, Complete runs it early, or a plain Kill drops
// it unrun.
TEST(Tween, DelayedCallRunsWhenDueOrWhenKilledWithComplete) {
    TweenScene s;
    auto due = s.tweens.DelayedCall(0.5f, s.journal.Note("due"));
    auto completed = s.tweens.DelayedCall(2.0f, s.journal.Note("completed"));
    auto killed = s.tweens.DelayedCall(2.0f, s.journal.Note("killed"));
    s.scene.StepFrames(1, 0.25f);
    EXPECT_TRUE(s.journal.lines.empty());
    // Complete runs the callback at once, which puts "completed" ahead of "due" in the journal.
    // The second Complete finds an inactive handle and adds nothing.
    completed.Complete();
    completed.Complete();
    killed.Kill();
    // Three more seconds go past the 2 s mark of the completed and the killed call, so a leftover
    // of either would show.
    s.scene.StepFrames(12, 0.25f);
    EXPECT_EQ(s.journal.lines, (Lines{"completed", "due"}));
    EXPECT_FALSE(due.IsActive());
}

// Ids match as whole strings and targets match by transform. Two tweens share target a under
// different ids, so killing one by id must leave the other running.
TEST(Tween, KillByIdAndByTarget) {
    TweenScene s;
    auto& a = s.scene.CreateGameObject("a").transform();
    auto& b = s.scene.CreateGameObject("b").transform();
    tween::DOScale(a, 2.0f, 1.0f).SetId("CanonScale1").SetEase(Ease::Linear);
    tween::DOMoveX(a, 4.0f, 1.0f).SetId("Moving1").SetEase(Ease::Linear);
    tween::DOScale(b, 3.0f, 1.0f).SetId("CanonScale2").SetEase(Ease::Linear);
    s.scene.StepFrames(2, 0.25f);

    EXPECT_EQ(s.tweens.Kill("CanonScale1"), 1);
    EXPECT_EQ(s.tweens.Kill("CanonScale9"), 0);
    EXPECT_FALSE(s.tweens.IsTweening("CanonScale1"));
    EXPECT_TRUE(s.tweens.IsTweening("Moving1"));
    s.scene.Step(0.25f);
    // Scale went from 1 towards 2 for two frames, 1 + 0.5, and then stopped. The move had a third
    // frame: 4 * 0.75 = 3.
    EXPECT_FLOAT_EQ(a.localScale().x, 1.5f);  // stays where it was killed
    EXPECT_FLOAT_EQ(a.position().x, 3.0f);

    // The scale tween of a is already gone, so just the move is left to count.
    EXPECT_EQ(s.tweens.Kill(a), 1);
    EXPECT_FALSE(s.tweens.IsTweening(a));
    EXPECT_TRUE(s.tweens.IsTweening(b));

    // The restart pattern: kill by id, then start a new tween under that id.
    s.tweens.Kill("CanonScale2");
    tween::DOScale(b, 0.0f, 0.5f).SetId("CanonScale2");
    EXPECT_TRUE(s.tweens.IsTweening("CanonScale2"));
    // Killing with completion takes the scale straight to its end without a frame in between, so
    // the exact comparison with zero holds.
    EXPECT_EQ(s.tweens.KillAll(true), 1);
    EXPECT_EQ(b.localScale(), Vector3::zero());
    EXPECT_EQ(s.tweens.activeCount(), 0);
}

// Losing the target or the linked object drops a tween with neither OnComplete nor OnKill, unlike
// an explicit Kill. The tween on a plain float has no object of its own, so SetLink ties it to
// one.
TEST(Tween, StopsSilentlyWhenItsTargetOrLinkIsDestroyed) {
    TweenScene s;
    GameObject& moved = s.scene.CreateGameObject("moved");
    GameObject& owner = s.scene.CreateGameObject("owner");
    GameObject& early = s.scene.CreateGameObject("early");
    float shown = 0.0f;
    auto noteAll = [&](TweenHandle h, const std::string& name) {
        h.OnUpdate(s.journal.Note(name + " update"))
            .OnComplete(s.journal.Note(name + " complete"))
            .OnKill(s.journal.Note(name + " kill"));
    };
    noteAll(tween::DOMoveX(moved.transform(), 5.0f, 1.0f), "move");
    noteAll(s.Linear(shown, 1.0f, 1.0f).SetLink(owner), "linked");
    // A tween earlier in the frame destroys a later one's target mid-frame.
    s.tweens.DelayedCall(0.5f, [&] { s.scene.DestroyImmediate(&early); });
    noteAll(tween::DOScale(early.transform(), 2.0f, 1.0f), "early");

    s.scene.StepFrames(2, 0.25f);
    // The delayed call was created before the scale tween and so runs first. In the second frame,
    // at 0.5 s, it destroys the target before the scale tween has its turn.
    EXPECT_EQ(s.journal.Count("early update"), 1);  // its second update never came
    EXPECT_EQ(s.tweens.activeCount(), 2);

    s.scene.DestroyImmediate(&moved);
    s.scene.DestroyImmediate(&owner);
    // The count falls as soon as the objects are destroyed; no step is needed to clear the tweens
    // out.
    EXPECT_EQ(s.tweens.activeCount(), 0);
    s.scene.StepFrames(8, 0.25f);
    EXPECT_EQ(s.journal.Count("move update"), 2);
    EXPECT_EQ(s.journal.Count("linked update"), 2);
    for (const auto& line : s.journal.lines) EXPECT_EQ(line.find("complete"), std::string::npos);
    for (const auto& line : s.journal.lines) EXPECT_EQ(line.find("kill"), std::string::npos);
    EXPECT_FLOAT_EQ(shown, 0.5f);
}

// Callbacks change the set of tweens while a frame is walking through it. The walk must skip
// tweens killed ahead of it and leave new ones for the next frame.
TEST(Tween, CallbacksMayCreateAndKillTweens) {
    TweenScene s;
    // Legs chained from OnComplete under one id, the way a shuttling gate moves.
    float x = 0.0f;
    int legs = 0;
    // A named std::function lets the leg hand itself to OnComplete. It captures by reference, so
    // it has to stay alive until the last leg has finished.
    std::function<void()> leg = [&] {
        s.tweens.Kill("Moving3");  // the finishing leg itself: its OnKill runs here
        // The fourth call still kills the third leg but starts nothing, which gives 4 calls and 3
        // kills at the end.
        if (++legs > 3) return;
        s.Linear(x, legs % 2 ? 1.0f : 0.0f, 0.5f)
            .SetId("Moving3")
            .OnComplete(leg)
            .OnKill(s.journal.Note("leg kill"));
    };
    leg();

    // One tween kills another, creates a third and then kills itself, all from OnUpdate.
    float a = 0.0f, b = 0.0f;
    int updatesOfA = 0;
    s.Linear(a, 1.0f, 1.0f).SetId("a").OnKill(s.journal.Note("a kill")).OnUpdate([&] {
        // Tween a was created before b, so its first update kills b in the same frame before b has
        // moved.
        if (++updatesOfA == 1) {
            s.tweens.Kill("b");
            s.tweens.DelayedCall(0.25f, s.journal.Note("created"));
        }
        if (updatesOfA == 2) s.tweens.Kill("a");
    });
    s.Linear(b, 1.0f, 1.0f).SetId("b").OnKill(s.journal.Note("b kill"));

    s.scene.Step(0.25f);
    EXPECT_EQ(s.journal.Count("b kill"), 1);
    EXPECT_FLOAT_EQ(b, 0.0f);                  // killed before it played
    EXPECT_EQ(s.journal.Count("created"), 0);  // plays from the next frame
    // The call created in frame 1 first counts time here, and its 0.25 s are used up by this one
    // frame.
    s.scene.Step(0.25f);
    EXPECT_EQ(s.journal.Count("created"), 1);
    EXPECT_EQ(s.journal.Count("a kill"), 1);
    EXPECT_EQ(updatesOfA, 2);

    s.scene.StepFrames(12, 0.25f);
    EXPECT_EQ(legs, 4);
    EXPECT_EQ(s.journal.Count("leg kill"), 3);
    EXPECT_EQ(x, 1.0f);  // legs to 1, 0, 1
    EXPECT_EQ(s.tweens.activeCount(), 0);

    // KillAll from inside a callback, while the frame step walks the list.
    float c = 0.0f, d = 0.0f;
    // Completing c runs its OnUpdate again, so KillAll is also entered from within itself. Tween d
    // must still complete exactly once, though its own turn in the frame has not come.
    s.Linear(c, 1.0f, 1.0f).OnUpdate([&] { s.tweens.KillAll(true); });
    s.Linear(d, 1.0f, 1.0f).OnComplete(s.journal.Note("d complete"));
    s.scene.Step(0.25f);
    EXPECT_EQ(c, 1.0f);
    EXPECT_EQ(d, 1.0f);
    EXPECT_EQ(s.journal.Count("d complete"), 1);
}

// SetRelative adds the target to the start: 2 + 3 = 5. From swaps the ends, so the given 8 is the
// start and the old 2 the end; From(true) starts at 1 + 2 = 3 and returns to 1.
TEST(Tween, RelativeFromAndStartValuesReadAfterTheDelay) {
    TweenScene s;
    float relative = 2.0f, from = 2.0f, fromRelative = 1.0f, delayed = 0.0f;
    s.Linear(relative, 3.0f, 1.0f).SetRelative();
    s.Linear(from, 8.0f, 1.0f).From();
    s.Linear(fromRelative, 2.0f, 1.0f).From(true);
    s.Linear(delayed, 10.0f, 1.0f).SetDelay(0.5f);
    EXPECT_EQ(from, 8.0f);  // a From tween jumps to its start at once
    EXPECT_EQ(fromRelative, 3.0f);
    s.scene.Step(0.25f);
    delayed = 4.0f;  // moved during the delay: the tween starts from here
    s.scene.StepFrames(3, 0.25f);
    // One second has passed, 0.5 s of it delay, so the tween is half way from 4 to 10: 4 + 6 * 0.5
    // = 7. Reading the start at creation would give 5.
    EXPECT_FLOAT_EQ(delayed, 7.0f);
    s.scene.StepFrames(4, 0.25f);
    EXPECT_EQ(relative, 5.0f);
    EXPECT_EQ(from, 2.0f);
    EXPECT_EQ(fromRelative, 1.0f);
    EXPECT_EQ(delayed, 10.0f);
}

// Bad arguments are replaced or ignored with a warning, and a callback that throws costs just its
// own tween. The other tweens in the scene must play on to their ends.
TEST(Tween, BadInputIsLoggedAndPlaysSafely) {
    LogCapture log;
    TweenScene s;
    float x = 0.0f, y = 0.0f;
    s.Linear(x, 1.0f, -1.0f);
    s.Linear(y, 1.0f, 1.0f).SetDelay(std::numeric_limits<float>::quiet_NaN()).SetTimeScale(-2.0f);
    auto none = s.tweens.To(
        std::function<float()>(), [](float) {}, 1.0f, 1.0f);
    // An endless loop of zero length could never use up a frame's time, so it is cut down to a
    // single run.
    s.tweens.DelayedCall(0.0f, [] {}).SetLoops(-1);
    auto started = s.Linear(x, 2.0f, 1.0f).SetId("started");
    s.tweens.DelayedCall(0.25f, [] { throw std::runtime_error("boom"); }).SetId("thrower");
    // An int carries no message, so its log line has no text in brackets, unlike the runtime_error
    // above. This tween dies in its first update, after which the earlier tween on y carries on to
    // 1.
    s.Linear(y, 3.0f, 1.0f).OnUpdate([] { throw 7; });
    // One step is needed before the next line, since loops, delay and From can be changed until a
    // tween has started.
    s.scene.Step(0.25f);
    started.SetLoops(3).SetDelay(1.0f).From();
    s.scene.StepFrames(4, 0.25f);

    EXPECT_TRUE(
        log.Contains(LogLevel::Warning,
                     "Tween duration must be a finite number of seconds >= 0, got -1; using 0"));
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning,
                     "Tween delay must be a finite number of seconds >= 0, got nan; using 0"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "Tween: SetTimeScale ignored, the scale must be a finite value >= 0"));
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Tweens::To needs both a getter and a setter; no tween created"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "Tween: endless loops need a duration above 0; playing once"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "Tween \"started\": SetLoops ignored, the tween "
                             "has already started or is inside a sequence"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Tween \"started\": SetDelay ignored"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "Tween \"started\": From ignored, the tween has already started"));
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "Tween \"thrower\": a callback threw (boom); it is killed"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Tween: a callback threw; it is killed"));
    EXPECT_FALSE(none.IsActive());
    EXPECT_FALSE(s.tweens.IsTweening("thrower"));
    EXPECT_EQ(x, 2.0f);  // the started tween played on unchanged
    EXPECT_EQ(y, 1.0f);  // the NaN delay became 0
    EXPECT_EQ(s.tweens.activeCount(), 0);
}
