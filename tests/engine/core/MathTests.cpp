/*
 * Pins down the edges of the maths types: Euler angles survive a trip through a quaternion, HTML
 * colour text is either parsed or refused, and float to int conversions stay in range.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include <optional>

#include "engine/core/Math.h"

using namespace engine;

TEST(Quaternion, EulerRoundTrip) {
    const Vector3 cases[] = {{0, 0, 0}, {10, 20, 30}, {0, 0, 350}, {45, 200, 10}, {300, 0, 0}};
    for (Vector3 e : cases) {
        Vector3 back = Quaternion::Euler(e).eulerAngles();
        // Rotations are compared, not angles, because different Euler triples can describe the
        // same rotation.
        Quaternion a = Quaternion::Euler(e), b = Quaternion::Euler(back);
        EXPECT_LT(Quaternion::Angle(a, b), 0.05f) << e.x << "," << e.y << "," << e.z;
        EXPECT_GE(back.x, 0.0f);
        EXPECT_LT(back.x, 360.0f);
        EXPECT_GE(back.y, 0.0f);
        EXPECT_LT(back.y, 360.0f);
        EXPECT_GE(back.z, 0.0f);
        EXPECT_LT(back.z, 360.0f);
    }
}

TEST(Color, FromHtmlReadsTheHexFormsAndRefusesTheRest) {
    using C = engine::Color;
    // Three and four digit forms double each digit, so #F80 reads as FF 88 00. Lengths between the
    // accepted ones, a missing # and non-hex characters give nullopt.
    const struct {
        const char* text;
        std::optional<C> color;
    } cases[] = {
        {"#FFC83D", C::FromBytes(0xFF, 0xC8, 0x3D)},
        {"#ffc83d80", C::FromBytes(0xFF, 0xC8, 0x3D, 0x80)},
        {"#F80", C::FromBytes(0xFF, 0x88, 0x00)},
        {"#F808", C::FromBytes(0xFF, 0x88, 0x00, 0x88)},
        {"", std::nullopt},
        {"#", std::nullopt},
        {"FFC83D", std::nullopt},
        {"#FFC83", std::nullopt},
        {"#FFC83D8", std::nullopt},
        {"#FFC83G", std::nullopt},
        {"#FF C83", std::nullopt},
        {"gold", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(engine::Color::FromHtml(c.text), c.color);
    }
}

TEST(Mathf, ConversionsToIntSaturateAndNeverWrap) {
    using namespace engine::Mathf;
    // A plain cast of an out-of-range float to int is undefined in C++, so these clamp first.
    EXPECT_EQ(FloorToInt(1e30f), INT_MAX);
    EXPECT_EQ(CeilToInt(-1e30f), INT_MIN);
    EXPECT_EQ(RoundToInt(std::numeric_limits<float>::infinity()), INT_MAX);
    EXPECT_EQ(RoundToInt(std::nanf("")), 0);
    EXPECT_EQ(SaturateToInt(2147483647.9), INT_MAX);
    EXPECT_EQ(CeilToInt(10.2f), 11);
    EXPECT_EQ(FloorToInt(-0.5f), -1);
    // A tie goes to the even neighbour, hence 2 and not 3.
    EXPECT_EQ(RoundToInt(2.5f), 2);
}
