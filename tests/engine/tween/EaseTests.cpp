/*
 * Checks the easing functions as pure maps from time to progress, then through real tweens. Exact
 * end values, known mid values and the symmetries between In, Out and InOut together pin down the
 * curves without repeating their formulas. The last test steps a scene to see which curve a tween
 * uses with and without SetEase.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TweenTestSupport.h"
#include "engine/core/AnimationCurve.h"
#include "engine/tween/Ease.h"

using namespace engine;

namespace {

// Walks the enum's numeric values, so it relies on Linear being first, InOutBounce last and no
// gaps between them. An ease added after InOutBounce would be missed.
std::vector<Ease> AllEases() {
    std::vector<Ease> all;
    for (int i = static_cast<int>(Ease::Linear); i <= static_cast<int>(Ease::InOutBounce); ++i)
        all.push_back(static_cast<Ease>(i));
    return all;
}

// {In, Out, InOut} of each family; `halves`: InOut is In and Out at double speed (Back and
// Elastic retune their InOut instead).
struct Family {
    Ease in, out, inOut;
    bool halves;
};
const Family kFamilies[] = {
    {Ease::InSine, Ease::OutSine, Ease::InOutSine, true},
    {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, true},
    {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, true},
    {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart, true},
    {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint, true},
    {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo, true},
    {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc, true},
    {Ease::InBack, Ease::OutBack, Ease::InOutBack, false},
    {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, false},
    {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce, true},
};

}  // namespace

TEST(Ease, EveryCurveMapsZeroToZeroAndOneToOneExactly) {
    const auto all = AllEases();
    // Linear plus ten families of three. Adding an ease inside the range means raising this
    // number.
    ASSERT_EQ(all.size(), 31u);
    for (Ease e : all) {
        SCOPED_TRACE(EaseName(e));
        // Compared exactly, not nearly: a tween scaled by these values then starts and ends right
        // on its end points.
        EXPECT_EQ(EvaluateEase(e, 0.0f), 0.0f);
        EXPECT_EQ(EvaluateEase(e, 1.0f), 1.0f);
        // Outside [0, 1] the time is clamped.
        EXPECT_EQ(EvaluateEase(e, -0.5f), 0.0f);
        EXPECT_EQ(EvaluateEase(e, 1.5f), 1.0f);
        // Continuous at the ends: no jump just inside them (Circ is steepest there).
        EXPECT_NEAR(EvaluateEase(e, 1e-6f), 0.0f, 0.01f);
        // For InCirc the gap here is about sqrt(2e-6) = 0.0014, well within the 0.01 allowed.
        EXPECT_NEAR(EvaluateEase(e, 1.0f - 1e-6f), 1.0f, 0.01f);
    }
}

TEST(Ease, MidValues) {
    struct Case {
        Ease ease;
        float t, expected;
    };
    // Some by hand: InOutQuad at 0.25 is half of InQuad at 0.5, 0.25 / 2 = 0.125; OutQuart at 0.5
    // is 1 - 0.5^4 = 0.9375; InExpo at 0.5 is 2^-5 = 0.03125.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},         {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},       {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},      {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InOutSine, 0.5f, 0.5f},      {Ease::OutSine, 1.0f / 3.0f, 0.5f},
        {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::InBack, 0.5f, -0.0876975f},  {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::OutCirc, 0.5f, 0.8660254f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EaseName(c.ease));
        EXPECT_NEAR(EvaluateEase(c.ease, c.t), c.expected, 1e-5f);
    }
    // Elastic and Back overshoot; the others stay in range.
    EXPECT_GT(EvaluateEase(Ease::OutElastic, 0.1f), 1.0f);
    EXPECT_LT(EvaluateEase(Ease::InBack, 0.2f), 0.0f);
}

TEST(Ease, OutMirrorsInAndInOutIsSymmetric) {
    for (const Family& f : kFamilies) {
        SCOPED_TRACE(EaseName(f.in));
        for (float t : {0.1f, 0.25f, 0.4f, 0.5f, 0.7f, 0.9f}) {
            // Out is In turned by half a turn about the middle of the graph: OutQuad(0.25) = 1 -
            // InQuad(0.75) = 1 - 0.5625 = 0.4375.
            EXPECT_NEAR(EvaluateEase(f.out, t), 1.0f - EvaluateEase(f.in, 1.0f - t), 1e-5f) << t;
            EXPECT_NEAR(EvaluateEase(f.inOut, t), 1.0f - EvaluateEase(f.inOut, 1.0f - t), 1e-5f)
                << t;
        }
        if (f.halves) {
            // The first half is In at time 2t, the second Out at time 2t - 1, each at half height.
            // For Quad: 0.5 * 0.16 = 0.08 at 0.2, and 0.5 + 0.5 * 0.84 = 0.92 at 0.8.
            EXPECT_NEAR(EvaluateEase(f.inOut, 0.2f), 0.5f * EvaluateEase(f.in, 0.4f), 1e-5f);
            EXPECT_NEAR(EvaluateEase(f.inOut, 0.8f), 0.5f + 0.5f * EvaluateEase(f.out, 0.6f),
                        1e-5f);
        }
    }
}

TEST(Ease, TweensUseOutQuadByDefaultAndACurveWhenGiven) {
    tweentest::TweenScene s;
    float byDefault = 0, byCurve = 0;
    s.tweens.To([&] { return byDefault; }, [&](float v) { byDefault = v; }, 10.0f, 1.0f);
    AnimationCurve curve({{0, 0, 0, 0}, {0.5f, 0.8f, 0, 0}, {1, 1, 0, 0}});
    s.tweens.To([&] { return byCurve; }, [&](float v) { byCurve = v; }, 10.0f, 1.0f).SetEase(curve);
    s.scene.StepFrames(2, 0.25f);
    // Half time: OutQuad(0.5) = 0.75 of the way to 10. The curve is sampled right on its middle
    // key, 0.8, so its tangents do not affect the 8 below.
    EXPECT_FLOAT_EQ(byDefault, 7.5f);
    EXPECT_FLOAT_EQ(byCurve, 8.0f);
    s.scene.StepFrames(2, 0.25f);
    EXPECT_EQ(byDefault, 10.0f);
    EXPECT_EQ(byCurve, 10.0f);
}
