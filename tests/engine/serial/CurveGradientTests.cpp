// Curves and gradients as designers write them in JSON, read and then evaluated.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/serial/JsonFields.h"

using namespace engine;
using nlohmann::json;

namespace {

// Takes the text through two steps, ParseJson to a document and then Value on its root. The checks
// are EXPECT because a gtest ASSERT returns without a value and would not compile in a function
// that returns a curve.
AnimationCurve CurveFrom(const std::string& text) {
    auto j = ParseJson(text, "Curve");
    EXPECT_TRUE(j.has_value());
    AnimationCurve c;
    // The failed parse is already recorded; leaving here keeps the empty optional from being
    // dereferenced.
    if (!j) return c;
    JsonReader r(*j, "Curve");
    EXPECT_TRUE(r.Value(c)) << text;
    return c;
}

// Follows the same path as CurveFrom. If Value refuses the text, the test is marked as failed and
// the caller still gets the gradient as Value left it.
Gradient GradientFrom(const std::string& text) {
    auto j = ParseJson(text, "Gradient");
    EXPECT_TRUE(j.has_value());
    Gradient g;
    if (!j) return g;
    JsonReader r(*j, "Gradient");
    EXPECT_TRUE(r.Value(g)) << text;
    return g;
}

// Compares channel by channel within 1e-5, since blending rounds; the where text tells apart
// several samples taken in one test.
void ExpectColor(Color got, Color want, const char* where) {
    EXPECT_NEAR(got.r, want.r, 1e-5f) << where;
    EXPECT_NEAR(got.g, want.g, 1e-5f) << where;
    EXPECT_NEAR(got.b, want.b, 1e-5f) << where;
    EXPECT_NEAR(got.a, want.a, 1e-5f) << where;
}

}  // namespace

TEST(CurveJson, LinearCurveIsLinearBetweenItsKeysAndClampedOutside) {
    // The tangents match the slope, so the Hermite segment is the straight line.
    AnimationCurve c = CurveFrom(R"([{"time": 0, "value": 0, "outTangent": 2},
                                    {"time": 2, "value": 4, "inTangent": 2}])");
    EXPECT_EQ(c.length(), 2);
    // The slope is 4 / 2 = 2, so t = 1.5 gives 3. The last two samples lie outside the keys and
    // give the nearest key's value, 0 and 4, not an extrapolated -6 or 20.
    const float cases[][2] = {{0, 0}, {0.5f, 1}, {1, 2}, {1.5f, 3}, {2, 4}, {-3, 0}, {10, 4}};
    for (auto& tc : cases) EXPECT_NEAR(c.Evaluate(tc[0]), tc[1], 1e-5f) << "t=" << tc[0];

    // The arguments run time, value, time, value. Linear has to derive the slope of 2 itself, as
    // no tangent is passed.
    AnimationCurve made = AnimationCurve::Linear(0, 0, 2, 4);
    for (float t : {0.3f, 1.1f, 1.9f}) EXPECT_NEAR(made.Evaluate(t), c.Evaluate(t), 1e-6f);
}

TEST(CurveJson, TangentsFollowTheHermiteFormula) {
    // Keys out of order in the file: the curve sorts them.
    AnimationCurve c = CurveFrom(R"({"keys": [
        {"time": 3, "value": 5, "inTangent": 0, "outTangent": 0},
        {"time": 0, "value": 0, "inTangent": 0, "outTangent": 2},
        {"time": 2, "value": 1, "inTangent": -1, "outTangent": 0}
    ]})");
    // Must stop the test on failure, because the next lines index the keys.
    ASSERT_EQ(c.length(), 3);
    EXPECT_EQ(c.keys()[0].time, 0);
    EXPECT_EQ(c.keys()[2].time, 3);
    // By hand, with s = (t - t0) / dt and dt = 2 on the first segment:
    //   v = h00(s) v0 + h10(s) dt m0 + h01(s) v1 + h11(s) dt m1
    // s = 0.25: h10 = 0.140625, h01 = 0.15625, h11 = -0.046875 -> 0.5625 + 0.15625 + 0.09375
    // s = 0.5:  h10 = 0.125,    h01 = 0.5,     h11 = -0.125    -> 0.5 + 0.5 + 0.25
    // s = 0.75: h10 = 0.046875, h01 = 0.84375, h11 = -0.140625 -> 0.1875 + 0.84375 + 0.28125
    // Second segment, dt = 1, flat tangents: h00 + 5 h01 at s = 0.5 -> 3.
    const float cases[][2] = {{0.5f, 0.8125f}, {1, 1.25f}, {1.5f, 1.3125f}, {2, 1}, {2.5f, 3},
                              {0, 0},          {-1, 0},    {3, 5},          {4, 5}};
    for (auto& tc : cases) EXPECT_NEAR(c.Evaluate(tc[0]), tc[1], 1e-5f) << "t=" << tc[0];
}

TEST(CurveJson, SingleEmptyAndSteppedCurves) {
    // Has to exist before the first read, so that the empty log at the end speaks for the three
    // curves together.
    LogCapture log;
    AnimationCurve single = CurveFrom(R"([{"time": 1, "value": 7}])");
    // With one key there is nothing to blend, so the result is exactly 7 on both sides of it and
    // EXPECT_EQ is enough.
    for (float t : {-5.0f, 1.0f, 9.0f}) EXPECT_EQ(single.Evaluate(t), 7);

    // An empty key array is valid input: it gives a curve of length 0 that evaluates to 0, and no
    // warning.
    AnimationCurve empty = CurveFrom(R"({"keys": []})");
    EXPECT_EQ(empty.length(), 0);
    EXPECT_EQ(empty.Evaluate(0.5f), 0);

    // An infinite tangent holds the first value over the segment.
    AnimationCurve step = CurveFrom(R"([{"time": 0, "value": 1, "outTangent": "Infinity"},
                                       {"time": 1, "value": 2, "inTangent": "Infinity"}])");
    EXPECT_EQ(step.Evaluate(0.5f), 1);
    EXPECT_EQ(step.Evaluate(0.99f), 1);
    // The hold ends exactly at the second key: 0.99 still gives 1, while 1.0 already gives 2.
    EXPECT_EQ(step.Evaluate(1.0f), 2);
    EXPECT_TRUE(log.entries().empty());
}

TEST(CurveJson, BadKeysAreLoggedAndSkippedAndBadCurvesKeepTheDefault) {
    LogCapture log;
    json j = json::parse(R"({
        "speed": {"keys": [{"time": 0, "value": 1}, "oops", {"time": "1", "value": 3}]},
        "size": 4,
        "grow": {"keys": {"time": 0}}
    })");
    JsonReader r(j, "BallData");
    // size and grow start as a constant 9, so a refused read that cleared or replaced them would
    // show when they are evaluated.
    AnimationCurve speed, size = AnimationCurve::Constant(0, 1, 9), grow = size;
    // Field returns true although two entries of speed are faulty: the result says whether the
    // curve as a whole was usable, and the log holds the details.
    EXPECT_TRUE(r.Field("speed", speed));
    EXPECT_FALSE(r.Field("size", size));
    EXPECT_FALSE(r.Field("grow", grow));
    // The bad key is skipped; the key with a bad time keeps time 0.
    ASSERT_EQ(speed.length(), 2);
    // Both keys now sit at time 0. Equal times are neither merged nor swapped, so the order of the
    // file decides: 1, then 3.
    EXPECT_EQ(speed.keys()[0].value, 1);
    EXPECT_EQ(speed.keys()[1].value, 3);
    EXPECT_EQ(size.Evaluate(0.5f), 9);
    EXPECT_EQ(grow.Evaluate(0.5f), 9);
    // Indices in the messages are positions in the JSON array, so the key that ends up second in
    // the curve is reported as keys[2]. The lines come in the order of the Field calls above.
    const char* expected[] = {
        "BallData: field \"speed.keys[1]\" should be an object, got string \"oops\"; keeping the "
        "default",
        "BallData: field \"speed.keys[2].time\" should be a number, got string \"1\"; keeping "
        "the default",
        "BallData: field \"size\" should be a curve ({\"keys\": [...]} or [...]), got number 4; "
        "keeping the default",
        "BallData: field \"grow.keys\" should be an array, got an object; keeping the default",
    };
    ASSERT_EQ(log.entries().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(log.entries()[i].message, expected[i]);
}

TEST(GradientJson, BlendsColourAndAlphaKeysSeparately) {
    Gradient g = GradientFrom(R"({
        "colorKeys": [{"color": "#FF0000", "time": 0.25}, {"color": [0, 0, 1], "time": 0.75}],
        "alphaKeys": [{"alpha": 1, "time": 0}, {"alpha": 0, "time": 1}],
        "mode": "Blend"
    })");
    EXPECT_EQ(g.mode(), GradientMode::Blend);
    ExpectColor(g.Evaluate(0.0f), {1, 0, 0, 1}, "before the first colour key");
    // Halfway between 0.25 and 0.75 the colours mix evenly, while alpha runs over its own keys
    // from 0 to 1 and gives 1 - 0.5 = 0.5.
    ExpectColor(g.Evaluate(0.5f), {0.5f, 0, 0.5f, 0.5f}, "middle");
    // The colour position is (0.625 - 0.25) / 0.5 = 0.75, but the alpha position is 0.625 itself,
    // which leaves 0.375.
    ExpectColor(g.Evaluate(0.625f), {0.25f, 0, 0.75f, 0.375f}, "three quarters between");
    ExpectColor(g.Evaluate(1.0f), {0, 0, 1, 0}, "end");
    ExpectColor(g.Evaluate(2.0f), {0, 0, 1, 0}, "past the end");
}

TEST(GradientJson, FixedModeHoldsTheNextKeyAndMissingPartsKeepTheDefault) {
    Gradient g = GradientFrom(R"({
        "colorKeys": [{"color": "#FF0000", "time": 0.25}, {"color": "#00FF00", "time": 0.75}],
        "mode": 1
    })");
    // The mode may be given as a number: 1 is Fixed.
    EXPECT_EQ(g.mode(), GradientMode::Fixed);
    // Without alpha keys the gradient is opaque, as the alpha of 1 in the samples below shows.
    EXPECT_TRUE(g.alphaKeys().empty());
    // In Fixed mode a key covers the times up to and including its own, so 0.25 is still red and
    // 0.3 already takes the green of the key at 0.75.
    ExpectColor(g.Evaluate(0.25f), {1, 0, 0, 1}, "at the first key");
    ExpectColor(g.Evaluate(0.3f), {0, 1, 0, 1}, "after the first key");
    ExpectColor(g.Evaluate(0.75f), {0, 1, 0, 1}, "at the last key");

    // A gradient over an existing one replaces only what the JSON names.
    Gradient base({{Color::black(), 0}, {Color::white(), 1}}, {{0.5f, 0}});
    json j = json::parse(R"({"alphaKeys": [{"alpha": 0.25}]})");
    JsonReader r(j, "Trail");
    EXPECT_TRUE(r.Value(base));
    EXPECT_EQ(base.colorKeys().size(), 2u);
    // The grey is the middle of the kept black and white keys. The alpha is 0.25, so the new alpha
    // key took the place of the old 0.5 instead of joining it.
    ExpectColor(base.Evaluate(0.5f), {0.5f, 0.5f, 0.5f, 0.25f}, "kept colour keys");
}

TEST(GradientJson, BadModeAndBadKeysAreLogged) {
    LogCapture log;
    json j = json::parse(R"({"trail": {
        "colorKeys": [{"color": "red", "time": 0}, {"color": "#0000FF", "time": 1}],
        "mode": "Smooth"
    }, "flag": []})");
    JsonReader r(j, "Skin");
    Gradient trail, flag;
    // A faulty part inside trail does not refuse the gradient, but the array in flag has the wrong
    // outer shape and does.
    EXPECT_TRUE(r.Field("trail", trail));
    EXPECT_FALSE(r.Field("flag", flag));
    EXPECT_EQ(trail.mode(), GradientMode::Blend);
    // The key with the unusable colour stays in the list, so the count is still two and the blue
    // key keeps index 1.
    ASSERT_EQ(trail.colorKeys().size(), 2u);
    EXPECT_EQ(trail.colorKeys()[0].color, GradientColorKey{}.color);  // bad colour kept default
    ASSERT_EQ(log.entries().size(), 3u);
    EXPECT_EQ(log.entries()[0].message,
              "Skin: field \"trail.colorKeys[0].color\" should be a colour ([r, g, b(, a)], "
              "{\"r\", \"g\", \"b\", \"a\"} or \"#RRGGBB(AA)\"), got string \"red\"; keeping the "
              "default");
    EXPECT_EQ(log.entries()[1].message,
              "Skin: field \"trail.mode\" should be \"Blend\" or \"Fixed\", got string "
              "\"Smooth\"; keeping the default");
    EXPECT_EQ(log.entries()[2].message,
              "Skin: field \"flag\" should be a gradient ({\"colorKeys\", \"alphaKeys\", "
              "\"mode\"}), got an array; keeping the default");
}
