/*
 * Draws each line of a label as a textured quad. The text is rasterised at its on-screen pixel
 * size, the image is measured back into local units and placed by alignment, and the corners are
 * projected to pixels. Colour is applied as a tint when the quad is filled and is not passed to
 * the font library.
 */
#include "engine/render/TextMesh.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/detail/DrawContext.h"
#include "engine/render/detail/TextWrap.h"

namespace engine {

void TextMesh::SetFontSize(float worldUnits) {
    // Zero, negative, infinite and NaN sizes leave the previous size in place, so m_fontSize stays
    // positive for the divisions in Draw.
    m_fontSize = std::isfinite(worldUnits) && worldUnits > 0 ? worldUnits : m_fontSize;
}

void TextMesh::Draw(render_detail::DrawContext& ctx) {
    if (m_text.empty()) return;
    // Rasterise at the size the text shows on screen.
    const float scaleY = std::fabs(ctx.pose().scale.y);
    // Size 0.5 at scale 2 with 40 pixels per world unit gives 40 pixels. Below 3 pixels nothing is
    // drawn.
    const int px = static_cast<int>(std::lround(m_fontSize * scaleY * ctx.PixelsPerWorldUnit()));
    if (px < 3) return;
    // Caps the image size, not the size on screen: unit grows to match, so larger text is
    // stretched from a 400 pixel raster.
    const int sizePx = std::min(px, 400);
    // Local units per text pixel, before the object's scale (applied by the pose).
    const float unit = m_fontSize / static_cast<float>(sizePx);
    FontLibrary& fonts = ctx.fonts();
    const std::vector<std::string> lines = render_detail::SplitLines(m_text);
    const float lineH =
        fonts.LineHeight(m_fontKey, static_cast<float>(sizePx)) * m_lineSpacing * unit;
    const float blockH = lineH * static_cast<float>(lines.size());
    // Local y points up and lines run downward from top. Two lines of height 1 anchored in the
    // middle start at 1 and 0.
    float top = m_vAlign == ui::VAlign::Top      ? 0.0f
                : m_vAlign == ui::VAlign::Middle ? blockH * 0.5f
                                                 : blockH;
    const Color tint = m_color * MaterialAt(0).color();
    const render_detail::Rgba8 rgba = render_detail::ToRgba8(tint);
    const std::vector<Vector2> uvs{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (size_t i = 0; i < lines.size(); ++i) {
        const float lineTop = top - lineH * static_cast<float>(i);
        ImagePtr img = fonts.RenderLine(lines[i], m_fontKey, sizePx, m_bold);
        // A line without an image still keeps its space, since lineTop depends on the index alone.
        if (!img) continue;
        float w = static_cast<float>(img->width) * unit, h = static_cast<float>(img->height) * unit;
        float x = m_hAlign == ui::HAlign::Left     ? 0.0f
                  : m_hAlign == ui::HAlign::Center ? -w * 0.5f
                                                   : -w;
        // Centre the image's own height in the line box.
        float y = lineTop - (lineH - h) * 0.5f;
        // Corners run from top left to top right, bottom right and bottom left, matching the order
        // of uvs.
        render_detail::Loop local{{x, y}, {x + w, y}, {x + w, y - h}, {x, y - h}}, pixels;
        if (!ctx.ProjectLoopStrict(local, pixels)) continue;
        // Upright text at its native size lands on whole pixels, so it stays crisp.
        bool upright = std::fabs(pixels[1].y - pixels[0].y) < 0.01f &&
                       std::fabs(pixels[3].x - pixels[0].x) < 0.01f &&
                       std::fabs(pixels[1].x - pixels[0].x - static_cast<float>(img->width)) < 0.5f;
        if (upright) {
            // One shift, taken from the first corner, moves all four, so the quad keeps its size:
            // a corner at 10.3, 20.6 shifts by -0.3, 0.4.
            Vector2 snap{std::round(pixels[0].x) - pixels[0].x,
                         std::round(pixels[0].y) - pixels[0].y};
            for (Vector2& p : pixels) p += snap;
        }
        ctx.paths().FillTextured(pixels, uvs, rgba, img);
    }
}

}  // namespace engine
