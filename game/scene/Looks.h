#pragma once
// Small helpers for the scene's procedural art and UI: coloured shapes, world labels, rounded
// panels, labels and buttons in the style guide's palette.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/render/StyleGuide.h"

namespace engine {
class GameObject;
class Scene;
class Transform;
class ShapeRenderer;
class TextMesh;
namespace ui {
class RectTransform;
class Text;
class Button;
}  // namespace ui
}  // namespace engine

namespace game::looks {

const engine::StyleGuide& Style();
engine::Color Palette(const char* name);

// A world object with a ShapeRenderer in an Unlit colour material.
engine::ShapeRenderer& Shape(engine::Scene& scene, const std::string& name,
                             engine::Transform* parent, engine::Vector3 localPos,
                             engine::Color color, int order);
engine::TextMesh& WorldLabel(engine::Scene& scene, const std::string& name,
                             engine::Transform* parent, engine::Vector3 localPos,
                             const std::string& text, float size, engine::Color color, int order);

engine::ui::RectTransform& Panel(engine::Scene& scene, const std::string& name,
                                 engine::ui::RectTransform* parent, engine::Color color,
                                 float radius);
engine::ui::Text& Label(engine::Scene& scene, engine::ui::RectTransform* parent,
                        const std::string& text, float size, engine::Color color, bool bold = true);
// A procedural sprite (`sprite`) of `size` x `size` centred at `pos` from `anchor`; taps pass.
engine::ui::RectTransform& Icon(engine::Scene& scene, engine::ui::RectTransform* parent,
                                const std::string& sprite, engine::Vector2 anchor,
                                engine::Vector2 pos, float size);
// The label follows the device language (text and font) through its localiser.
engine::ui::Text& Localize(engine::ui::Text& label, std::string_view key);
// A rounded button with a label; returns its object (the Button is on it).
engine::GameObject& Button(engine::Scene& scene, const std::string& name,
                           engine::ui::RectTransform* parent, const std::string& text,
                           engine::Color color, engine::Vector2 anchor, engine::Vector2 position,
                           engine::Vector2 size, float fontSize = 64);

}  // namespace game::looks
