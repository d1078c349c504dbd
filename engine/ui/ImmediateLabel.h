#pragma once
// Screen-space text for read-outs (an FPS counter, debug values): drawn on top of every canvas
// for the frame it was asked in only. Call it from Update or LateUpdate; the list is cleared at
// the start of each frame's update.
#include <string>

#include "engine/ui/UISystem.h"

namespace engine {
class Scene;
}

namespace engine::ui {

class ImmediateLabel {
public:
    // `screenPos` in pixels is the corner or edge picked by the style's alignment (top-left by
    // default).
    static void Draw(Scene& scene, std::string text, Vector2 screenPos,
                     const LabelStyle& style = {});
};

}  // namespace engine::ui
