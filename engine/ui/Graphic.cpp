/*
 * Supplies what the drawn elements share: a guaranteed RectTransform, and the blending and placing
 * of a draw command.
 */
#include "engine/ui/Graphic.h"

namespace engine::ui {

void Graphic::Awake() {
    RectTransform::Ensure(gameObject());
}

// The inherited alpha scales only the alpha channel: 0.5 under a 0.5 group gives 0.25.
Color Graphic::FinalColor(float inheritedAlpha) const {
    Color c = m_color * m_tint;
    c.a *= inheritedAlpha;
    return c;
}

DrawCommand& Graphic::AddCommand(DrawList& out, DrawCommand::Kind kind, const ScreenQuad& quad,
                                 Color color) {
    DrawCommand& cmd = out.Add(kind);
    cmd.rect = quad.rect;
    cmd.rotationDeg = quad.rotationDeg;
    cmd.pivot = quad.pivot;
    cmd.color = color;
    return cmd;
}

}  // namespace engine::ui
