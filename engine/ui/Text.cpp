/*
 * Draws a label and, when asked, an input caret as draw commands. The setters only store state,
 * and Layout compares that state with the inputs of the last run and breaks the text again only
 * when one differs. Emit and resolvedFontSize go through this shared cache, while preferredSize
 * measures on its own. Layout works in screen pixels, so sizes in canvas units are multiplied by
 * the quad's pixel scale on the way in and divided by it on the way out.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/detail/Utf8.h"

namespace engine::ui {

// The comparison is with the stored, already cleaned text, so setting the same valid string every
// frame costs no sanitizing and keeps the layout.
void Text::SetText(std::string text) {
    if (text == m_text) return;
    bool invalid = false;
    std::string clean = detail::SanitizeUtf8(text, false, true, &invalid);
    if (invalid) Log::Warning(fmt::format("Text '{}': invalid UTF-8 replaced", name()));
    m_text = std::move(clean);
}

void Text::SetFontSize(float size) {
    // Written as a negated test so that NaN is refused too; the previous size stays in force.
    if (!(size > 0) || !std::isfinite(size)) {
        Log::Warning(fmt::format("Text '{}': ignored font size {}", name(), size));
        return;
    }
    m_fontSize = size;
}

void Text::SetAlignment(HAlign h, VAlign v) {
    m_hAlign = h;
    m_vAlign = v;
}

// A refused range leaves the on/off state unchanged as well, and the range is checked even when
// turning best fit off. A finite maximum that is not below the minimum also makes the minimum
// finite.
void Text::SetBestFit(bool on, float minSize, float maxSize) {
    if (!(minSize > 0) || !(maxSize >= minSize) || !std::isfinite(maxSize)) {
        Log::Warning(
            fmt::format("Text '{}': ignored best fit range {}..{}", name(), minSize, maxSize));
        return;
    }
    m_bestFit = on;
    m_minSize = minSize;
    m_maxSize = maxSize;
}

// The offset is stored unchecked and clamped to the text length when drawn. Caret state is not
// part of the layout key, so moving or blinking the caret never causes a new layout.
void Text::SetCaret(int byteOffset, float width, Color color) {
    m_caretByte = byteOffset;
    m_caretWidth = width;
    m_caretColor = color;
}

const std::string& Text::FontKeyFor(const UISystem& ui) const {
    return m_fontKey.empty() ? ui.currentFontKey() : m_fontKey;
}

const std::string& Text::resolvedFontKey() const {
    return FontKeyFor(scene().GetSystem<UISystem>());
}

// The style keeps a pointer to the key, so the string passed in must outlive the style; a
// temporary would dangle.
detail::TextStyle Text::Style(float fontPx, const std::string& fontKey) const {
    detail::TextStyle s;
    s.fontKey = &fontKey;
    s.fontPx = fontPx;
    s.bold = m_bold;
    return s;
}

const detail::TextLayout& Text::Layout(const ScreenQuad& quad, UISystem& ui) const {
    TextMeasurer& measurer = ui.textMeasurer();
    const std::string& font = FontKeyFor(ui);
    const LayoutKey& k = m_layoutKey;
    // The key holds the resolved font, so a language change is noticed even when this label has no
    // key of its own. Box size and pixel scale count but position, alignment and colour do not, so
    // moving or recolouring a label reuses the lines. The generation catches a new measurer living
    // at the old one's address.
    const bool same = m_hasLayout && k.text == m_text && k.fontKey == font &&
                      k.fontSize == m_fontSize && k.minSize == m_minSize &&
                      k.maxSize == m_maxSize && k.boxW == quad.rect.width &&
                      k.boxH == quad.rect.height && k.pixelScale == quad.pixelScale &&
                      k.wrap == m_wrap && k.bold == m_bold && k.bestFit == m_bestFit &&
                      k.measurer == &measurer && k.measurerGeneration == ui.measurerGeneration();
    if (same) return m_layout;

    m_layoutKey = {m_text,
                   font,
                   m_fontSize,
                   m_minSize,
                   m_maxSize,
                   quad.rect.width,
                   quad.rect.height,
                   quad.pixelScale,
                   m_wrap,
                   m_bold,
                   m_bestFit,
                   &measurer,
                   ui.measurerGeneration()};
    // A zero or negative scale becomes 1, so the font size in pixels stays positive and
    // preferredSize can divide by it.
    const float ppu = quad.pixelScale > 0 ? quad.pixelScale : 1.0f;
    const Vector2 box{quad.rect.width, quad.rect.height};
    // Best fit chooses in canvas units and multiplies by ppu for measuring; the style's size of 0
    // is a placeholder that it overwrites for each size tried.
    m_layoutSize = m_bestFit ? detail::BestFitSize(m_text, Style(0, font), m_wrap, box, ppu,
                                                   m_minSize, m_maxSize, measurer)
                             : m_fontSize;
    // A size of 40 at a pixel scale of 2 is laid out at 80 px. A wrap width of 0 means lines break
    // only at '\n'.
    m_layout = detail::LayoutText(m_text, Style(m_layoutSize * ppu, font), m_wrap ? box.x : 0.0f,
                                  measurer);
    m_joined = detail::JoinLines(m_text, m_layout);
    m_hasLayout = true;
    return m_layout;
}

float Text::resolvedFontSize() const {
    if (!m_bestFit) return m_fontSize;
    const ScreenQuad quad = RectTransform::Ensure(gameObject()).screenQuad();
    // Called for its side effect: it brings m_layoutSize up to date for the current rect.
    Layout(quad, scene().GetSystem<UISystem>());
    return m_layoutSize;
}

Vector2 Text::preferredSize() const {
    const ScreenQuad quad = RectTransform::Ensure(gameObject()).screenQuad();
    const float ppu = quad.pixelScale > 0 ? quad.pixelScale : 1.0f;
    UISystem& ui = scene().GetSystem<UISystem>();
    // Bypasses the cache so that this unwrapped layout does not replace the one used for drawing.
    // Explicit '\n' characters still break lines, and the width is that of the widest one.
    const detail::TextLayout layout =
        detail::LayoutText(m_text, Style(m_fontSize * ppu, FontKeyFor(ui)), 0, ui.textMeasurer());
    return {layout.width / ppu, layout.height / ppu};
}

void Text::Emit(const GraphicDrawArgs& args, DrawList& out) {
    const Color color = FinalColor(args.alpha);
    const bool showText = !m_text.empty() && color.a > 0;
    // An empty or fully transparent label still goes on when a caret is set, so an empty input
    // field shows its caret.
    if (!showText && m_caretByte < 0) return;
    // Must come before m_joined is read, because this call is what refreshes it.
    const detail::TextLayout& layout = Layout(args.quad, *args.ui);
    if (showText) {
        DrawCommand& cmd = AddCommand(out, DrawCommand::Kind::Text, args.quad, color);
        cmd.text = m_joined;
        cmd.fontKey = FontKeyFor(*args.ui);
        cmd.fontSizePx = layout.fontPx;
        cmd.hAlign = m_hAlign;
        cmd.vAlign = m_vAlign;
        cmd.wrap = m_wrap;
        cmd.bold = m_bold;
    }
    if (m_caretByte >= 0) EmitCaret(args, layout, out);
}

void Text::EmitCaret(const GraphicDrawArgs& args, const detail::TextLayout& layout,
                     DrawList& out) const {
    const Rect& r = args.quad.rect;
    // Emit calls this only for a non-negative offset, which makes the unsigned cast valid.
    const size_t caret = std::min(static_cast<size_t>(m_caretByte), m_text.size());
    // Starts at the last line, for a caret beyond every line end, as after trailing spaces that
    // wrapping dropped. A layout has at least one line, even for empty text, so the subtraction
    // cannot wrap around.
    size_t index = layout.lines.size() - 1;
    for (size_t i = 0; i < layout.lines.size(); ++i)
        if (caret <= layout.lines[i].end) {
            index = i;
            break;
        }
    const detail::TextLine& line = layout.lines[index];
    // Spaces dropped at a wrap belong to no line. If "ab", two spaces and "cd" become [0,2) and
    // [4,6), caret 3 picks the second line and moves to 4.
    const size_t at = std::clamp(caret, line.begin, line.end);
    const float prefix = at > line.begin ? args.ui->textMeasurer()
                                               .Measure(m_text.substr(line.begin, at - line.begin),
                                                        FontKeyFor(*args.ui), layout.fontPx, m_bold)
                                               .x
                                         : 0.0f;
    // The offsets repeat the text's own alignment, using the chosen line's width across and the
    // whole block's height down, so the caret stays beside its glyphs.
    float x = r.x;
    if (m_hAlign == HAlign::Center) x += (r.width - line.width) * 0.5f;
    if (m_hAlign == HAlign::Right) x += r.width - line.width;
    float y = r.y;
    if (m_vAlign == VAlign::Middle) y += (r.height - layout.height) * 0.5f;
    if (m_vAlign == VAlign::Bottom) y += r.height - layout.height;

    Color color = m_caretColor;
    color.a *= args.alpha;
    ScreenQuad caretQuad = args.quad;
    // The width is scaled to pixels but kept at 1 px or more, so the caret does not vanish on a
    // small canvas: 4 units at a scale of 0.1 give 1 px, not 0.4.
    caretQuad.rect = {x + prefix, y + layout.lineHeight * static_cast<float>(index),
                      std::max(1.0f, m_caretWidth * args.quad.pixelScale), layout.lineHeight};
    AddCommand(out, DrawCommand::Kind::Rect, caretQuad, color);
}

}  // namespace engine::ui
