/*
 * Hands the text to the scene's UISystem, which holds the labels; nothing is stored here.
 */
#include "engine/ui/ImmediateLabel.h"

#include "engine/core/Scene.h"

namespace engine::ui {

void ImmediateLabel::Draw(Scene& scene, std::string text, Vector2 screenPos,
                          const LabelStyle& style) {
    scene.GetSystem<UISystem>().AddLabel(std::move(text), screenPos, style);
}

}  // namespace engine::ui
