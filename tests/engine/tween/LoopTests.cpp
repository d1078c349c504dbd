#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TweenTestSupport.h"
#include "engine/tween/detail/TweenerCore.h"

using namespace engine;
using tweentest::TweenScene;

TEST(TweenLoops, ValuesAtLoopBoundariesAndStepCallbacks) {
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        Ease ease;
        std::vector<float> every500ms;  // values at 0.5 s, 1.0 s, 1.5 s, ...
    };
    // 0 to 10 in 1 s per loop.
    const Case cases[] = {
        {"yoyo", 2, LoopType::Yoyo, Ease::Linear, {5, 10, 5, 0, 0}},
        {"restart", 3, LoopType::Restart, Ease::Linear, {5, 0, 5, 0, 5, 10, 10}},
        {"incremental", 3, LoopType::Incremental, Ease::Linear, {5, 10, 15, 20, 25, 30, 30}},
        // The way back plays the ease mirrored in time: 0.25 s into it, the value is the one
        // 0.75 s into the way out.
        {"yoyo eased", 2, LoopType::Yoyo, Ease::OutQuad, {7.5f, 10, 7.5f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TweenScene s;
        float x = 0.0f;
        s.Linear(x, 10.0f, 1.0f)
            .SetEase(c.ease)
            .SetLoops(c.loops, c.type)
            .OnStepComplete(s.journal.Note("step"))
            .OnComplete(s.journal.Note("complete"));
        for (size_t i = 0; i < c.every500ms.size(); ++i) {
            s.scene.StepFrames(2, 0.25f);
            EXPECT_FLOAT_EQ(x, c.every500ms[i]) << "at " << (i + 1) * 0.5 << " s";
            EXPECT_EQ(s.journal.Count("step"), std::min<int>(static_cast<int>(i + 1) / 2, c.loops));
        }
        EXPECT_EQ(s.journal.Count("complete"), 1);
    }
    // Yoyo with the ease: 1.25 s is 0.25 s into the way back.
    TweenScene s;
    float x = 0.0f;
    s.Linear(x, 10.0f, 1.0f).SetEase(Ease::OutQuad).SetLoops(2, LoopType::Yoyo);
    s.scene.StepFrames(5, 0.25f);
    EXPECT_FLOAT_EQ(x, 10.0f * EvaluateEase(Ease::OutQuad, 0.75f));
}

TEST(TweenLoops, LoopsLoseNoTimeAndEachEndCountsOnce) {
    // Loops of 0.1 s under frames of 0.07 s: several may end in one frame, none is skipped,
    // and the value follows the exact time.
    TweenScene s;
    float x = 0.0f;
    auto h =
        s.Linear(x, 1.0f, 0.1f).SetLoops(-1, LoopType::Yoyo).OnStepComplete(s.journal.Note("step"));
    double t = 0.0;
    for (int frame = 1; frame <= 50; ++frame) {
        s.scene.Step(0.07f);
        t += static_cast<double>(0.07f);
        const int ends = static_cast<int>(std::floor(t / 0.1 + 1e-6));
        const double inLoop = t - ends * 0.1;
        const double expected = ends % 2 == 0 ? inLoop / 0.1 : 1.0 - inLoop / 0.1;
        ASSERT_EQ(s.journal.Count("step"), ends) << "frame " << frame;
        ASSERT_NEAR(x, expected, 1e-4) << "frame " << frame;
        ASSERT_EQ(h.completedLoops(), ends);
    }

    // A long frame crossing many loop ends reports each of them.
    TweenScene burst;
    float y = 0.0f;
    burst.Linear(y, 1.0f, 0.1f)
        .SetLoops(5)
        .OnStepComplete(burst.journal.Note("step"))
        .OnComplete(burst.journal.Note("complete"));
    burst.scene.Step(0.25f);
    EXPECT_EQ(burst.journal.Count("step"), 2);
    EXPECT_NEAR(y, 0.5f, 1e-4f);
    burst.scene.Step(0.3f);
    EXPECT_EQ(burst.journal.Count("step"), 5);
    EXPECT_EQ(burst.journal.Count("complete"), 1);
    EXPECT_EQ(y, 1.0f);
}

TEST(TweenLoops, AStepHandsBackTheTimeItDidNotUse) {
    // Delay 0.1 s, then two loops of 0.25 s: 0.6 s in all.
    detail::IntervalCore core(0.25);
    core.SetDelay(0.1);
    core.SetLoops(2, LoopType::Restart);
    double leftover = -1.0;
    ASSERT_TRUE(core.Advance(0.5, &leftover));
    EXPECT_EQ(leftover, 0.0);
    EXPECT_EQ(core.completedLoops(), 1);
    ASSERT_TRUE(core.Advance(0.3, &leftover));
    EXPECT_NEAR(leftover, 0.2, 1e-12);
    EXPECT_TRUE(core.complete());
}
