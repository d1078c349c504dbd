/*
 * Assembles the SDK's screens out of engine UI objects. A builder opens a build on the scene,
 * makes a root canvas at its sorting order, hangs boxes, labels and buttons below it, ends the
 * build and returns references to what the caller needs later. The two timed ads also hand back
 * their countdown text, which starts empty and is the caller's to fill. CloseOverlay undoes the
 * work of any builder through the root alone.
 */
#include "sdk/detail/Overlays.h"

#include <utility>

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace sdk::detail {

namespace ui = engine::ui;
using engine::Color;
using engine::Vector2;

namespace {

// The backdrop is slightly transparent, so a trace of the game shows through; the panel is opaque.
const Color kBackdrop{0.02f, 0.02f, 0.05f, 0.92f};
const Color kPanel{0.13f, 0.14f, 0.2f, 1};
const Color kAccent{0.98f, 0.62f, 0.12f, 1};
const Color kText = Color::white();

// A root canvas kept across scene loads; its RectTransform fills the screen.
ui::RectTransform& Root(engine::Scene& scene, const char* name, int order) {
    ui::Canvas& canvas = ui::Canvas::Create(scene, name, order);
    scene.DontDestroyOnLoad(canvas.gameObject());
    return *canvas.GetComponent<ui::RectTransform>();
}

// Makes a child of `parent` with a coloured Image and leaves its placement to the caller, through
// Set or Stretch. The Image is added here, which is why callers dereference
// GetComponent<ui::Image>() on a box without a null check.
ui::RectTransform& Box(engine::Scene& scene, const char* name, ui::RectTransform& parent,
                       Color color, float radius = 0) {
    ui::RectTransform& rt = ui::RectTransform::Create(scene, name, &parent);
    auto& image = rt.gameObject().AddComponent<ui::Image>();
    image.SetColor(color);
    image.SetCornerRadius(radius);
    return rt;
}

// Puts the anchors on the parent's opposite corners with no size difference and no offset, so the
// rectangle follows the parent at any size.
void Stretch(ui::RectTransform& rt) {
    rt.SetAnchors({0, 0}, {1, 1});
    rt.SetSizeDelta({0, 0});
    rt.SetAnchoredPosition({0, 0});
}

// The text gets a child object of its own that fills `parent`. Its raycast target is off, so a tap
// on the words reaches the box behind them, which may be a button. The returned Text lets a caller
// keep it as a countdown or change its alignment.
ui::Text& Label(engine::Scene& scene, ui::RectTransform& parent, const std::string& text,
                float size, Color color = kText) {
    ui::RectTransform& rt = ui::RectTransform::Create(scene, "Label", &parent);
    Stretch(rt);
    auto& label = rt.gameObject().AddComponent<ui::Text>();
    label.SetText(text);
    label.SetFontSize(size);
    label.SetColor(color);
    label.SetWrap(true);
    label.SetRaycastTarget(false);
    return label;
}

// The button keeps the handler, so whatever the handler captures must stay alive as long as the
// screen can be tapped.
void OnClick(ui::RectTransform& rt, std::function<void()> handler) {
    rt.gameObject().AddComponent<ui::Button>().onClick.Add(std::move(handler));
}

// A labelled button anchored at the bottom centre of `parent`.
ui::RectTransform& BottomButton(engine::Scene& scene, ui::RectTransform& parent, const char* name,
                                const std::string& text, Vector2 size, float y,
                                std::function<void()> handler) {
    ui::RectTransform& rt = Box(scene, name, parent, kAccent, 24);
    rt.Set({0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, y}, size);
    Label(scene, rt, text, 56);
    OnClick(rt, std::move(handler));
    return rt;
}

}  // namespace

// Only the X carries a handler; the backdrop has none, so tapping elsewhere does not close the
// video. `placement` goes into an object's name and is not drawn on the screen.
OverlayUi BuildVideoOverlay(engine::Scene& scene, const std::string& placement,
                            std::function<void()> onClose) {
    scene.BeginBuild();
    ui::RectTransform& root = Root(scene, "SdkRewardedVideo", kFullScreenAdOrder);
    ui::RectTransform& backdrop = Box(scene, "Backdrop", root, kBackdrop);
    Stretch(backdrop);
    ui::RectTransform& title = ui::RectTransform::Create(scene, "Title", &root);
    // The anchors span the whole width, so the width given is relative to the parent: -120 leaves
    // a margin of 60 on each side.
    title.Set({0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 420}, {-120, 160});
    Label(scene, title, "Rewarded video", 80);
    // The placement names the game's internal reward; a player sees what watching brings.
    ui::RectTransform& what = ui::RectTransform::Create(scene, "Placement " + placement, &root);
    what.Set({0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 280}, {-120, 100});
    Label(scene, what, "Watch to the end for your reward", 48, kAccent);
    // A corner radius of half the side, 160 of 320, rounds the square into a circle.
    ui::RectTransform& ring = Box(scene, "Countdown", root, kPanel, 160);
    ring.Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {320, 320});
    ring.GetComponent<ui::Image>()->SetOutline(10, kAccent);
    ui::Text& countdown = Label(scene, ring, "", 140);
    ui::RectTransform& close = Box(scene, "Close", root, kPanel, 50);
    // Anchors and pivot all sit in the top-right corner, so the offset moves the button 40 inwards
    // and 60 down from there.
    close.Set({1, 1}, {1, 1}, {1, 1}, {-40, -60}, {100, 100});
    Label(scene, close, "X", 56);
    OnClick(close, std::move(onClose));
    scene.EndBuild();
    return {&root.gameObject(), &countdown};
}

OverlayUi BuildInterstitial(engine::Scene& scene, std::function<void()> onTap) {
    scene.BeginBuild();
    ui::RectTransform& root = Root(scene, "SdkInterstitial", kFullScreenAdOrder);
    ui::RectTransform& backdrop = Box(scene, "Backdrop", root, kBackdrop);
    Stretch(backdrop);
    // The handler is on the backdrop, and the card is its sibling drawn over it. Anything placed
    // on the card must therefore not be a raycast target, or a tap there would miss the button.
    OnClick(backdrop, std::move(onTap));
    ui::RectTransform& card = Box(scene, "Card", root, kPanel, 40);
    card.Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {860, 600});
    card.GetComponent<ui::Image>()->SetRaycastTarget(false);  // the whole screen is the button
    ui::RectTransform& title = ui::RectTransform::Create(scene, "Title", &card);
    title.Set({0, 1}, {1, 1}, {0.5f, 1}, {0, -60}, {-80, 120});
    Label(scene, title, "Advertisement", 72);
    // It closes by itself: the countdown says when (a tap closes it sooner).
    ui::RectTransform& ring = Box(scene, "Countdown", card, kBackdrop, 90);
    ring.Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -60}, {180, 180});
    ring.GetComponent<ui::Image>()->SetOutline(8, kAccent);
    // The ring has an Image of its own, so it needs the same switch as the card.
    ring.GetComponent<ui::Image>()->SetRaycastTarget(false);
    ui::Text& countdown = Label(scene, ring, "", 90);
    scene.EndBuild();
    return {&root.gameObject(), &countdown};
}

OverlayUi BuildBanner(engine::Scene& scene) {
    scene.BeginBuild();
    ui::RectTransform& root = Root(scene, "SdkBanner", kBannerOrder);
    ui::RectTransform& strip = Box(scene, "Strip", root, kPanel);
    strip.Set({0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 110});
    // A banner sits over the player's side for the whole match: drags and taps go through.
    strip.GetComponent<ui::Image>()->SetRaycastTarget(false);
    Label(scene, strip, "Banner ad", 44, kAccent);
    scene.EndBuild();
    // A banner has no timer, so the countdown reference stays empty.
    return {&root.gameObject(), {}};
}

OverlayUi BuildCrossPromo(engine::Scene& scene) {
    scene.BeginBuild();
    ui::RectTransform& root = Root(scene, "SdkCrossPromo", kCrossPromoOrder);
    ui::RectTransform& tile = Box(scene, "Tile", root, kPanel, 30);
    // Pinned to the top-left corner, 30 in from the left and 240 down.
    tile.Set({0, 1}, {0, 1}, {0, 1}, {30, -240}, {220, 220});
    tile.GetComponent<ui::Image>()->SetOutline(6, kAccent);
    Label(scene, tile, "More\ngames", 44);
    scene.EndBuild();
    return {&root.gameObject(), {}};
}

OverlayUi BuildPrivacyBanner(engine::Scene& scene, std::function<void()> onAccept) {
    scene.BeginBuild();
    ui::RectTransform& root = Root(scene, "SdkPrivacyBanner", kPrivacyBannerOrder);
    ui::RectTransform& strip = Box(scene, "Strip", root, kPanel, 20);
    // The ad banner's strip is 110 high and this one starts at 170, which leaves 60 between them
    // when both are shown.
    strip.Set({0, 0}, {1, 0}, {0.5f, 0}, {0, 170}, {-40, 360});
    ui::RectTransform& text = ui::RectTransform::Create(scene, "Text", &strip);
    // In the strip's height of 360 the text takes 20 to 200 from the top. The button below it, 110
    // high and 30 above the lower edge, takes 220 to 330, so the two do not overlap.
    text.Set({0, 1}, {1, 1}, {0.5f, 1}, {0, -20}, {-60, 180});
    Label(scene, text, "We and our partners use data to show ads and measure the game.", 40);
    BottomButton(scene, strip, "Accept", "OK", {300, 110}, 30, std::move(onAccept));
    scene.EndBuild();
    return {&root.gameObject(), {}};
}

OverlayUi BuildPrivacySettings(engine::Scene& scene, std::function<void()> onClose) {
    scene.BeginBuild();
    ui::RectTransform& root = Root(scene, "SdkPrivacySettings", kPrivacySettingsOrder);
    ui::RectTransform& backdrop = Box(scene, "Backdrop", root, kBackdrop);
    Stretch(backdrop);
    ui::RectTransform& card = Box(scene, "Card", root, kPanel, 40);
    card.Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 1200});
    ui::RectTransform& text = ui::RectTransform::Create(scene, "Text", &card);
    text.Set({0, 1}, {1, 1}, {0.5f, 1}, {0, -60}, {-80, 800});
    // Top alignment starts the lines at the upper edge of the 800-high area, away from the close
    // button.
    Label(scene, text, "Privacy settings\n\nAds personalisation: off\nAnalytics: on", 52)
        .SetAlignment(ui::HAlign::Center, ui::VAlign::Top);
    BottomButton(scene, card, "Close", "Close", {400, 130}, 60, std::move(onClose));
    scene.EndBuild();
    return {&root.gameObject(), {}};
}

void CloseOverlay(OverlayUi& overlay) {
    // An empty root skips the teardown, so closing an overlay that was not built, or closing it
    // twice, does nothing.
    if (engine::GameObject* go = overlay.root.get()) {
        // Destroy only frees the object at the end of the frame; until then this is what hides it
        // and stops its taps.
        go->SetActive(false);
        go->scene().Destroy(go);
    }
    // Drops both references, so shown() is false from here on and the countdown cannot be used by
    // mistake.
    overlay = {};
}

}  // namespace sdk::detail
