// Materials: shared by default, copied per renderer on material(); the built-in shaders read
// their named properties, the Field shader splits a shape at the bar's height.
#include <algorithm>
#include <cstdlib>

#include "RenderFixture.h"
#include "engine/core/Log.h"
#include "engine/render/ShapeRenderer.h"

using namespace engine;
using rendertest::RenderScene;

namespace {
ShapeRenderer& AddRect(Scene& scene, Vector3 at, Vector2 size, std::shared_ptr<Material> m) {
    auto& go = scene.CreateGameObject("Rect");
    go.transform().SetPosition(at);
    auto& shape = go.AddComponent<ShapeRenderer>();
    shape.SetRectangle(size);
    shape.SetSharedMaterial(std::move(m));
    return shape;
}
}  // namespace

TEST(Material, SharedUntilARendererAsksForItsOwnCopy) {
    Scene scene;
    auto shared = Material::Create("Unlit", Color::red());
    shared->SetName("Gate");
    auto& a = AddRect(scene, {}, {1, 1}, shared);
    auto& b = AddRect(scene, {}, {1, 1}, shared);
    EXPECT_EQ(a.sharedMaterial(), b.sharedMaterial());

    // Changing the shared material shows on both.
    shared->SetFloat("Height", 2);
    EXPECT_FLOAT_EQ(b.sharedMaterial()->GetFloat("Height"), 2);

    // a's own copy: a change there leaves b and the shared one alone, and a keeps its copy.
    Material& own = a.material();
    EXPECT_EQ(own.name(), "Gate (Instance)");
    EXPECT_FLOAT_EQ(own.GetFloat("Height"), 2);
    own.SetColor(Color::blue());
    own.SetFloat("Height", 5);
    EXPECT_EQ(shared->color(), Color::red());
    EXPECT_FLOAT_EQ(b.sharedMaterial()->GetFloat("Height"), 2);
    EXPECT_EQ(&a.material(), &own);
    EXPECT_EQ(a.sharedMaterial().get(), &own);
    EXPECT_TRUE(a.ownsMaterial(0));
    EXPECT_FALSE(b.ownsMaterial(0));

    // Setting a shared material again drops the copy.
    a.SetSharedMaterial(shared);
    EXPECT_EQ(a.sharedMaterial(), shared);
    EXPECT_FALSE(a.ownsMaterial(0));
}

TEST(Material, PropertiesByNameWithFallbacks) {
    Material m("Gradient");
    EXPECT_EQ(m.builtinShader(), BuiltinShader::Gradient);
    EXPECT_EQ(m.color(), Color::white());
    EXPECT_FALSE(m.HasProperty("_TopColor"));
    EXPECT_EQ(m.GetColor("_TopColor", Color::black()), Color::black());
    m.SetColor("_TopColor", Color::green());
    m.SetFloat("Height", -1.5f);
    EXPECT_TRUE(m.HasColor("_TopColor"));
    EXPECT_TRUE(m.HasFloat("Height"));
    EXPECT_FALSE(m.HasFloat("_TopColor"));
    EXPECT_FLOAT_EQ(m.GetFloat("Height"), -1.5f);
    EXPECT_FLOAT_EQ(m.GetFloat("Missing", 7), 7);
}

TEST(Material, KnownPropertiesFollowTheNamedOnes) {
    using C = Material::KnownColor;
    using F = Material::KnownFloat;
    Material m("Field", Color::red());
    EXPECT_EQ(m.Known(C::Base, Color::black()), Color::red());
    EXPECT_EQ(m.Known(C::Top, Color::black()), Color::black());
    EXPECT_FLOAT_EQ(m.Known(F::LineWidth, 0.5f), 0.5f);
    m.SetColor("_TopColor", Color::green());
    m.SetColor("_TopColor", Color::blue());
    m.SetFloat("_LineWidth", 0.2f);
    m.SetFloat("Height", 3);
    m.SetColor("_Other", Color::white());
    auto copy = m.Clone();
    copy->SetColor("_LineColor", Color::black());
    copy->SetFloat("Height", -1);
    for (const Material* x : {&m, copy.get()}) {
        EXPECT_EQ(x->Known(C::Top, Color::clear()), x->GetColor("_TopColor"));
        EXPECT_EQ(x->Known(C::Base, Color::clear()), x->color());
        EXPECT_FLOAT_EQ(x->Known(F::LineWidth, 0), x->GetFloat("_LineWidth"));
        EXPECT_FLOAT_EQ(x->Known(F::Height, 0), x->GetFloat("Height"));
    }
    EXPECT_EQ(m.Known(C::Line, Color::clear()), Color::clear());
    EXPECT_EQ(copy->Known(C::Line, Color::clear()), Color::black());
    EXPECT_FLOAT_EQ(m.Known(F::Height, 0), 3);
}

TEST(Material, ShadersReadTheirProperties) {
    RenderScene s;
    // Unlit with emission added.
    auto unlit = Material::Create("Unlit", Color(0.5f, 0, 0));
    unlit->SetColor("_EmissionColor", Color(0.25f, 0.5f, 0));
    AddRect(s.scene, {-3, 3, 0}, {2, 2}, unlit);
    // Gradient: bottom to top in the shape's own space.
    auto grad = Material::Create("Gradient");
    grad->SetColor("_BottomColor", Color::blue());
    grad->SetColor("_TopColor", Color::red());
    AddRect(s.scene, {3, 3, 0}, {2, 4}, grad);
    // Field: split at the world height -2 with a white line.
    auto field = Material::Create("Field");
    field->SetColor("_BottomColor", Color::blue());
    field->SetColor("_TopColor", Color::red());
    field->SetFloat("Height", -2.0f);
    field->SetFloat("_LineWidth", 0.3f);
    auto& fieldShape = AddRect(s.scene, {0, -2, 0}, {4, 4}, field);

    auto px = [&](const FrameCapture& f, Vector3 w) {
        Vector3 p = s.camera->projection().WorldToPixel(w);
        return f.At(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    FrameCapture f = s.Frame();
    EXPECT_COLOR(px(f, {-3, 3, 0}), Color(0.75f, 0.5f, 0));
    EXPECT_COLOR(px(f, {3, 1.2f, 0}), Color(0.05f, 0, 0.95f));  // near the bottom: blue
    EXPECT_COLOR(px(f, {3, 4.8f, 0}), Color(0.95f, 0, 0.05f));  // near the top: red
    EXPECT_COLOR(px(f, {3, 3, 0}), Color(0.5f, 0, 0.5f));
    EXPECT_COLOR(px(f, {0, -3.5f, 0}), Color::blue());
    EXPECT_COLOR(px(f, {0, -0.5f, 0}), Color::red());
    EXPECT_COLOR(px(f, {0, -2.0f, 0}), Color::white());

    // The bar moves: the split follows the material value (here the renderer's own copy).
    fieldShape.material().SetFloat("Height", -1.0f);
    f = s.Frame();
    EXPECT_COLOR(px(f, {0, -1.5f, 0}), Color::blue());
    EXPECT_COLOR(px(f, {0, -1.0f, 0}), Color::white());
    EXPECT_COLOR(px(f, {0, -0.5f, 0}), Color::red());
    EXPECT_FLOAT_EQ(field->GetFloat("Height"), -2.0f);
}

TEST(Material, FieldSplitsShowNothingOfWhatTheTopCovers) {
    // The bottom colour is left out where the top covers it. With an opaque top that must look
    // as it does under a top of alpha 254, where all of the bottom is drawn: any pixel left
    // out that the top does not cover shows the background instead, far off.
    struct Case {
        Vector3 turn;  // of the shape, degrees
        float roll;    // of the camera: the split tilts on screen, turns upside down, stands up
        float height;  // world height of the split
    };
    const Case cases[] = {
        {{0, 0, 0}, 0, 0.1f},     {{0, 0, 0}, 0, 1.93f},     {{0, 0, 0}, 0, -1.95f},
        {{0, 0, 0}, 0, 2.5f},     {{0, 0, 30}, 0, 0.3f},     {{35, 0, 0}, 0, -0.3f},
        {{-40, 10, 30}, 0, 0.5f}, {{0, 0, 0}, 180, 0.2f},    {{0, 0, 25}, 160, -0.4f},
        {{0, 0, 30}, 20, 0.6f},   {{0, 0, -20}, -35, -0.2f}, {{0, 0, 0}, 90, 0.0f},
        {{30, 0, 0}, 200, 1.0f},
    };
    auto draw = [](const Case& c, float topAlpha, float lineWidth) {
        RenderScene s;
        s.camera->transform().SetEulerAngles({0, 0, c.roll});
        auto field = Material::Create("Field");
        field->SetColor("_BottomColor", Color(0.9f, 0.1f, 0.1f));
        field->SetColor("_TopColor", Color(0.1f, 0.8f, 0.2f, topAlpha));
        field->SetFloat("Height", c.height);
        field->SetFloat("_LineWidth", lineWidth);
        AddRect(s.scene, {0.2f, 0, 0}, {5, 4}, field).transform().SetEulerAngles(c.turn);
        return s.Frame();
    };
    for (const Case& c : cases)
        for (float line : {0.0f, 0.3f}) {
            const FrameCapture opaque = draw(c, 1, line), under = draw(c, 254.0f / 255, line);
            ASSERT_EQ(opaque.rgba.size(), under.rgba.size());
            int worst = 0;
            for (size_t i = 0; i < opaque.rgba.size(); ++i)
                worst = std::max(worst, std::abs(opaque.rgba[i] - under.rgba[i]));
            EXPECT_LE(worst, 3) << c.turn.x << "," << c.turn.y << "," << c.turn.z << " roll "
                                << c.roll << " at " << c.height << " line " << line;
        }
}

TEST(Material, UnknownShaderDrawsUnlitAndIsLoggedOnce) {
    RenderScene s;
    auto m = Material::Create("Toon", Color::green());
    m->SetName("Hero");
    AddRect(s.scene, {0, 0, 0}, {2, 2}, m);
    LogCapture log;
    FrameCapture f = s.Frame();
    s.Frame();
    EXPECT_EQ(log.Count("Material \"Hero\": unknown shader \"Toon\"; drawn as Unlit"), 1);
    EXPECT_COLOR(f.At(100, 100), Color::green());
}
