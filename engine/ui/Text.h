#pragma once
// A UTF-8 label. Sizes are in canvas units. With an empty font key the font follows the
// UISystem's language. Best fit picks the largest whole size in [minSize, maxSize] that fits the
// rect, measured by the renderer's TextMeasurer (or a rough estimate headless). Wrapped lines
// are broken here and sent to the renderer joined by '\n'.
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/detail/TextLayout.h"

namespace engine::ui {

class Text final : public Graphic {
public:
    const std::string& text() const { return m_text; }
    // Malformed UTF-8 is logged and replaced by U+FFFD.
    void SetText(std::string text);
    const std::string& fontKey() const { return m_fontKey; }
    void SetFontKey(std::string key) { m_fontKey = std::move(key); }
    float fontSize() const { return m_fontSize; }
    void SetFontSize(float size);
    HAlign hAlign() const { return m_hAlign; }
    VAlign vAlign() const { return m_vAlign; }
    void SetAlignment(HAlign h, VAlign v);
    bool wrap() const { return m_wrap; }
    void SetWrap(bool on) { m_wrap = on; }
    bool bold() const { return m_bold; }
    void SetBold(bool on) { m_bold = on; }
    bool bestFit() const { return m_bestFit; }
    float minSize() const { return m_minSize; }
    float maxSize() const { return m_maxSize; }
    void SetBestFit(bool on, float minSize, float maxSize);

    // The font key used now (the language's when fontKey is empty).
    const std::string& resolvedFontKey() const;
    // The size used at the current layout, after best fit, canvas units.
    float resolvedFontSize() const;
    // Width and height of the text on one line at fontSize, canvas units.
    Vector2 preferredSize() const;

    // The input field's caret: before the byte at `byteOffset` (-1 hides it), `width` canvas units.
    void SetCaret(int byteOffset, float width, Color color);

    void Emit(const GraphicDrawArgs& args, DrawList& out) override;

private:
    const std::string& FontKeyFor(const UISystem& ui) const;
    detail::TextStyle Style(float fontPx, const std::string& fontKey) const;
    const detail::TextLayout& Layout(const ScreenQuad& quad, UISystem& ui) const;
    void EmitCaret(const GraphicDrawArgs& args, const detail::TextLayout& layout,
                   DrawList& out) const;

    std::string m_text;
    std::string m_fontKey;
    float m_fontSize = 40;
    HAlign m_hAlign = HAlign::Center;
    VAlign m_vAlign = VAlign::Middle;
    bool m_wrap = false;
    bool m_bold = false;
    bool m_bestFit = false;
    float m_minSize = 10;
    float m_maxSize = 40;
    int m_caretByte = -1;
    float m_caretWidth = 4;
    Color m_caretColor = Color::black();

    // Inputs of the last layout, to skip work when nothing changed.
    struct LayoutKey {
        std::string text, fontKey;
        float fontSize = 0, minSize = 0, maxSize = 0, boxW = 0, boxH = 0, pixelScale = 0;
        bool wrap = false, bold = false, bestFit = false;
        const TextMeasurer* measurer = nullptr;
        uint32_t measurerGeneration = 0;
        bool operator==(const LayoutKey&) const = default;
    };
    mutable LayoutKey m_layoutKey;
    mutable detail::TextLayout m_layout;
    mutable std::string m_joined;    // the laid-out lines as the renderer gets them
    mutable float m_layoutSize = 0;  // canvas units
    mutable bool m_hasLayout = false;
};

}  // namespace engine::ui
