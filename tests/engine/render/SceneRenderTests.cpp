// Whole frames drawn offscreen: shapes and labels land where the camera puts them, in depth and
// sorting order, identically on every thread count; the window path and screenshots work with
// no display.
#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <stdexcept>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "RenderFixture.h"
#include "engine/core/Log.h"
#include "engine/render/InterpolatedPose.h"
#include "engine/render/Screenshot.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/TextMesh.h"
#include "support/TempDir.h"

using namespace engine;
using rendertest::RenderScene;

namespace {

constexpr Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kGreen{0, 1, 0, 1}, kYellow{1, 1, 0, 1};

ShapeRenderer& AddShape(Scene& scene, Vector3 at, Color color, const char* name = "Shape") {
    auto& go = scene.CreateGameObject(name);
    go.transform().SetPosition(at);
    auto& shape = go.AddComponent<ShapeRenderer>();
    shape.SetSharedMaterial(Material::Create("Unlit", color));
    return shape;
}

// Pixel of a world point for the fixture camera (200x200, 60 degrees, 10 units away).
Vector2 PixelOf(RenderScene& s, Vector3 world) {
    Vector3 p = s.camera->projection().WorldToPixel(world);
    return {p.x, p.y};
}

Color At(const FrameCapture& f, Vector2 p) {
    return f.At(static_cast<int>(p.x), static_cast<int>(p.y));
}

// A small scene with one of each shape and a label, drawn by the given options.
struct ShapeScene : RenderScene {
    explicit ShapeScene(RendererOptions options = {}) : RenderScene(200, 200, options) {
        AddShape(scene, {-3, 2.5f, 0}, kRed).SetRectangle({2, 2});
        AddShape(scene, {3, 2.5f, 0}, kBlue).SetCircle(1.2f);
        // An L: concave, so it is triangulated rather than fanned.
        AddShape(scene, {0, 0, 0}, kGreen)
            .SetPolygon({{-1, -1}, {1, -1}, {1, -0.4f}, {-0.4f, -0.4f}, {-0.4f, 1}, {-1, 1}});
        AddShape(scene, {3, -3, 0}, kYellow).SetRing(1.5f, 0.8f);
        auto& label = scene.CreateGameObject("Label");
        label.transform().SetPosition({-3, -3, 0});
        auto& text = label.AddComponent<TextMesh>();
        text.SetText("x3");
        text.SetFontSize(1.6f);
    }
};

}  // namespace

TEST(SceneRender, ShapesAndLabelLandWhereTheCameraPutsThem) {
    ShapeScene s;
    FrameCapture f = s.Frame();
    ASSERT_TRUE(f.valid());
    EXPECT_COLOR(At(f, PixelOf(s, {-3, 2.5f, 0})), kRed);
    EXPECT_COLOR(At(f, PixelOf(s, {-3 + 1.3f, 2.5f, 0})),
                 RenderScene::background);  // just past its edge
    EXPECT_COLOR(At(f, PixelOf(s, {3, 2.5f, 0})), kBlue);
    EXPECT_COLOR(At(f, PixelOf(s, {3 + 0.9f, 2.5f + 0.9f, 0})),
                 RenderScene::background);  // outside the disc's rim
    // +y is up on screen: the top edge of the rectangle is above its centre in pixels.
    EXPECT_LT(PixelOf(s, {-3, 3.4f, 0}).y, PixelOf(s, {-3, 2.5f, 0}).y);
    EXPECT_COLOR(At(f, PixelOf(s, {-0.7f, 0.6f, 0})), kGreen);                  // the L's upright
    EXPECT_COLOR(At(f, PixelOf(s, {0.3f, 0.3f, 0})), RenderScene::background);  // its notch
    EXPECT_COLOR(At(f, PixelOf(s, {3, -3, 0})), RenderScene::background);       // the ring's hole
    EXPECT_COLOR(At(f, PixelOf(s, {3 + 1.15f, -3, 0})), kYellow);

    // The label: light pixels inside its box, none a little outside it.
    Vector2 c = PixelOf(s, {-3, -3, 0});
    int inside = 0, outside = 0;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            Color px = f.At(x, y);
            if (px.r + px.g + px.b < 2.4f) continue;
            bool near = std::fabs(x - c.x) < 30 && std::fabs(y - c.y) < 22;
            (near ? inside : outside)++;
        }
    EXPECT_GT(inside, 40);
    EXPECT_EQ(outside, 0);
}

TEST(SceneRender, FartherFirstThenSortingOrderThenEnableOrder) {
    RenderScene s;
    // Depth wins over creation order: the far square is made last but drawn first.
    AddShape(s.scene, {-3, 0, 0}, kRed).SetRectangle({2, 2});
    AddShape(s.scene, {-3, 0, 3}, kBlue).SetRectangle({4, 4});
    // Same plane: the higher sorting order is on top even though it was made first.
    AddShape(s.scene, {3, 0, 0}, kGreen).SetSortingOrder(5);
    AddShape(s.scene, {3, 0, 0}, kYellow);
    // Same plane and order: the one enabled later is on top.
    AddShape(s.scene, {0, 3, 0}, kRed);
    AddShape(s.scene, {0, 3, 0}, kBlue);
    FrameCapture f = s.Frame();
    EXPECT_COLOR(At(f, PixelOf(s, {-3, 0, 0})), kRed);
    EXPECT_COLOR(At(f, PixelOf(s, {3, 0, 0})), kGreen);
    EXPECT_COLOR(At(f, PixelOf(s, {0, 3, 0})), kBlue);
}

TEST(SceneRender, CullingMaskAndDisabledRenderersHideObjects) {
    RenderScene s;
    auto& onLayer = AddShape(s.scene, {-3, 0, 0}, kRed);
    onLayer.gameObject().SetLayer(5);
    auto& disabled = AddShape(s.scene, {3, 0, 0}, kGreen);
    disabled.SetEnabled(false);
    s.camera->SetCullingMask(~(1u << 5));
    FrameCapture f = s.Frame();
    EXPECT_COLOR(At(f, PixelOf(s, {-3, 0, 0})), RenderScene::background);
    EXPECT_COLOR(At(f, PixelOf(s, {3, 0, 0})), RenderScene::background);
    s.camera->SetCullingMask(0xFFFFFFFFu);
    disabled.SetEnabled(true);
    f = s.Frame();
    EXPECT_COLOR(At(f, PixelOf(s, {-3, 0, 0})), kRed);
    EXPECT_COLOR(At(f, PixelOf(s, {3, 0, 0})), kGreen);
}

TEST(SceneRender, SameFrameOnOneOrManyThreadsAndCloseOnSdlGeometry) {
    auto draw = [](RendererOptions o) {
        ShapeScene s(o);
        return s.Frame();
    };
    RendererOptions one, four, sdl;
    one.threads = 1;
    four.threads = 4;
    sdl.backend = RendererOptions::Backend::SdlGeometry;
    FrameCapture a = draw(one), b = draw(four), c = draw(sdl);
    ASSERT_TRUE(a.valid() && b.valid() && c.valid());
    EXPECT_EQ(a.rgba, b.rgba);
    // SDL's rasteriser differs along edges only: compare the shapes' insides.
    ShapeScene probe;
    for (Vector3 at : {Vector3{-3, 2.5f, 0}, Vector3{3, 2.5f, 0}, Vector3{-0.7f, 0.6f, 0},
                       Vector3{3 + 1.15f, -3, 0}, Vector3{3, -3, 0}, Vector3{0, 4.5f, 0}})
        EXPECT_COLOR(At(c, PixelOf(probe, at)), At(a, PixelOf(probe, at)));
}

// Hundreds of overlapping see-through shapes (recorded in chunks on the workers) with labels
// among them (recorded on the calling thread): blending shows any chunk out of order.
TEST(SceneRender, DrawablesRecordedOnWorkersKeepTheirOrder) {
    auto draw = [](int threads) {
        RendererOptions o;
        o.threads = threads;
        RenderScene s(200, 200, o);
        for (int i = 0; i < 600; ++i) {
            const float t = static_cast<float>(i);
            const Color c{std::fmod(t * 0.37f, 1.0f), std::fmod(t * 0.61f, 1.0f), 0.5f, 0.4f};
            auto& shape = AddShape(s.scene, {std::sin(t) * 3, std::cos(t * 1.3f) * 3, 0}, c);
            shape.SetCircle(i % 3 == 0 ? 0.3f : 1.5f);  // small ones are discs
            shape.SetSortingOrder(i % 7);
            if (i % 100 == 50) {
                auto& label = s.scene.CreateGameObject("Label");
                label.transform().SetPosition(shape.transform().position());
                auto& text = label.AddComponent<TextMesh>();
                text.SetText("x5");
                text.SetSortingOrder(i % 7);
            }
        }
        s.Frame();
        return s.Frame();
    };
    const FrameCapture one = draw(1), many = draw(4);
    ASSERT_TRUE(one.valid() && many.valid());
    EXPECT_EQ(one.rgba, many.rgba);
}

// A drawable that throws while drawn on a worker costs the frame, not the process.
TEST(SceneRender, ADrawableThrowingOnAWorkerIsLoggedAndTheNextFrameDraws) {
    struct Broken : Drawable {
        bool armed = true;
        void Draw(render_detail::DrawContext&) override {
            if (armed) throw std::runtime_error("broken shape");
        }
        bool drawsOffThread() const override { return true; }
    };
    RendererOptions o;
    o.threads = 4;
    RenderScene s(100, 100, o);
    for (int i = 0; i < 300; ++i) AddShape(s.scene, {0, 0, 0}, kRed);
    auto& broken = s.scene.CreateGameObject("Broken").AddComponent<Broken>();
    LogCapture log;
    s.Frame();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Rendering failed this frame: broken shape"));
    broken.armed = false;
    EXPECT_COLOR(s.Frame().At(50, 50), kRed);
}

TEST(SceneRender, ObjectsBehindTheCameraOrPastFarClipAreSkipped) {
    RenderScene s;
    AddShape(s.scene, {0, 0, -20}, kRed).SetRectangle({50, 50});         // behind
    AddShape(s.scene, {0, 0, 2000}, kGreen).SetRectangle({5000, 5000});  // beyond far clip
    // A plane that crosses the near plane is clipped, not dropped.
    auto& floor = AddShape(s.scene, {0, -3, 0}, kBlue);
    floor.SetRectangle({40, 40});
    floor.transform().SetEulerAngles({90, 0, 0});
    FrameCapture f = s.Frame();
    EXPECT_COLOR(f.At(100, 20), RenderScene::background);
    EXPECT_COLOR(f.At(100, 190), kBlue);
}

TEST(SceneRender, OffscreenVideoDriverWindowAndScreenshot) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
#if defined(__SANITIZE_ADDRESS__)
    // SDL's offscreen video keeps some allocations for good (a bare init and window do the
    // same); the renderer's own allocations are checked by the other tests.
    __lsan_disable();
#endif
    const int initialised = SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_Window* window = SDL_CreateWindow("test", 0, 0, 120, 90, SDL_WINDOW_HIDDEN);
    ASSERT_EQ(initialised, 0) << SDL_GetError();
    ASSERT_NE(window, nullptr) << SDL_GetError();
    cctest::TempDir dir;
    const std::string png = (dir.path() / "shot.png").string();
    {
        auto renderer = Renderer::Create(window);
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(renderer->width(), 120);
        Scene scene;
        scene.GetSystem<RenderSystem>().Attach(renderer.get());
        auto& cam = scene.CreateGameObject("Cam");
        cam.transform().SetPosition({0, 0, -10});
        cam.AddComponent<Camera>().SetBackgroundColor(kGreen);
        AddShape(scene, {0, 0, 0}, kRed).SetCircle(1);
        scene.StepFrames(3);
        ASSERT_TRUE(renderer->SaveScreenshot(png));
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif

    SDL_Surface* loaded = IMG_Load(png.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, 120);
    EXPECT_EQ(rgba->h, 90);
    auto px = [&](int x, int y) {
        const uint8_t* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
        return Color::FromBytes(p[0], p[1], p[2]);
    };
    EXPECT_COLOR(px(60, 45), kRed);
    EXPECT_COLOR(px(5, 5), kGreen);
    SDL_FreeSurface(rgba);
}

namespace {
Color PngPixel(const std::string& path, int x, int y, int* w = nullptr) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return Color::clear();
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (w) *w = rgba->w;
    const uint8_t* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
    Color c = Color::FromBytes(p[0], p[1], p[2]);
    SDL_FreeSurface(rgba);
    return c;
}
}  // namespace

TEST(SceneRender, CaptureScreenshotDrawsTheFramesAndWritesThePng) {
    Scene scene;
    auto& cam = scene.CreateGameObject("Cam");
    cam.transform().SetPosition({0, 0, -10});
    cam.AddComponent<Camera>().SetBackgroundColor(kGreen);
    // Grows every frame: the picture shows the last one.
    struct Grow : Behaviour {
        void Update() override { transform().SetLocalScale(transform().localScale() * 1.5f); }
    };
    auto& ball = AddShape(scene, {0, 0, 0}, kRed);
    ball.SetCircle(0.2f);
    ball.gameObject().AddComponent<Grow>();
    cctest::TempDir dir;
    ScreenshotOptions o;
    o.path = (dir.path() / "shot.png").string();
    o.frames = 5;
    o.width = 90;
    o.height = 160;
    LogCapture log;
    ASSERT_TRUE(CaptureScreenshot(scene, o));
    EXPECT_EQ(scene.GetSystem<RenderSystem>().renderer(), nullptr);  // detached again
    int w = 0;
    EXPECT_COLOR(PngPixel(o.path, 45, 80, &w), kRed);
    EXPECT_EQ(w, 90);
    // 0.2 * 1.5^5 = 1.5 units: reaches 1.2 units out, about 22 pixels from the centre.
    EXPECT_COLOR(PngPixel(o.path, 45 + 20, 80), kRed);
    EXPECT_COLOR(PngPixel(o.path, 45 + 32, 80), kGreen);
    o.path.clear();
    EXPECT_FALSE(CaptureScreenshot(scene, o));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Screenshot needs a file name"));
}

TEST(SceneRender, BadTargetsAreRefusedWithALogLine) {
    LogCapture log;
    EXPECT_EQ(Renderer::CreateOffscreen(0, 10), nullptr);
    EXPECT_EQ(Renderer::Create(nullptr), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Offscreen size 0x10 is out of range"));
    auto r = Renderer::CreateOffscreen(8, 8);
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(r->SaveScreenshot("/nonexistent-folder/x.png"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Cannot save /nonexistent-folder/x.png"));
}

namespace {
// Moves its object by a fixed amount every fixed step, as physics would.
struct Stepper : Behaviour {
    void FixedUpdate() override { transform().Translate({1, 0, 0}); }
};
}  // namespace

TEST(SceneRender, InterpolatedPoseDrawsBetweenTheLastTwoFixedSteps) {
    Scene scene;
    scene.time().SetFixedDeltaTime(0.02f);
    auto& go = scene.CreateGameObject("Ball");
    go.AddComponent<Stepper>();
    auto& shape = go.AddComponent<ShapeRenderer>();
    auto& child = scene.CreateGameObject("Child", &go.transform());
    child.transform().SetLocalPosition({0, 1, 0});
    auto& childShape = child.AddComponent<ShapeRenderer>();
    go.AddComponent<InterpolatedPose>();  // after the renderers: they still find it
    scene.Step(0.02f);
    shape.renderPose();  // the render system samples every frame; start its history
    for (int i = 0; i < 5; ++i) {
        scene.Step(0.03f);  // 1.5 steps per frame: the fraction moves around
        const float x = go.transform().position().x;
        const float fraction = scene.time().fixedStepFraction();
        // Drawn one step behind: the previous step's x plus the fraction of one step.
        EXPECT_NEAR(shape.renderPose().position.x, x - 1.0f + fraction, 1e-4f) << "frame " << i;
        EXPECT_NEAR(childShape.renderPose().position.x, x - 1.0f + fraction, 1e-4f);
        EXPECT_NEAR(childShape.renderPose().position.y, 1.0f, 1e-5f);
    }
    // Moved by hand between frames: drawn where it is, no glide.
    go.transform().SetPosition({100, 0, 0});
    scene.Step(0.0f);
    EXPECT_NEAR(shape.renderPose().position.x, 100.0f, 1e-4f);
}
