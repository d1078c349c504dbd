#pragma once
// A text label in the world ("x3" on a gate): UTF-8 text in the object's local xy plane,
// `fontSize` world units tall (the em size) before the object's scale, anchored at the object
// by its alignment. Lines break at '\n'. The text is rasterised at the size it appears on
// screen and reused while that size and the text stay the same.
#include <string>

#include "engine/render/Drawable.h"
#include "engine/ui/DrawList.h"

namespace engine {

class TextMesh : public Drawable {
public:
    const std::string& text() const { return m_text; }
    void SetText(std::string text) { m_text = std::move(text); }
    const std::string& fontKey() const { return m_fontKey; }
    void SetFontKey(std::string key) { m_fontKey = std::move(key); }
    float fontSize() const { return m_fontSize; }
    void SetFontSize(float worldUnits);
    Color color() const { return m_color; }
    void SetColor(Color c) { m_color = c; }
    bool bold() const { return m_bold; }
    void SetBold(bool bold) { m_bold = bold; }
    // Where the object's origin sits in the text block.
    ui::HAlign alignment() const { return m_hAlign; }
    ui::VAlign anchor() const { return m_vAlign; }
    void SetAlignment(ui::HAlign h, ui::VAlign v) {
        m_hAlign = h;
        m_vAlign = v;
    }
    float lineSpacing() const { return m_lineSpacing; }
    void SetLineSpacing(float factor) { m_lineSpacing = factor > 0 ? factor : 1.0f; }

    void Draw(render_detail::DrawContext& ctx) override;

private:
    std::string m_text;
    std::string m_fontKey = "latin";
    float m_fontSize = 1.0f;
    Color m_color = Color::white();
    bool m_bold = true;
    ui::HAlign m_hAlign = ui::HAlign::Center;
    ui::VAlign m_vAlign = ui::VAlign::Middle;
    float m_lineSpacing = 1.0f;
};

}  // namespace engine
