/*
 * Makes the small pieces of world art and UI that the scene builders place and combine. Style()
 * holds one shared guide, which gives Palette() its colours and Button() its outline and corner
 * sizes. The helpers create an object under the parent they are given and return a reference into
 * it, so the caller can go on to place or extend it. Button() is itself put together from Panel()
 * and Label().
 */
#include "game/scene/Looks.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/presentation/ClickSound.h"
#include "game/presentation/LocalizerTMP.h"

namespace game::looks {

const engine::StyleGuide& Style() {
    // Loaded on the first call and kept until the program ends. C++ runs the initialiser of a
    // local static once, even when games on several threads get here together.
    static const engine::StyleGuide style = engine::StyleGuide::LoadDefault();
    return style;
}

engine::Color Palette(const char* name) {
    return Style().color(name);
}

engine::ShapeRenderer& Shape(engine::Scene& scene, const std::string& name,
                             engine::Transform* parent, engine::Vector3 localPos,
                             engine::Color color, int order) {
    auto& go = scene.CreateGameObject(name, parent);
    go.transform().SetLocalPosition(localPos);
    auto& shape = go.AddComponent<engine::ShapeRenderer>();
    shape.SetSharedMaterial(engine::Material::Create("Unlit", color));
    shape.SetSortingOrder(order);
    return shape;
}

engine::TextMesh& WorldLabel(engine::Scene& scene, const std::string& name,
                             engine::Transform* parent, engine::Vector3 localPos,
                             const std::string& text, float size, engine::Color color, int order) {
    auto& go = scene.CreateGameObject(name, parent);
    go.transform().SetLocalPosition(localPos);
    auto& label = go.AddComponent<engine::TextMesh>();
    label.SetText(text);
    label.SetFontSize(size);
    label.SetColor(color);
    label.SetBold(true);
    label.SetSortingOrder(order);
    return label;
}

// Sets only the look: anchors, position and size are left to the caller, and so is turning off the
// raycast target on panels that must let taps through.
engine::ui::RectTransform& Panel(engine::Scene& scene, const std::string& name,
                                 engine::ui::RectTransform* parent, engine::Color color,
                                 float radius) {
    auto& rt = engine::ui::RectTransform::Create(scene, name, parent);
    auto& img = rt.gameObject().AddComponent<engine::ui::Image>();
    img.SetColor(color);
    img.SetCornerRadius(radius);
    return rt;
}

engine::ui::Text& Label(engine::Scene& scene, engine::ui::RectTransform* parent,
                        const std::string& text, float size, engine::Color color, bool bold) {
    auto& rt = engine::ui::RectTransform::Create(scene, "Label", parent);
    // Anchors on the parent's opposite corners with a zero size delta make the label exactly as
    // large as its parent. A caller that wants margins sets a negative size delta afterwards, as
    // Button() does.
    rt.SetAnchors({0, 0}, {1, 1});
    rt.SetSizeDelta({0, 0});
    auto& t = rt.gameObject().AddComponent<engine::ui::Text>();
    t.SetText(text);
    t.SetFontSize(size);
    t.SetColor(color);
    t.SetBold(bold);
    // The text lets taps through, so they reach the button or panel behind it.
    t.SetRaycastTarget(false);
    // Translations run longer than English: shrink to fit rather than spill.
    t.SetBestFit(true, size * 0.45f, size);
    return t;
}

engine::ui::RectTransform& Icon(engine::Scene& scene, engine::ui::RectTransform* parent,
                                const std::string& sprite, engine::Vector2 anchor,
                                engine::Vector2 pos, float size) {
    auto& rt = engine::ui::RectTransform::Create(scene, "Icon", parent);
    rt.Set(anchor, anchor, {0.5f, 0.5f}, pos, {size, size});
    auto& img = rt.gameObject().AddComponent<engine::ui::Image>();
    img.SetSprite(sprite);
    img.SetRaycastTarget(false);
    return rt;
}

// The localiser goes on the label's own object. The key is copied into a string, so the view only
// has to last for this call; the same label comes back so that calls can be nested.
engine::ui::Text& Localize(engine::ui::Text& label, std::string_view key) {
    auto& localizer = label.gameObject().AddComponent<LocalizerTMP>();
    localizer.text = &label;
    localizer.locId = std::string(key);
    return label;
}

engine::GameObject& Button(engine::Scene& scene, const std::string& name,
                           engine::ui::RectTransform* parent, const std::string& text,
                           engine::Color color, engine::Vector2 anchor, engine::Vector2 position,
                           engine::Vector2 size, float fontSize) {
    auto& rt = Panel(scene, name, parent, color, Style().cornerRadius("large"));
    rt.Set(anchor, anchor, {0.5f, 0.5f}, position, size);
    rt.GetComponent<engine::ui::Image>()->SetOutline(Style().outlineWidth("thick"),
                                                     Palette("white"));
    rt.gameObject().AddComponent<engine::ui::Button>();
    rt.gameObject().AddComponent<ClickSound>();
    // Inside the thick outline and the round corners, so a long word shrinks instead of touching
    // them.
    auto& label = Label(scene, &rt, text, fontSize, Palette("white"));
    // The delta is taken off the full width of the button: a thick outline of 8, say, would make
    // the label 2 * 8 + 16 = 32 units narrower. The height stays that of the button.
    label.GetComponent<engine::ui::RectTransform>()->SetSizeDelta(
        {-2 * Style().outlineWidth("thick") - 16, 0});
    return rt.gameObject();
}

}  // namespace game::looks
