#include <gtest/gtest.h>

#include "engine/core/Math.h"

using namespace engine;

TEST(Quaternion, EulerRoundTrip) {
    const Vector3 cases[] = {{0, 0, 0}, {10, 20, 30}, {0, 0, 350}, {45, 200, 10}, {300, 0, 0}};
    for (Vector3 e : cases) {
        Vector3 back = Quaternion::Euler(e).eulerAngles();
        Quaternion a = Quaternion::Euler(e), b = Quaternion::Euler(back);
        EXPECT_LT(Quaternion::Angle(a, b), 0.05f) << e.x << "," << e.y << "," << e.z;
        EXPECT_GE(back.x, 0.0f); EXPECT_LT(back.x, 360.0f);
        EXPECT_GE(back.y, 0.0f); EXPECT_LT(back.y, 360.0f);
        EXPECT_GE(back.z, 0.0f); EXPECT_LT(back.z, 360.0f);
    }
}
