// Gradients: two-and-two key gradients take a short way that must give the very values of the
// general search (trails draw with them and frames must not change).
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "engine/core/Gradient.h"

using namespace engine;

namespace {
bool SameBits(const Color& a, const Color& b) {
    return std::memcmp(&a, &b, sizeof(Color)) == 0;
}
}  // namespace

TEST(Gradient, TwoKeyGradientsMatchTheGeneralSearch) {
    const Color from{0.9f, 0.2f, 0.1f, 1}, to{0.1f, 0.3f, 0.8f, 1};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float c0, c1, a0, a1;
    } cases[] = {{0, 1, 0, 1}, {0.2f, 0.7f, 0.1f, 0.9f}, {0.5f, 0.5f, 0.3f, 0.3f}};
    for (const Case& k : cases) {
        const Gradient two({{from, k.c0}, {to, k.c1}}, {{1, k.a0}, {0.25f, k.a1}});
        // A repeated last key sends the same blend through the search.
        const Gradient searched({{from, k.c0}, {to, k.c1}, {to, k.c1}},
                                {{1, k.a0}, {0.25f, k.a1}, {0.25f, k.a1}});
        for (float t : {-1.0f, 0.0f, 0.1f, 0.2f, 0.3f, 0.5f, 0.55f, 0.7f, 0.9999f, 1.0f, 3.0f, nan})
            EXPECT_TRUE(SameBits(two.Evaluate(t), searched.Evaluate(t))) << k.c0 << " " << t;
    }
    // Fixed mode holds the next key either way.
    Gradient fixed({{from, 0}, {to, 1}}, {{1, 0}, {0, 1}}, GradientMode::Fixed);
    EXPECT_EQ(fixed.Evaluate(0.5f), (Color{to.r, to.g, to.b, 0}));
}
