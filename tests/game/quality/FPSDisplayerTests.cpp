// The frame-time read-out: its place and size from the screen height, its smoothing, its text.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "game/quality/FPSDisplayer.h"

namespace {

using Tavory::Analysis::FPSDisplayer;

// Checks the read-out in two parts: the layout, a pure function of screen size, and the smoothed
// frame time, which builds up as the scene steps and is then formatted and drawn.
TEST(FPSDisplayerTest, SizeAndPlaceFollowTheScreenHeight) {
    const auto hd = FPSDisplayer::LayoutFor(608, 1080);
    // Two per cent of 1080 is 21.6. The rectangle keeps the fraction while the font size drops it;
    // likewise 1920 gives 38.4 and a font size of 38.
    EXPECT_EQ(hd.fontSize, 21);
    EXPECT_FLOAT_EQ(hd.rect.y, 21.6f);
    EXPECT_FLOAT_EQ(hd.rect.height, 21.6f);
    EXPECT_FLOAT_EQ(hd.rect.x, -0.02f * 608);
    EXPECT_FLOAT_EQ(hd.rect.width, 608.0f);
    EXPECT_EQ(FPSDisplayer::LayoutFor(1080, 1920).fontSize, 38);
}

TEST(FPSDisplayerTest, SettlesOnTheFrameTimeWithATenthPerFrame) {
    engine::Scene scene;
    auto& fps = scene.CreateGameObject("FPS").AddComponent<FPSDisplayer>();
    scene.Step(0.02f);
    EXPECT_FLOAT_EQ(fps.m_DeltaTime, 0.002f) << "a tenth of the way from 0";
    // Each frame leaves nine tenths of the gap, so after 300 frames nothing visible remains.
    scene.StepFrames(300, 0.02f);
    EXPECT_EQ(FPSDisplayer::Format(fps.m_DeltaTime), "20.0 ms (50 fps)");

    const float before = fps.m_DeltaTime;
    scene.Step(0.04f);
    EXPECT_NEAR(fps.m_DeltaTime, before + (0.04f - before) * 0.1f, 1e-6f);

    engine::ui::DrawList list;
    fps.Fill(list, 1080, 1920);
    ASSERT_FALSE(list.commands().empty());
    const auto& text = list.commands().back();
    EXPECT_EQ(text.fontSizePx, 38.0f);
    EXPECT_EQ(text.hAlign, engine::ui::HAlign::Right);
    EXPECT_EQ(text.vAlign, engine::ui::VAlign::Bottom);
    fps.shown = false;
    // Emptied first, or the earlier text would still be counted.
    list.Clear();
    fps.Fill(list, 1080, 1920);
    EXPECT_TRUE(list.commands().empty());
}

}  // namespace
