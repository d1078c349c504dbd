/*
 * Fills an engine scene with a moving, clickable sample of its features. BuildDemoScene first
 * builds the world (camera, shapes, balls, confetti, text) and then the canvas on top of it. After
 * that the scene drives everything: Orbit, Spin and FillSweep animate their own objects in each
 * Update, and two callbacks react to the button and the slider. The callbacks share one audio
 * source, and nothing is kept at file level.
 */
#include "DemoScene.h"

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace app {

using namespace engine;

namespace {

// Bright casual palette (the same family as assets/style/style.json).
constexpr Color kSky = Color::FromBytes(0x5B, 0xC8, 0xF5);
constexpr Color kGrass = Color::FromBytes(0x6C, 0xD4, 0x6A);
constexpr Color kGrassDark = Color::FromBytes(0x3F, 0xA9, 0x4B);
constexpr Color kBlue = Color::FromBytes(0x2F, 0x80, 0xED);
constexpr Color kRed = Color::FromBytes(0xEB, 0x57, 0x57);
constexpr Color kOrange = Color::FromBytes(0xF2, 0x99, 0x4A);
constexpr Color kYellow = Color::FromBytes(0xF2, 0xC9, 0x4C);
constexpr Color kPurple = Color::FromBytes(0x9B, 0x51, 0xE0);
constexpr Color kWhite = Color::white();
constexpr Color kInk = Color::FromBytes(0x1D, 0x2B, 0x53);

// Circles round a centre, so trails and interpolation show.
class Orbit : public Behaviour {
public:
    Orbit(Vector2 centre, float radius, float speed, float phase)
        : m_centre(centre), m_radius(radius), m_speed(speed), m_phase(phase) {}
    // The position comes from the total time instead of being added up, so the path does not drift
    // with the frame rate. Angles are in radians, and the factor 1.6 makes the path an ellipse
    // taller than it is wide.
    void Update() override {
        const float a = m_phase + m_speed * time().time();
        transform().SetPosition(
            {m_centre.x + std::cos(a) * m_radius, m_centre.y + std::sin(a) * m_radius * 1.6f, 0});
    }

private:
    Vector2 m_centre;
    float m_radius, m_speed, m_phase;
};

// Spins its object about the view axis.
class Spin : public Behaviour {
public:
    explicit Spin(float degreesPerSecond) : m_speed(degreesPerSecond) {}
    // Scaled by the frame time, so the speed holds at any frame rate: at 90 degrees per second a
    // full turn takes 4 seconds.
    void Update() override { transform().Rotate({0, 0, m_speed * time().deltaTime()}); }

private:
    float m_speed;
};

// Sweeps a radial fill round and round.
class FillSweep : public Behaviour {
public:
    // The fill goes from 0 to 1 in 4 seconds and starts again: at 5 seconds, 1.25 wraps to 0.25.
    // It works on the Image of its own object and does nothing when there is none.
    void Update() override {
        if (auto* image = GetComponent<ui::Image>())
            image->SetFillAmount(std::fmod(time().time() * 0.25f, 1.0f));
    }
};

// Creates an object with a ShapeRenderer and a material of its own, but sets no geometry. The
// callers choose the outline afterwards through GetComponent, which they dereference unchecked
// because the component was just added here.
GameObject& Shape(Scene& scene, const char* name, Vector3 pos, Color color, int order = 0) {
    GameObject& go = scene.CreateGameObject(name);
    go.transform().SetPosition(pos);
    auto& shape = go.AddComponent<ShapeRenderer>();
    shape.SetSharedMaterial(Material::Create("Unlit", color));
    shape.SetSortingOrder(order);
    return go;
}

// Sorting orders are set explicitly: -10 for the field, 1 for the bar, 2 for gate, ring and star,
// 3 for the gate's label, 5 for the balls, 6 for confetti and 8 for text. Something new should be
// given an order that fits this ladder.
void BuildWorld(Scene& scene) {
    GameObject& cam = scene.CreateGameObject("Main Camera");
    cam.transform().SetPosition({0, 0, -10});
    auto& camera = cam.AddComponent<Camera>();
    camera.SetFieldOfView(60);
    camera.SetBackgroundColor(kSky);

    // The field: a green board with a "Height" line showing where the bar would be.
    GameObject& field = Shape(scene, "Field", {0, 0, 0.5f}, kGrass, -10);
    auto& board = *field.GetComponent<ShapeRenderer>();
    board.SetRoundedRectangle({6.0f, 10.0f}, 0.4f);
    // Replaces the "Unlit" material that Shape assigned, because the field needs the extra colour
    // and height properties set below.
    auto fieldMat = Material::Create("Field", kGrass);
    fieldMat->SetColor("_TopColor", kGrassDark);
    fieldMat->SetFloat("Height", 0.5f);
    board.SetSharedMaterial(fieldMat);
    board.SetOutline(0.08f, kWhite);

    GameObject& gate = Shape(scene, "Gate", {-1.4f, 1.6f, 0}, kBlue.WithAlpha(0.85f), 2);
    gate.GetComponent<ShapeRenderer>()->SetRoundedRectangle({2.0f, 0.7f}, 0.18f);
    // A child of the gate, so its position is relative and it moves along with the gate. The small
    // negative z puts it slightly nearer the camera, which sits at z -10.
    GameObject& gateLabel = scene.CreateGameObject("GateLabel", &gate.transform());
    gateLabel.transform().SetLocalPosition({0, 0, -0.01f});
    auto& x3 = gateLabel.AddComponent<TextMesh>();
    x3.SetText("x3");
    x3.SetFontSize(0.5f);
    x3.SetSortingOrder(3);

    GameObject& ring = Shape(scene, "Ring", {1.6f, 1.6f, 0}, kYellow, 2);
    ring.GetComponent<ShapeRenderer>()->SetRing(0.6f, 0.38f);
    GameObject& star = Shape(scene, "Destructor", {1.6f, -2.4f, 0}, kRed, 2);
    std::vector<Vector2> points;
    // Ten corners, 36 degrees apart, alternate between radius 0.7 and 0.32, which gives a
    // five-pointed star. The first is at 90 degrees, (0, 0.7), so a tip points up; the second, at
    // 126 degrees, is about (-0.19, 0.26).
    for (int i = 0; i < 10; ++i) {
        const float a = Mathf::PI * 0.5f + static_cast<float>(i) * Mathf::PI / 5.0f;
        const float r = i % 2 == 0 ? 0.7f : 0.32f;
        points.push_back({std::cos(a) * r, std::sin(a) * r});
    }
    star.GetComponent<ShapeRenderer>()->SetPolygon(points);
    star.AddComponent<Spin>(90.0f);

    GameObject& bar = Shape(scene, "CentralBar", {0, 0, 0}, kOrange, 1);
    bar.GetComponent<ShapeRenderer>()->SetRoundedRectangle({5.6f, 0.35f}, 0.17f);

    const Color ballColors[] = {kBlue, kRed, kYellow, kPurple, kWhite, kOrange};
    // The six colours are used twice: balls 0 and 6 are both blue. The position given to Shape is
    // just a placeholder, since Orbit sets it on every update.
    for (int i = 0; i < 12; ++i) {
        GameObject& ball = Shape(scene, "Ball", {0, 0, 0}, ballColors[i % 6], 5);
        ball.GetComponent<ShapeRenderer>()->SetCircle(0.16f);
        // Each ball gets a wider and faster orbit than the one before: radius 1.2 to 2.52, speed
        // 1.2 to 2.3 radians per second. Phases step by 0.52, and twelve steps make 6.24, close to
        // a full turn, so the balls start spread all round.
        ball.AddComponent<Orbit>(Vector2{0, -1.0f}, 1.2f + 0.12f * static_cast<float>(i),
                                 1.2f + 0.1f * static_cast<float>(i),
                                 static_cast<float>(i) * 0.52f);
        auto& trail = ball.AddComponent<TrailRenderer>();
        trail.SetTime(0.35f);
        trail.SetWidth(0.24f, 0.0f);
        // The colour stays the same along the trail while alpha falls from 0.8 to 0, so together
        // with the width going to 0 the tail fades out without a hard end.
        trail.SetColorGradient(
            Gradient({{ballColors[i % 6], 0}, {ballColors[i % 6], 1}}, {{0.8f, 0}, {0, 1}}));
    }

    GameObject& fountain = scene.CreateGameObject("Confetti");
    fountain.transform().SetPosition({-1.6f, -2.6f, 0});
    auto& ps = fountain.AddComponent<ParticleSystem>();
    // At 30 particles a second and a life of at most 1.4 seconds, about 42 are alive at once at
    // the most.
    ps.rateOverTime = 30;
    ps.startSpeed = MinMax(2.5f, 4.0f);
    ps.startLifetime = MinMax(0.8f, 1.4f);
    ps.startSize = MinMax(0.08f, 0.18f);
    ps.startColorMin = kYellow;
    ps.startColorMax = kPurple;
    ps.gravity = {0, -5.0f, 0};
    ps.coneAngle = 30;
    // Particles shrink to nothing over their life, so they do not vanish at full size.
    ps.sizeOverLifetime = AnimationCurve::Linear(0, 1, 1, 0);
    ps.SetSortingOrder(6);

    // World text in every script the game ships.
    struct Line {
        const char* text;
        const char* font;
        float y;
    };
    // Each text carries the key of a font for its script; a new line needs a matching pair.
    const Line lines[] = {{"Привет!", "cyrillic", 4.0f}, {"日本語 かな", "ja", 3.55f}};
    for (const Line& l : lines) {
        GameObject& go = scene.CreateGameObject("WorldText");
        go.transform().SetPosition({0, l.y, -0.1f});
        auto& t = go.AddComponent<TextMesh>();
        t.SetText(l.text);
        t.SetFontKey(l.font);
        t.SetFontSize(0.38f);
        t.SetColor(kInk);
        t.SetSortingOrder(8);
    }
}

// Creates a rectangle with a coloured Image and leaves its layout to the caller, who must still
// set anchors and size.
ui::RectTransform& Panel(Scene& scene, const char* name, ui::RectTransform* parent, Color color,
                         float radius) {
    ui::RectTransform& rt = ui::RectTransform::Create(scene, name, parent);
    auto& img = rt.gameObject().AddComponent<ui::Image>();
    img.SetColor(color);
    img.SetCornerRadius(radius);
    return rt;
}

// Anchors from 0 to 1 with no size delta stretch the text over its whole parent, so the parent
// alone decides the layout. It is no raycast target, so a label on the play button does not take
// the pointer from the button.
ui::Text& Label(Scene& scene, ui::RectTransform* parent, const std::string& text, const char* font,
                float size, Color color) {
    ui::RectTransform& rt = ui::RectTransform::Create(scene, "Label", parent);
    rt.SetAnchors({0, 0}, {1, 1});
    rt.SetSizeDelta({0, 0});
    auto& t = rt.gameObject().AddComponent<ui::Text>();
    t.SetText(text);
    t.SetFontKey(font);
    t.SetFontSize(size);
    t.SetColor(color);
    t.SetRaycastTarget(false);
    return t;
}

void BuildUi(Scene& scene) {
    ui::Canvas& canvas = ui::Canvas::Create(scene, "Canvas");
    auto* root = canvas.GetComponent<ui::RectTransform>();

    // Top bar: coin counter.
    ui::RectTransform& coins = Panel(scene, "Coins", root, kInk.WithAlpha(0.75f), 40);
    coins.Set({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -40}, {420, 96});
    ui::RectTransform& coinIcon = ui::RectTransform::Create(scene, "CoinIcon", &coins);
    coinIcon.Set({0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {18, 0}, {72, 72});
    coinIcon.gameObject().AddComponent<ui::Image>().SetSprite("icon/coin");
    ui::RectTransform& coinText = ui::RectTransform::Create(scene, "CoinText", &coins);
    // Stretched over the counter but 80 narrower and shifted 40 to the right: of the 420 units it
    // covers 80 to 420, which keeps the number clear of most of the icon.
    coinText.Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {40, 0}, {-80, 0});
    auto& coinLabel = Label(scene, &coinText, "1,250", "latin", 56, kWhite);
    coinLabel.SetBold(true);

    // Scripts the game speaks.
    struct Line {
        const char* text;
        const char* font;
    };
    const Line lines[] = {{"Cannon Clash", "latin"},    {"Пушечная битва", "cyrillic"},
                          {"大炮对决", "sc"},           {"大砲對決", "tc"},
                          {"キャノンクラッシュ", "ja"}, {"캐논 클래시", "ko"}};
    // The bound must match the length of the table above. Rows are 60 high and 64 apart, from -170
    // down to -490, which leaves a gap of 4.
    for (int i = 0; i < 6; ++i) {
        ui::RectTransform& row = ui::RectTransform::Create(scene, "Script", root);
        row.Set({0, 1}, {0, 1}, {0, 1}, {40, -170.0f - 64.0f * static_cast<float>(i)}, {560, 60});
        auto& t = Label(scene, &row, lines[i].text, lines[i].font, 46, kInk);
        t.SetAlignment(ui::HAlign::Left, ui::VAlign::Middle);
        t.SetBold(i == 0);
    }

    // A radial timer and a settings icon on the right.
    ui::RectTransform& timer = Panel(scene, "Timer", root, kYellow, 0);
    timer.Set({1, 1}, {1, 1}, {1, 1}, {-40, -180}, {150, 150});
    auto& timerImg = *timer.GetComponent<ui::Image>();
    timerImg.SetSprite("shape/circle");
    timerImg.SetFillMethod(ui::FillMethod::Radial360);
    timer.gameObject().AddComponent<FillSweep>();
    ui::RectTransform& gear = ui::RectTransform::Create(scene, "Settings", root);
    gear.Set({1, 1}, {1, 1}, {1, 1}, {-60, -360}, {110, 110});
    gear.gameObject().AddComponent<ui::Image>().SetSprite("icon/settings");

    // Slider.
    ui::RectTransform& track = Panel(scene, "Slider", root, kInk.WithAlpha(0.35f), 20);
    track.Set({0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 330}, {700, 40});
    ui::RectTransform& fill = Panel(scene, "Fill", &track, kYellow, 20);
    // The right anchor at 0.5 shows a half-full track, matching the starting value of 50 in the
    // range 0 to 100.
    fill.SetAnchors({0, 0}, {0.5f, 1});
    fill.SetSizeDelta({0, 0});
    auto& slider = track.gameObject().AddComponent<ui::Slider>();
    slider.SetFillRect(&fill);
    // The range is set before the value, so 50 is applied against 0 to 100. The change listener is
    // attached further down, after this first value.
    slider.SetRange(0, 100);
    slider.SetWholeNumbers(true);
    slider.SetValue(50);

    // The play button: tints on hover and press, clicks, counts.
    ui::RectTransform& play = Panel(scene, "PlayButton", root, kOrange, 48);
    play.Set({0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 120}, {600, 150});
    play.GetComponent<ui::Image>()->SetOutline(8, kWhite);
    auto& button = play.gameObject().AddComponent<ui::Button>();
    auto& playLabel = Label(scene, &play, "TAP TO PLAY", "latin", 64, kWhite);
    playLabel.SetBold(true);
    auto& audio = play.gameObject().AddComponent<AudioSource>();
    // The callbacks hold Refs and test them before use, so they cope with a label or audio source
    // that is gone.
    Ref<ui::Text> coinRef(&coinLabel);
    Ref<AudioSource> audioRef(&audio);
    // The count lives on the heap because the callback outlasts this function, and copies of the
    // callback share the one counter.
    auto taps = std::make_shared<int>(0);
    // The total is worked out from the number of taps, not read back from the label: the first tap
    // shows 1275, the fourth 1350. The scene is captured by reference, so it must outlive both
    // callbacks.
    button.onClick.Add([coinRef, audioRef, taps, &scene] {
        ++*taps;
        if (coinRef) coinRef->SetText(fmt::format("{}", 1250 + 25 * *taps));
        if (audioRef) audioRef->PlayOneShot(scene.GetSystem<AudioSystem>().GetClip("coin"));
    });
    slider.onValueChanged.Add([audioRef, &scene](float) {
        // A drag can report many values in a row; while the shared source is playing, further
        // clicks are skipped.
        if (audioRef && !audioRef->isPlaying())
            audioRef->PlayOneShot(scene.GetSystem<AudioSystem>().GetClip("click"), 0.5f);
    });
}

}  // namespace

// Adds to whatever the scene already holds and clears nothing, so a second call would build a
// second set.
void BuildDemoScene(Scene& scene) {
    BuildWorld(scene);
    BuildUi(scene);
}

}  // namespace app
