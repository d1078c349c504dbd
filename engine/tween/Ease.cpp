/*
 * Turns normalised time into eased progress. EvaluateEase settles times at or beyond the two ends
 * itself and passes the rest to a helper for the curve's family, so the helpers need not be exact
 * at 0 and 1. Sine and linear curves are simple enough to be computed in the switch. Nothing here
 * keeps state, so calls may come in any order.
 */
#include "engine/tween/Ease.h"

#include <cmath>
#include <iterator>

#include "engine/core/Math.h"

namespace engine {

namespace {

constexpr float kBack = 1.70158f;             // overshoot of the Back curves (about 10 %)
constexpr float kBackInOut = kBack * 1.525f;  // the same overshoot spread over two halves

// An n of 0 or less skips the loop and gives 1.
float Pow(float t, int n) {
    float r = 1.0f;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}

// Polynomial families: In = t^n, Out mirrors it, InOut joins both halves.
float InPoly(float t, int n) {
    return Pow(t, n);
}
float OutPoly(float t, int n) {
    return 1.0f - Pow(1.0f - t, n);
}
float InOutPoly(float t, int n) {
    return t < 0.5f ? Pow(2.0f, n - 1) * Pow(t, n) : 1.0f - Pow(-2.0f * t + 2.0f, n) * 0.5f;
}

// Four parabolas of equal curvature that touch 1 where they join. Since 7.5625 is 2.75 squared,
// the first reaches 1 at t = 1 / 2.75. Changing k or d alone opens gaps at the joins.
float OutBounce(float t) {
    constexpr float k = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return k * t * t;
    if (t < 2.0f / d) {
        // Moves the arc's lowest point to 0. At its right edge t becomes 0.5 / 2.75, so k * t * t
        // is 0.25 and adding 0.75 gives 1 again. The later arcs work alike with smaller widths.
        t -= 1.5f / d;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return k * t * t + 0.984375f;
}

// A sine wave whose size grows or decays by powers of two. The phase offsets put it at a peak
// where it must meet the end value: OutElastic at t = 0 is sin(-pi / 2) + 1 = 0.
float Elastic(Ease ease, float t) {
    constexpr float period = 2.0f * Mathf::PI / 3.0f;
    constexpr float periodInOut = 2.0f * Mathf::PI / 4.5f;
    switch (ease) {
        case Ease::InElastic:
            return -std::exp2(10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * period);
        case Ease::OutElastic:
            return std::exp2(-10.0f * t) * std::sin((10.0f * t - 0.75f) * period) + 1.0f;
        default:
            // Both halves give 0.5 at the middle, where the exponent is 0 and the sine is -1.
            if (t < 0.5f)
                return -0.5f * std::exp2(20.0f * t - 10.0f) *
                       std::sin((20.0f * t - 11.125f) * periodInOut);
            return 0.5f * std::exp2(-20.0f * t + 10.0f) *
                       std::sin((20.0f * t - 11.125f) * periodInOut) +
                   1.0f;
    }
}

// The raw curves miss one end slightly: InExpo would give 2^-10, about 0.001, at t = 0. The end
// checks in EvaluateEase hide that step.
float Expo(Ease ease, float t) {
    switch (ease) {
        case Ease::InExpo:
            return std::exp2(10.0f * t - 10.0f);
        case Ease::OutExpo:
            return 1.0f - std::exp2(-10.0f * t);
        default:
            return t < 0.5f ? 0.5f * std::exp2(20.0f * t - 10.0f)
                            : 1.0f - 0.5f * std::exp2(-20.0f * t + 10.0f);
    }
}

float Circ(Ease ease, float t) {
    // Rounding can push the value just below 0, where sqrt would return NaN; fmax stops that.
    auto root = [](float v) { return std::sqrt(std::fmax(0.0f, v)); };
    switch (ease) {
        case Ease::InCirc:
            return 1.0f - root(1.0f - t * t);
        case Ease::OutCirc:
            return root(1.0f - (t - 1.0f) * (t - 1.0f));
        default:
            return t < 0.5f ? 0.5f * (1.0f - root(1.0f - 4.0f * t * t))
                            : 0.5f * (root(1.0f - (2.0f * t - 2.0f) * (2.0f * t - 2.0f)) + 1.0f);
    }
}

float Back(Ease ease, float t) {
    switch (ease) {
        case Ease::InBack:
            return t * t * ((kBack + 1.0f) * t - kBack);
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return 1.0f + u * u * ((kBack + 1.0f) * u + kBack);
        }
        default: {
            // u runs from 0 to 2, one unit per half; v shifts the second half to run from -1 to 0.
            const float u = 2.0f * t;
            if (u < 1.0f) return 0.5f * u * u * ((kBackInOut + 1.0f) * u - kBackInOut);
            const float v = u - 2.0f;
            return 0.5f * (v * v * ((kBackInOut + 1.0f) * v + kBackInOut) + 2.0f);
        }
    }
}

}  // namespace

// The negated test for the low end also catches NaN, which yields 0 instead of spreading into the
// tweened value.
float EvaluateEase(Ease ease, float t) {
    // The ends are exact for every curve, so a finished tween lands on its end value.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * Mathf::PI * 0.5f);
        case Ease::OutSine:
            return std::sin(t * Mathf::PI * 0.5f);
        case Ease::InOutSine:
            return -0.5f * (std::cos(Mathf::PI * t) - 1.0f);
        case Ease::InQuad:
            return InPoly(t, 2);
        case Ease::OutQuad:
            return OutPoly(t, 2);
        case Ease::InOutQuad:
            return InOutPoly(t, 2);
        case Ease::InCubic:
            return InPoly(t, 3);
        case Ease::OutCubic:
            return OutPoly(t, 3);
        case Ease::InOutCubic:
            return InOutPoly(t, 3);
        case Ease::InQuart:
            return InPoly(t, 4);
        case Ease::OutQuart:
            return OutPoly(t, 4);
        case Ease::InOutQuart:
            return InOutPoly(t, 4);
        case Ease::InQuint:
            return InPoly(t, 5);
        case Ease::OutQuint:
            return OutPoly(t, 5);
        case Ease::InOutQuint:
            return InOutPoly(t, 5);
        case Ease::InExpo:
        case Ease::OutExpo:
        case Ease::InOutExpo:
            return Expo(ease, t);
        case Ease::InCirc:
        case Ease::OutCirc:
        case Ease::InOutCirc:
            return Circ(ease, t);
        case Ease::InBack:
        case Ease::OutBack:
        case Ease::InOutBack:
            return Back(ease, t);
        case Ease::InElastic:
        case Ease::OutElastic:
        case Ease::InOutElastic:
            return Elastic(ease, t);
        case Ease::InBounce:
            // Flips both time and value, so the small bounces come first.
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t))
                            : 0.5f * (1.0f + OutBounce(2.0f * t - 1.0f));
    }
    // Reached only by a value outside the enum, which plays as linear.
    return t;
}

const char* EaseName(Ease ease) {
    // Indexed by the enum's number, so the order must match Ease exactly: OutQuad is 5 and finds
    // the sixth name.
    static constexpr const char* kNames[] = {
        "Linear",     "InSine",    "OutSine",    "InOutSine",    "InQuad",   "OutQuad",
        "InOutQuad",  "InCubic",   "OutCubic",   "InOutCubic",   "InQuart",  "OutQuart",
        "InOutQuart", "InQuint",   "OutQuint",   "InOutQuint",   "InExpo",   "OutExpo",
        "InOutExpo",  "InCirc",    "OutCirc",    "InOutCirc",    "InBack",   "OutBack",
        "InOutBack",  "InElastic", "OutElastic", "InOutElastic", "InBounce", "OutBounce",
        "InOutBounce"};
    const int i = static_cast<int>(ease);
    if (i < 0 || i >= static_cast<int>(std::size(kNames))) return "?";
    return kNames[i];
}

}  // namespace engine
