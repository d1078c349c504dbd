// One busy frame of the match on the software renderer, offscreen: 1000 moving balls with
// trails, 40 gate labels and a full UI layer (about 60 draw commands). Prints milliseconds per
// frame (median and 90th percentile over the timed frames). Without --size or --threads it runs
// the three figures that matter, 540x960 on one thread, 540x960 and 1080x1920 on the automatic
// thread count, then the 540x960 automatic frame under each engine quality preset (frames of all
// presets interleaved), and ends with one `ratios:` line (each median over the 8 ms frame
// budget, and lowest/highest: the lowest preset's median over the highest's). --no-presets
// leaves the presets out.
//
// A frame's time is from the end of the frame before to the end of this one: the software
// backend rasterises a frame while the next one updates and records its draws, so a frame's
// own call returns early and the next pays for what is left. Back to back, the intervals are
// frame-to-frame throughput; the last frame is waited for and counted too.
//
//   render_bench [--frames N] [--threads N (0: automatic)] [--size WxH] [--screenshot FILE]
//                [--sdl] [--no-presets]
//                [--no-trails] [--no-labels] [--no-ui] [--no-field]   (what costs what)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/StyleGuide.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"

using namespace engine;

namespace {

// Bounces inside the field, like a ball between walls.
struct Bouncer : Behaviour {
    Vector2 velocity;
    Vector2 half{2.9f, 4.6f};
    void Update() override {
        Vector3 p = transform().position();
        float dt = scene().time().deltaTime();
        p.x += velocity.x * dt;
        p.y += velocity.y * dt;
        if (std::fabs(p.x) > half.x)
            velocity.x = -velocity.x, p.x = std::clamp(p.x, -half.x, half.x);
        if (std::fabs(p.y) > half.y)
            velocity.y = -velocity.y, p.y = std::clamp(p.y, -half.y, half.y);
        transform().SetPosition(p);
    }
};

// Moves the field's split line up and down like the central bar.
struct BarMover : Behaviour {
    std::shared_ptr<Material> field;
    void Update() override {
        field->SetFloat("Height", 1.5f * std::sin(scene().time().time() * 0.7f));
    }
};

struct Parts {
    bool trails = true, labels = true, ui = true, field = true;
    // The game's ball look (white rim, shadow), for the preset figures: the switches the
    // presets flip have something to flip.
    bool gameBalls = false;
};

void BuildWorld(Scene& scene, const StyleGuide& style, const Parts& parts) {
    auto& camGo = scene.CreateGameObject("Main Camera");
    camGo.SetTag("MainCamera");
    camGo.transform().SetPosition({0, -1.2f, -11});
    camGo.transform().SetEulerAngles({-8, 0, 0});
    auto& cam = camGo.AddComponent<Camera>();
    cam.SetFieldOfView(55);
    cam.SetBackgroundColor(style.color("sky"));

    auto field = Material::Create("Field");
    field->SetColor("_BottomColor", style.color("playerTeam"));
    field->SetColor("_TopColor", style.color("enemyTeam"));
    field->SetColor("_LineColor", Color::white());
    field->SetFloat("_LineWidth", 0.12f);
    auto& fieldGo = scene.CreateGameObject("Field");
    fieldGo.transform().SetPosition({0, 0, 0.5f});
    if (!parts.field) fieldGo.SetActive(false);
    auto& fieldShape = fieldGo.AddComponent<ShapeRenderer>();
    fieldShape.SetRoundedRectangle({6.4f, 9.8f}, 0.5f);
    fieldShape.SetSharedMaterial(field);
    fieldShape.SetOutline(0.12f, Color::white());
    fieldGo.AddComponent<BarMover>().field = field;

    const char* ballColours[] = {"gold", "cyan", "pink", "green", "orange", "purple"};
    std::vector<std::shared_ptr<Material>> mats;
    for (const char* c : ballColours) mats.push_back(Material::Create("Unlit", style.color(c)));
    Random& rnd = scene.random();
    for (int i = 0; i < 1000; ++i) {
        auto& ball = scene.CreateGameObject("Ball");
        ball.transform().SetPosition({rnd.Range(-2.9f, 2.9f), rnd.Range(-4.6f, 4.6f), 0});
        auto& shape = ball.AddComponent<ShapeRenderer>();
        shape.SetCircle(rnd.Range(0.06f, 0.1f));
        shape.SetSharedMaterial(mats[static_cast<size_t>(i) % mats.size()]);
        shape.SetSortingOrder(2);
        if (parts.gameBalls) {
            shape.SetOutline(0.03f, Color::white());
            shape.SetCastsShadow(true);
        }
        auto& trail = ball.AddComponent<TrailRenderer>();
        trail.SetEnabled(parts.trails);
        trail.SetTime(0.25f);
        trail.SetWidth(0.12f, 0.0f);
        trail.SetMinVertexDistance(0.08f);
        trail.SetSharedMaterial(mats[static_cast<size_t>(i) % mats.size()]);
        trail.SetSortingOrder(1);
        auto& b = ball.AddComponent<Bouncer>();
        Vector2 dir = rnd.onUnitCircle();
        b.velocity = dir * rnd.Range(1.5f, 3.5f);
    }

    auto gateMat = Material::Create("Gradient");
    gateMat->SetColor("_TopColor", style.color("green"));
    gateMat->SetColor("_BottomColor", style.color("greenDark"));
    const char* labels[] = {"x2", "x3", "+5", "x5", "+10"};
    for (int i = 0; i < 40; ++i) {
        float x = -2.4f + 1.6f * static_cast<float>(i % 4);
        float y = -4.0f + 0.8f * static_cast<float>(i / 4);
        auto& gate = scene.CreateGameObject("Gate");
        if (!parts.labels) gate.SetActive(false);
        gate.transform().SetPosition({x, y, 0.2f});
        auto& g = gate.AddComponent<ShapeRenderer>();
        g.SetRoundedRectangle({1.1f, 0.42f}, 0.12f);
        g.SetSharedMaterial(gateMat);
        auto& label = scene.CreateGameObject("Label", &gate.transform());
        label.transform().SetLocalPosition({0, 0, -0.01f});
        auto& t = label.AddComponent<TextMesh>();
        t.SetText(labels[i % 5]);
        t.SetFontSize(0.32f);
        t.SetSortingOrder(3);
    }
}

// Laid out for 540 pixels of width; `k` scales it to the target.
void BuildUi(ui::DrawList& list, const StyleGuide& style, float time, float k) {
    using K = ui::DrawCommand::Kind;
    auto rect = [&](Rect r, Color c, float radius, float outline = 0,
                    Color oc = Color::clear()) -> ui::DrawCommand& {
        auto& d = list.Add(K::Rect);
        d.rect = {r.x * k, r.y * k, r.width * k, r.height * k};
        d.color = c;
        d.cornerRadius = radius * k;
        d.outlineWidth = outline * k;
        d.outlineColor = oc;
        return d;
    };
    auto sprite = [&](Rect r, const char* name, Color c = Color::white()) -> ui::DrawCommand& {
        auto& d = list.Add(K::Sprite);
        d.rect = {r.x * k, r.y * k, r.width * k, r.height * k};
        d.sprite = name;
        d.color = c;
        d.preserveAspect = true;
        return d;
    };
    auto text = [&](Rect r, const std::string& s, float size,
                    ui::HAlign h = ui::HAlign::Center) -> ui::DrawCommand& {
        auto& d = list.Add(K::Text);
        d.rect = {r.x * k, r.y * k, r.width * k, r.height * k};
        d.text = s;
        d.fontSizePx = size * k;
        d.hAlign = h;
        d.bold = true;
        d.color = Color::white();
        return d;
    };
    const Color shadow = style.shadowColor();
    // Top bar: level, coins, gems.
    rect({0, 0, 540, 74}, style.color("ink").WithAlpha(0.35f), 0);
    for (int i = 0; i < 3; ++i) {
        float x = 12 + 176.0f * static_cast<float>(i);
        rect({x, 16 + 3, 164, 44}, shadow, 22);
        rect({x, 16, 164, 44}, style.color("ink").WithAlpha(0.6f), 22, 3,
             Color::white().WithAlpha(0.8f));
        sprite({x + 4, 18, 40, 40}, i == 0 ? "icon/star" : i == 1 ? "icon/coin" : "icon/gem");
        text({x + 46, 16, 110, 44}, i == 0 ? "Level 12" : i == 1 ? "12,480" : "350", 22);
    }
    // Progress bar and radial timer.
    rect({70, 96, 400, 30}, style.color("ink").WithAlpha(0.5f), 15);
    auto& fill = rect({70, 96, 400, 30}, style.color("gold"), 15);
    fill.fillMethod = ui::FillMethod::Horizontal;
    fill.fillAmount = 0.5f + 0.5f * std::sin(time);
    text({70, 96, 400, 30}, "Gift 68%", 18);
    rect({470, 90, 56, 56}, style.color("ink").WithAlpha(0.5f), 28);
    auto& radial = rect({474, 94, 48, 48}, style.color("cyan"), 24);
    radial.fillMethod = ui::FillMethod::Radial360;
    radial.fillAmount = std::fmod(time * 0.3f, 1.0f);
    // Opponent strip with flags.
    for (int i = 0; i < 6; ++i) {
        float x = 16 + 86.0f * static_cast<float>(i);
        rect({x, 150, 78, 56}, Color::white().WithAlpha(0.85f), 10);
        sprite({x + 9, 156, 60, 44}, i == 0   ? "flag/FR"
                                     : i == 1 ? "flag/JP"
                                     : i == 2 ? "flag/BR"
                                     : i == 3 ? "flag/US"
                                     : i == 4 ? "flag/KR"
                                              : "flag/GB");
    }
    // Bottom: upgrade buttons with icons and prices.
    const char* icons[] = {"icon/arrow", "icon/coin", "icon/gift"};
    const char* colours[] = {"blue", "green", "orange"};
    for (int i = 0; i < 3; ++i) {
        float x = 18 + 174.0f * static_cast<float>(i);
        rect({x, 800 + 8, 156, 120}, shadow, 24);
        rect({x, 800, 156, 120}, style.color(colours[i]), 24, 4, Color::white());
        sprite({x + 50, 808, 56, 56}, icons[i]);
        text({x, 866, 156, 24}, i == 0 ? "Power" : i == 1 ? "Income" : "Balls", 20);
        text({x, 888, 156, 26}, "1,250", 22);
    }
    // Settings and sound buttons, a tutorial hint with wrapped text.
    rect({470, 226, 56, 56}, style.color("ink").WithAlpha(0.5f), 16);
    sprite({478, 234, 40, 40}, "icon/settings");
    rect({470, 290, 56, 56}, style.color("ink").WithAlpha(0.5f), 16);
    sprite({478, 298, 40, 40}, "icon/sound_on");
    rect({120, 700, 300, 80}, style.color("ink").WithAlpha(0.6f), 18);
    auto& hint = text({130, 704, 280, 72}, "Drag to aim, release to fire your balls!", 22);
    hint.wrap = true;
    rect({180, 620, 180, 64}, style.color("green"), 32, 4, Color::white());
    sprite({196, 630, 44, 44}, "icon/play");
    text({236, 620, 120, 64}, "PLAY", 30);
}

double Percentile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
}

struct Config {
    int width = 540, height = 960;
    RendererOptions options;
};

struct Result {
    double median = 0, p90 = 0, min = 0;
    int threads = 0;
};

// Builds the world on a fresh renderer, warms it up, times `frames` frames.
bool RunConfig(const Config& config, const Parts& parts, int frames, const std::string& screenshot,
               Result& out) {
    auto renderer = Renderer::CreateOffscreen(config.width, config.height, config.options);
    if (!renderer) return false;
    Scene scene(1234);
    auto& render = scene.GetSystem<RenderSystem>();
    render.Attach(renderer.get());
    BuildWorld(scene, renderer->style(), parts);
    float uiTime = 0;
    const float k = static_cast<float>(config.width) / 540.0f;
    if (parts.ui)
        render.AddOverlay(0,
                          [&](ui::DrawList& list) { BuildUi(list, renderer->style(), uiTime, k); });

    // Warm up: trails fill, caches fill.
    for (int i = 0; i < 30; ++i) scene.Step(1.0f / 60.0f);
    renderer->FinishFrame();
    const RenderStats before = renderer->stats();
    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(frames));
    auto last = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        uiTime += 1.0f / 60.0f;
        scene.Step(1.0f / 60.0f);
        if (i + 1 == frames) renderer->FinishFrame();
        auto now = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    }
    out.median = Percentile(ms, 0.5);
    out.p90 = Percentile(ms, 0.9);
    out.min = *std::min_element(ms.begin(), ms.end());
    out.threads = renderer->threads();
    const RenderStats after = renderer->stats();
    std::printf(
        "render_bench %s %dx%d, %d thread%s: %zu objects drawn, %.0f triangles and %.0f batches a "
        "frame, %d frames\n",
        renderer->software() ? "software" : "sdl-geometry", config.width, config.height,
        out.threads, out.threads == 1 ? "" : "s", static_cast<size_t>(after.drawnObjects),
        static_cast<double>(after.triangles - before.triangles) / frames,
        static_cast<double>(after.batches - before.batches) / frames, frames);
    std::printf("  frame ms: median %.2f  p90 %.2f  min %.2f\n", out.median, out.p90, out.min);
    std::fflush(stdout);
    return screenshot.empty() || renderer->SaveScreenshot(screenshot);
}

// The bench scene on `renderer`; with `level` >= 0, under that engine quality preset.
struct BenchScene {
    Scene scene{1234};
    float uiTime = 0;
    BenchScene(Renderer& renderer, const Parts& parts, int level, float uiScale) {
        if (level >= 0) scene.GetSystem<Platform>().quality().SetQualityLevel(level);
        auto& render = scene.GetSystem<RenderSystem>();
        render.Attach(&renderer);
        BuildWorld(scene, renderer.style(), parts);
        if (parts.ui)
            render.AddOverlay(0, [this, &renderer, uiScale](ui::DrawList& list) {
                BuildUi(list, renderer.style(), uiTime, uiScale);
            });
        // Warm up: trails fill, caches fill.
        for (int i = 0; i < 30; ++i) scene.Step(1.0f / 60.0f);
    }
    // From `last` (the end of the frame before, of any scene) to the end of this one.
    double TimedFrame(std::chrono::steady_clock::time_point& last) {
        uiTime += 1.0f / 60.0f;
        scene.Step(1.0f / 60.0f);
        auto now = std::chrono::steady_clock::now();
        const double ms = std::chrono::duration<double, std::milli>(now - last).count();
        last = now;
        return ms;
    }
};

// Median frame time under every engine quality preset, the lowest's over the highest's returned
// in `ratio`. Rounds of a few frames each, preset after preset, so noise hits all alike.
bool MeasurePresets(const Config& config, Parts parts, int frames, double& ratio) {
    parts.gameBalls = true;
    auto renderer = Renderer::CreateOffscreen(config.width, config.height, config.options);
    if (!renderer) return false;
    const float k = static_cast<float>(config.width) / 540.0f;
    const std::vector<QualityPreset> presets = QualitySettings::DefaultPresets();
    std::vector<std::unique_ptr<BenchScene>> scenes;
    for (size_t i = 0; i < presets.size(); ++i)
        scenes.push_back(std::make_unique<BenchScene>(*renderer, parts, static_cast<int>(i), k));
    std::vector<std::vector<double>> ms(presets.size());
    constexpr int kRound = 10;
    renderer->FinishFrame();
    auto last = std::chrono::steady_clock::now();
    for (int done = 0; done < frames; done += kRound)
        for (size_t i = 0; i < presets.size(); ++i)
            for (int f = 0; f < kRound && done + f < frames; ++f)
                ms[i].push_back(scenes[i]->TimedFrame(last));
    std::printf("render_bench presets %dx%d, %d thread%s, frame ms (median):", config.width,
                config.height, renderer->threads(), renderer->threads() == 1 ? "" : "s");
    for (size_t i = 0; i < presets.size(); ++i)
        std::printf("%s %s %.2f", i ? "," : "", presets[i].name.c_str(), Percentile(ms[i], 0.5));
    std::printf("\n");
    ratio = Percentile(ms.front(), 0.5) / Percentile(ms.back(), 0.5);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 100;
    std::string screenshot;
    Config one;
    bool single = false;
    Parts parts;
    bool presets = true;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
            frames = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--screenshot") && i + 1 < argc)
            screenshot = argv[++i];
        else if (!std::strcmp(argv[i], "--no-trails"))
            parts.trails = false;
        else if (!std::strcmp(argv[i], "--no-labels"))
            parts.labels = false;
        else if (!std::strcmp(argv[i], "--no-ui"))
            parts.ui = false;
        else if (!std::strcmp(argv[i], "--no-field"))
            parts.field = false;
        else if (!std::strcmp(argv[i], "--no-presets"))
            presets = false;
        else if (!std::strcmp(argv[i], "--sdl"))
            one.options.backend = RendererOptions::Backend::SdlGeometry;
        else if (!std::strcmp(argv[i], "--threads") && i + 1 < argc)
            one.options.threads = std::max(0, std::atoi(argv[++i])), single = true;
        else if (!std::strcmp(argv[i], "--size") && i + 1 < argc) {
            int w = 0, h = 0;
            if (std::sscanf(argv[++i], "%dx%d", &w, &h) != 2 || w < 16 || h < 16 || w > 8192 ||
                h > 8192) {
                std::fprintf(stderr, "render_bench: --size wants WxH (16 to 8192 each), got %s\n",
                             argv[i]);
                return 2;
            }
            one.width = w, one.height = h, single = true;
        } else {
            std::fprintf(stderr, "render_bench: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    Result r;
    double presetRatio = 0;
    if (single) {
        if (!RunConfig(one, parts, frames, screenshot, r)) return 1;
        if (!presets) return 0;
        if (!MeasurePresets(one, parts, frames, presetRatio)) return 1;
        std::printf("ratios: lowest/highest=%.2f\n", presetRatio);
        return 0;
    }

    Config oneThread = one, automatic = one, hd = one;
    oneThread.options.threads = 1;
    automatic.options.threads = 0;
    hd.options.threads = 0;
    hd.width = 1080, hd.height = 1920;
    Result r1, ra, rh;
    if (!RunConfig(oneThread, parts, frames, "", r1) ||
        !RunConfig(automatic, parts, frames, screenshot, ra) ||
        !RunConfig(hd, parts, frames, "", rh))
        return 1;
    // The presets on the automatic thread count, as a player's device draws.
    if (presets && !MeasurePresets(automatic, parts, frames, presetRatio)) return 1;
    constexpr double kBudget = 8.0;
    std::printf("ratios: one-thread/8ms=%.2f auto/8ms=%.2f hd/8ms=%.2f auto/one-thread=%.2f",
                r1.median / kBudget, ra.median / kBudget, rh.median / kBudget,
                ra.median / r1.median);
    if (presets) std::printf(" lowest/highest=%.2f", presetRatio);
    std::printf("\n");
    return 0;
}
