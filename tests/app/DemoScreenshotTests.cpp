#include <gtest/gtest.h>

#include <cmath>

#include "AppOptions.h"
#include "DemoScene.h"
#include "WindowRunner.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"

namespace {
float Distance(engine::Color a, engine::Color b) {
    return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
}

// True when some pixel of the box is close to `color`.
bool AnyNear(const engine::FrameCapture& f, int x0, int y0, int x1, int y1, engine::Color color) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (Distance(f.At(x, y), color) < 0.12f) return true;
    return false;
}
}  // namespace

TEST(DemoScreenshot, ShapesTextAndUiLandWhereTheSceneSaysWithoutADisplay) {
    engine::Scene scene(7);
    app::BuildDemoScene(scene);
    app::AppOptions options;  // 540x960
    auto renderer = app::RenderOffscreen(scene, options, 30);
    ASSERT_NE(renderer, nullptr);
    engine::FrameCapture f = renderer->Capture();
    ASSERT_EQ(f.width, 540);
    ASSERT_EQ(f.height, 960);

    const engine::Color sky = engine::Color::FromBytes(0x5B, 0xC8, 0xF5);
    const engine::Color orange = engine::Color::FromBytes(0xF2, 0x99, 0x4A);
    const engine::Color white = engine::Color::white();
    EXPECT_LT(Distance(f.At(4, 4), sky), 0.05f) << "camera background in the corner";
    EXPECT_LT(Distance(f.At(60, 480), orange), 0.05f) << "the bar crosses the field at mid-height";
    // The play button at the bottom centre, its white label inside it.
    EXPECT_LT(Distance(f.At(150, 862), orange), 0.05f);
    EXPECT_TRUE(AnyNear(f, 180, 845, 360, 880, white)) << "button label";
    // The coin counter's white digits in its dark pill at the top.
    EXPECT_TRUE(AnyNear(f, 240, 30, 330, 60, white));
    app::DetachRenderer(scene);
}
