/*
 * Builds sequences of tweens, intervals and callbacks, steps a scene frame by frame and compares
 * both the animated values and a journal of callback names. The journal keeps adding lines, so
 * each comparison covers the order and number of calls since the scene was made. Placement and
 * timing come first, then loops and early completion, and finally ownership of nested tweens and
 * the loss of a target. Once appended, a tween is driven by its sequence and no longer plays or
 * counts on its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "TweenTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/TransformTweens.h"

using namespace engine;
using tweentest::TweenScene;
using Lines = std::vector<std::string>;

TEST(TweenSequence, PlacesAppendJoinInsertIntervalsAndCallbacks) {
    TweenScene s;
    float a = 0, b = 0, c = 0, d = 0;
    auto seq = s.tweens.CreateSequence();
    // Before the final call, a lies at 0 to 1, b and c at 1 to 1.5, d at 0.25 to 0.75, "mid" at
    // 0.75 and "end" at 2. Join starts c together with b, the tween appended last. PrependInterval
    // then moves everything 0.5 s later, including what was inserted at a fixed time.
    seq.Append(s.Linear(a, 1, 1.0f))
        .Append(s.Linear(b, 1, 0.5f))
        .Join(s.Linear(c, 1, 0.5f))
        .Insert(0.25f, s.Linear(d, 1, 0.5f))
        .AppendInterval(0.5f)
        .AppendCallback(s.journal.Note("end"))
        .InsertCallback(0.75f, s.journal.Note("mid"))
        .PrependInterval(0.5f);
    seq.OnComplete(s.journal.Note("complete")).OnKill(s.journal.Note("kill"));
    // Now: a 0.5..1.5, d 0.75..1.25, "mid" at 1.25, b and c 1.5..2.0, "end" at 2.5.
    EXPECT_FLOAT_EQ(seq.duration(), 2.5f);

    struct Sample {
        float a, b, c, d;
        Lines lines;
    };
    // Row i is the state after (i + 1) * 0.25 s. `lines` is the whole journal so far, not just
    // what that frame added, and the last row fixes the order of a normal end: callback, complete,
    // kill.
    const Sample every250ms[] = {
        {0, 0, 0, 0, {}},
        {0, 0, 0, 0, {}},
        {0.25f, 0, 0, 0, {}},
        {0.5f, 0, 0, 0.5f, {}},
        {0.75f, 0, 0, 1, {"mid"}},
        {1, 0, 0, 1, {"mid"}},
        {1, 0.5f, 0.5f, 1, {"mid"}},
        {1, 1, 1, 1, {"mid"}},
        {1, 1, 1, 1, {"mid"}},
        {1, 1, 1, 1, {"mid", "end", "complete", "kill"}},
    };
    for (size_t i = 0; i < std::size(every250ms); ++i) {
        SCOPED_TRACE(testing::Message() << "at " << (i + 1) * 0.25 << " s");
        s.scene.Step(0.25f);
        const Sample& e = every250ms[i];
        EXPECT_FLOAT_EQ(a, e.a);
        EXPECT_FLOAT_EQ(b, e.b);
        EXPECT_FLOAT_EQ(c, e.c);
        EXPECT_FLOAT_EQ(d, e.d);
        EXPECT_EQ(s.journal.lines, e.lines);
    }
    // Finishing also kills the sequence, so the handle goes inactive without an explicit Kill.
    EXPECT_FALSE(seq.IsActive());
}

TEST(TweenSequence, LosesNoTimeAtJointsOrLoopsWithOddFrameLengths) {
    // Three 0.3 s steps of x: 0 to 1, 1 to 2, 2 to 3; the sequence loops twice. Under 0.07 s
    // frames, every frame the value must match the exact elapsed time.
    struct Case {
        LoopType type;
        std::function<double(double)> expected;  // x at time t
    };
    // At 1.8 s Restart must rest on 3; the fmod alone would wrap towards 0 there. Yoyo runs back
    // in the second loop: at 1.35 s x is 3 - 0.45 / 0.3 = 1.5.
    const Case cases[] = {
        {LoopType::Restart, [](double t) { return t >= 1.8 ? 3.0 : std::fmod(t, 0.9) / 0.3; }},
        {LoopType::Yoyo,
         [](double t) { return t >= 1.8  ? 0.0
                               : t < 0.9 ? t / 0.3
                                         : 3.0 - (t - 0.9) / 0.3; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type == LoopType::Restart ? "restart" : "yoyo");
        TweenScene s;
        auto& go = s.scene.CreateGameObject("go").transform();
        auto seq = s.tweens.CreateSequence();
        // All three are created while x is 0, yet each must run on from where the one before
        // ended. The start value therefore has to be read when a tween begins to play, not when it
        // is made.
        for (float to : {1.0f, 2.0f, 3.0f})
            seq.Append(tween::DOMoveX(go, to, 0.3f).SetEase(Ease::Linear));
        int completedAt = -1;
        seq.SetLoops(2, c.type).OnComplete([&] { completedAt = s.scene.time().frameCount(); });
        double t = 0.0;
        for (int frame = 1; frame <= 30; ++frame) {
            s.scene.Step(0.07f);
            // Adds the same float step the scene receives, widened to double, so both clocks
            // advance by equal amounts.
            t += static_cast<double>(0.07f);
            ASSERT_NEAR(go.position().x, c.expected(t), 1e-4) << "frame " << frame;
        }
        EXPECT_EQ(completedAt, 26);  // 1.8 s / 0.07 s = 25.7
    }
}

TEST(TweenSequence, CallbacksFireAsThePlayheadPassesThemInEveryLoop) {
    struct Case {
        LoopType type;
        Lines expected;
    };
    const Case cases[] = {
        {LoopType::Restart,
         {"begin", "x done", "end", "step", "begin", "x done", "end", "step", "done"}},
        // Backwards, the start callback is passed again and the end one is where it turns;
        // the nested tween plays back to its start, which does not complete it.
        {LoopType::Yoyo, {"begin", "x done", "end", "step", "begin", "step", "done"}},
    };
    for (const Case& c : cases) {
        TweenScene s;
        float x = 0;
        s.tweens.CreateSequence()
            .AppendCallback(s.journal.Note("begin"))
            .Append(s.Linear(x, 1, 0.5f).OnComplete(s.journal.Note("x done")))
            .AppendCallback(s.journal.Note("end"))
            .SetLoops(2, c.type)
            .OnStepComplete(s.journal.Note("step"))
            .OnComplete(s.journal.Note("done"));
        // Ten frames of 0.1 s cover the two 0.5 s loops exactly, so the second loop's end falls on
        // the last frame.
        s.scene.StepFrames(10, 0.1f);
        EXPECT_EQ(s.journal.lines, c.expected);
        EXPECT_FLOAT_EQ(x, c.type == LoopType::Restart ? 1.0f : 0.0f);
    }
}

// Both runs must give the same journal. From outside, the kill comes at 0.25 s, before "half" is
// due, and has to run that callback too. From inside, the second frame reaches 0.5 s and the
// callback completes the sequence that is still calling it; "half" must not run again.
TEST(TweenSequence, KillWithCompleteRunsWhatIsLeftOnce) {
    for (bool fromInside : {false, true}) {
        SCOPED_TRACE(fromInside ? "completed by its own callback" : "completed from outside");
        TweenScene s;
        float x = 0, y = 0;
        auto seq = s.tweens.CreateSequence().SetId("unlock");
        seq.Append(s.Linear(x, 1, 1.0f).OnComplete(s.journal.Note("x done")))
            .InsertCallback(0.5f,
                            [&] {
                                s.journal.lines.push_back("half");
                                if (fromInside) s.tweens.Complete("unlock");
                            })
            .Append(s.Linear(y, 2, 1.0f))
            .AppendCallback(s.journal.Note("end"))
            .OnComplete(s.journal.Note("complete"))
            .OnKill(s.journal.Note("kill"));
        s.scene.StepFrames(fromInside ? 3 : 1, 0.25f);
        if (!fromInside) {
            EXPECT_EQ(s.tweens.Kill("unlock", true), 1);
        }
        EXPECT_EQ(x, 1.0f);
        // y had not begun when the sequence was completed, yet it ends on its target like x.
        EXPECT_EQ(y, 2.0f);
        EXPECT_EQ(s.journal.lines, (Lines{"half", "x done", "end", "complete", "kill"}));
        // Three more seconds, longer than the whole 2 s sequence, to show that nothing plays or
        // reports a second time.
        s.scene.StepFrames(12, 0.25f);
        EXPECT_EQ(s.journal.lines.size(), 5u);
    }
}

TEST(TweenSequence, OwnsItsTweensAndRefusesLateOrForeignAdditions) {
    LogCapture log;
    TweenScene s;
    float x = 0, y = 0, z = 0, w = 0;
    auto child = s.Linear(x, 1, 0.5f).SetId("child");
    auto played = s.Linear(y, 1, 0.5f);
    auto endless = s.Linear(w, 1, 0.25f).SetLoops(-1, LoopType::Yoyo);
    auto inner = s.tweens.CreateSequence().Append(endless).AppendInterval(0.25f);
    auto seq = s.tweens.CreateSequence().SetId("s").Append(child).Append(inner);
    // 0.5 s of child plus 0.5 s of inner. The endless tween counts as a single pass of 0.25 s,
    // since an infinite part would leave no place for what follows it.
    EXPECT_FLOAT_EQ(seq.duration(), 1.0f);
    // Id lookups see only tweens that play on their own, so a nested one is neither found nor
    // killed by its id.
    EXPECT_FALSE(s.tweens.IsTweening("child"));
    EXPECT_EQ(s.tweens.Kill("child"), 0);
    EXPECT_EQ(s.tweens.activeCount(), 2);  // the sequence and `played`

    // This frame starts both `seq` and `played`, which is what makes the additions below too late.
    s.scene.Step(0.25f);
    child.Kill();
    seq.Append(s.Linear(z, 1, 0.5f));
    // Two refusals for different reasons: `played` is already running, and `child` already belongs
    // to `seq`. A refused tween stays where it was.
    s.tweens.CreateSequence().Append(played).Append(child);
    auto self = s.tweens.CreateSequence();
    self.Append(self);
    EXPECT_TRUE(child.IsActive());

    // With the first frame this makes 1.5 s, enough for the 1 s sequence and for z, which plays
    // alone for 0.5 s.
    s.scene.StepFrames(5, 0.25f);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(w, 1.0f);  // the endless nested tween played once
    EXPECT_FALSE(child.IsActive());
    EXPECT_EQ(z, 1.0f);  // refused, so it played on its own

    auto text = [&](const char* t) { return log.Contains(LogLevel::Warning, t); };
    EXPECT_TRUE(text("Tween: endless loops inside a sequence play once"));
    EXPECT_TRUE(
        text("Tween \"child\": a tween inside a sequence cannot be killed on its own; "
             "kill the sequence"));
    EXPECT_TRUE(
        text("Sequence \"s\": Append ignored, the sequence has already started or was "
             "killed"));
    EXPECT_TRUE(text("Sequence: Append ignored, the tween has already started playing"));
    EXPECT_TRUE(text("Sequence: Append ignored, the tween is already in a sequence"));
    EXPECT_TRUE(text("Sequence: Append ignored, a sequence cannot contain itself"));
}

TEST(TweenSequence, StopsWhenANestedTweensTargetIsDestroyed) {
    TweenScene s;
    GameObject& go = s.scene.CreateGameObject("badge");
    auto seq = s.tweens.CreateSequence();
    seq.Append(tween::DOScale(go.transform(), 2.0f, 0.5f))
        .AppendCallback(s.journal.Note("after"))
        .OnUpdate(s.journal.Note("update"))
        .OnComplete(s.journal.Note("complete"))
        .OnKill(s.journal.Note("kill"));
    s.scene.Step(0.25f);
    s.scene.DestroyImmediate(&go);
    s.scene.StepFrames(4, 0.25f);
    // Only the frame before the destruction left a line. Losing the target drops the whole
    // sequence silently: the later callback, OnComplete and even OnKill do not run.
    EXPECT_EQ(s.journal.lines, (Lines{"update"}));
    EXPECT_FALSE(seq.IsActive());
    EXPECT_EQ(s.tweens.activeCount(), 0);
}
