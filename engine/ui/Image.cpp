/*
 * Holds the look of a rectangle and turns it into at most one draw command per Emit call. Setters
 * refuse unusable numbers with a warning and keep the previous value, so Emit can use the stored
 * fields without checking them again.
 */
#include "engine/ui/Image.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine::ui {

void Image::SetCornerRadius(float radius) {
    // The negated test also catches NaN, which fails every comparison.
    if (!(radius >= 0) || !std::isfinite(radius)) {
        Log::Warning(fmt::format("Image '{}': ignored corner radius {}", name(), radius));
        return;
    }
    m_cornerRadius = radius;
}

void Image::SetOutline(float width, Color color) {
    if (!(width >= 0) || !std::isfinite(width)) {
        Log::Warning(fmt::format("Image '{}': ignored outline width {}", name(), width));
        return;
    }
    m_outlineWidth = width;
    m_outlineColor = color;
}

void Image::SetFillAmount(float amount) {
    if (!std::isfinite(amount)) {
        Log::Warning(fmt::format("Image '{}': ignored non-finite fill amount", name()));
        return;
    }
    m_fillAmount = Mathf::Clamp01(amount);
}

void Image::SetFillOrigin(int origin) {
    if (origin < 0 || origin > 3) {
        Log::Warning(fmt::format("Image '{}': ignored fill origin {}", name(), origin));
        return;
    }
    m_fillOrigin = origin;
}

void Image::Emit(const GraphicDrawArgs& args, DrawList& out) {
    const ScreenQuad& q = args.quad;
    if (!(q.rect.width > 0 && q.rect.height > 0)) return;
    // An empty fill cut drops the outline too.
    if (m_fillMethod != FillMethod::None && m_fillAmount <= 0) return;
    const Color fill = FinalColor(args.alpha);
    Color outline = m_outlineColor;
    outline.a *= args.alpha;
    const bool hasOutline = m_outlineWidth > 0 && outline.a > 0;
    // A transparent fill is still emitted when a visible outline needs it.
    if (fill.a <= 0 && !hasOutline) return;

    DrawCommand& cmd = AddCommand(
        out, m_sprite.empty() ? DrawCommand::Kind::Rect : DrawCommand::Kind::Sprite, q, fill);
    // Canvas units become pixels here: a radius of 8 at pixelScale 2 is 16.
    cmd.cornerRadius = m_cornerRadius * q.pixelScale;
    if (hasOutline) {
        cmd.outlineWidth = m_outlineWidth * q.pixelScale;
        cmd.outlineColor = outline;
    }
    cmd.fillMethod = m_fillMethod;
    cmd.fillAmount = m_fillAmount;
    cmd.fillOrigin = m_fillOrigin;
    cmd.fillClockwise = m_fillClockwise;
    cmd.sprite = m_sprite;
    cmd.preserveAspect = m_preserveAspect;
}

}  // namespace engine::ui
