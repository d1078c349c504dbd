// What the quality presets switch in the renderer: trails and their length, outlines, shadows,
// the particle budget, and the reduced render scale that keeps the UI sharp.
#include "RenderFixture.h"
#include "engine/platform/Platform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/TrailRenderer.h"

using namespace engine;
using rendertest::RenderScene;

namespace {

struct Mover : Behaviour {
    float speed = 6;
    void Update() override { transform().Translate({speed * scene().time().deltaTime(), 0, 0}); }
};

// The preset in force, with one switch changed.
void UsePreset(RenderScene& s, int level, void (*tweak)(QualityPreset&) = nullptr) {
    auto presets = QualitySettings::DefaultPresets();
    if (tweak) tweak(presets[static_cast<size_t>(level)]);
    s.scene.GetSystem<Platform>().quality() = QualitySettings(presets, level);
}

Color PixelAt(RenderScene& s, const FrameCapture& f, Vector3 world) {
    const Vector3 p = s.camera->projection().WorldToPixel(world);
    return f.At(static_cast<int>(p.x), static_cast<int>(p.y));
}

TEST(QualityRender, TrailsFollowThePresetAndItsLength) {
    struct Case {
        int level;
        bool nearDrawn, farDrawn;  // 0.3 and 3.4 units behind the head (6 units a second)
    };
    // Very Low: none; Medium: half the length; Ultra: the whole trail.
    for (const Case c : {Case{0, false, false}, Case{2, true, false}, Case{5, true, true}}) {
        RenderScene s;
        UsePreset(s, c.level);
        auto& go = s.scene.CreateGameObject("Ball");
        go.transform().SetPosition({-4, 0, 0});
        auto& trail = go.AddComponent<TrailRenderer>();
        trail.SetTime(1.0f);
        trail.SetWidth(0.8f, 0.8f);
        trail.SetSharedMaterial(Material::Create("Unlit", Color::yellow()));
        go.AddComponent<Mover>();
        FrameCapture f;
        for (int i = 0; i < 40; ++i) f = s.Frame();
        const float head = go.transform().position().x;
        EXPECT_EQ(!rendertest::Near(PixelAt(s, f, {head - 0.3f, 0, 0}), RenderScene::background),
                  c.nearDrawn)
            << "level " << c.level;
        EXPECT_EQ(!rendertest::Near(PixelAt(s, f, {head - 3.4f, 0, 0}), RenderScene::background),
                  c.farDrawn)
            << "level " << c.level;
    }
}

TEST(QualityRender, OutlinesAndShadowsOnlyWhereThePresetDrawsThem) {
    struct Case {
        int level;
        bool outline, shadow;
    };
    // A ball small enough to be drawn as discs (34 px) and one drawn as a polygon (68 px).
    for (float radius : {2.0f, 4.0f}) {
        for (const Case& c : {Case{0, false, false}, Case{1, true, false}, Case{5, true, true}}) {
            RenderScene s;
            UsePreset(s, c.level);
            auto& go = s.scene.CreateGameObject("Ball");
            auto& shape = go.AddComponent<ShapeRenderer>();
            shape.SetCircle(radius);
            shape.SetSharedMaterial(Material::Create("Unlit", Color::red()));
            shape.SetOutline(0.3f, Color::white());
            shape.SetCastsShadow(true);
            const FrameCapture f = s.Frame();
            const Color rim = PixelAt(s, f, {radius - 0.15f, 0, 0});
            const Color inside = PixelAt(s, f, {radius - 0.6f, 0, 0});
            // Past the ball, down and right.
            const Color shadow = PixelAt(s, f, {radius + 0.3f, -radius, 0});
            SCOPED_TRACE(testing::Message() << "radius " << radius << " level " << c.level);
            EXPECT_COLOR(inside, Color::red());
            EXPECT_COLOR(rim, c.outline ? Color::white() : Color::red());
            if (c.shadow)
                EXPECT_LT(shadow.b, RenderScene::background.b - 0.02f) << "darker under the shadow";
            else
                EXPECT_COLOR(shadow, RenderScene::background);
        }
    }
}

TEST(QualityRender, ParticlesBeyondTheBudgetAreNotDrawn) {
    RenderScene s;
    UsePreset(s, 0, [](QualityPreset& p) { p.particleBudget = 3; });
    auto& go = s.scene.CreateGameObject("Sparks");
    auto& ps = go.AddComponent<ParticleSystem>();
    ps.rateOverTime = 0;
    ps.startSpeed = 0;
    ps.startSize = 0.5f;
    ps.startLifetime = 10;
    ps.startColorMin = ps.startColorMax = Color::white();
    ps.shape = ParticleSystem::EmitShape::Point;
    s.Frame();
    // Five particles in a row, oldest on the left.
    for (int i = 0; i < 5; ++i) {
        go.transform().SetPosition({-4.0f + 2.0f * static_cast<float>(i), 0, 0});
        ps.Emit(1);
    }
    const FrameCapture f = s.Frame();
    for (int i = 0; i < 5; ++i) {
        const bool drawn = !rendertest::Near(
            PixelAt(s, f, {-4.0f + 2.0f * static_cast<float>(i), 0, 0}), RenderScene::background);
        EXPECT_EQ(drawn, i >= 2) << "particle " << i << ": the newest three are drawn";
    }
}

TEST(QualityRender, ReducedRenderScaleKeepsTheFrameSizeTheUiSharpAndTheCameras) {
    RenderScene s(200, 200);
    UsePreset(s, 0);  // render scale 0.5
    auto& go = s.scene.CreateGameObject("Block");
    auto& shape = go.AddComponent<ShapeRenderer>();
    shape.SetRectangle({4, 4});
    shape.SetSharedMaterial(Material::Create("Unlit", Color::green()));
    s.scene.GetSystem<RenderSystem>().AddOverlay(0, [](ui::DrawList& list) {
        auto& d = list.Add(ui::DrawCommand::Kind::Rect);
        d.rect = {10, 10, 41, 41};
        d.color = Color::white();
    });
    const FrameCapture f = s.Frame();
    ASSERT_EQ(f.width, 200);
    ASSERT_EQ(f.height, 200);
    EXPECT_COLOR(PixelAt(s, f, {0, 0, 0}), Color::green()) << "the world, enlarged";
    EXPECT_COLOR(PixelAt(s, f, {-4, -4, 0}), RenderScene::background);
    // The UI is drawn at full size: its edge is one pixel wide, not a blur of two.
    EXPECT_COLOR(f.At(50, 30), Color::white());
    EXPECT_COLOR(f.At(51, 30), RenderScene::background);
    EXPECT_EQ(s.camera->pixelWidth(), 200) << "pointer conversions see the full screen";
}

// The world pass, its enlargement and the UI run one after the other on the workers while the
// next frame is recorded: frames read back only at the end must match one thread's.
TEST(QualityRender, ReducedScaleFramesMatchOnOneOrManyThreads) {
    auto draw = [](int threads) {
        engine::RendererOptions o;
        o.threads = threads;
        RenderScene s(160, 240, o);
        UsePreset(s, 0);
        // Enough to draw that the small pass is still running when its enlargement is claimed.
        auto material = Material::Create("Unlit", Color::yellow().WithAlpha(0.3f));
        for (int i = 0; i < 300; ++i) {
            auto& go = s.scene.CreateGameObject("Ball");
            go.transform().SetPosition({-4 + 0.01f * static_cast<float>(i), 0, 0});
            auto& shape = go.AddComponent<ShapeRenderer>();
            shape.SetRoundedRectangle({6, 6}, 0.5f);
            shape.SetSharedMaterial(material);
            go.AddComponent<Mover>();
        }
        s.scene.GetSystem<RenderSystem>().AddOverlay(0, [](ui::DrawList& list) {
            auto& d = list.Add(ui::DrawCommand::Kind::Rect);
            d.rect = {10, 10, 60, 30};
            d.color = Color::white().WithAlpha(0.5f);
            d.cornerRadius = 8;
        });
        for (int i = 0; i < 8; ++i) s.scene.Step(1.0f / 60.0f);
        return s.renderer->Capture();
    };
    const FrameCapture one = draw(1), many = draw(4);
    ASSERT_TRUE(one.valid() && many.valid());
    EXPECT_EQ(one.rgba, many.rgba);
}

}  // namespace
