#pragma once
// What the UI asks the renderer to draw this frame, in screen pixels (origin top-left, y down),
// back to front. The UI fills it headless; the renderer paints it. Nothing here needs SDL.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine::ui {

enum class HAlign : uint8_t { Left, Center, Right };
enum class VAlign : uint8_t { Top, Middle, Bottom };

// How an image is cut by its fill amount (progress bars, radial timers).
enum class FillMethod : uint8_t { None, Horizontal, Vertical, Radial360 };

struct DrawCommand {
    enum class Kind : uint8_t { Rect, Sprite, Text, PushClip, PopClip };
    Kind kind = Kind::Rect;

    Rect rect;                     // screen pixels, before rotation
    float rotationDeg = 0;         // clockwise on screen, about `pivot`
    Vector2 pivot;                 // screen pixels
    Color color = Color::white();  // already multiplied by inherited alpha

    // Rect and Sprite
    float cornerRadius = 0;  // pixels; 0 = square corners
    float outlineWidth = 0;  // pixels; 0 = none
    Color outlineColor = Color::clear();
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1;  // 0..1
    bool fillClockwise = true;
    int fillOrigin = 0;  // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 top, 1
                         // right, 2 bottom, 3 left

    // Sprite: a procedural sprite by name ("icon/coin", "flag/FR"), tinted by `color`.
    std::string sprite;
    bool preserveAspect = false;

    // Text (UTF-8). `fontKey` names a font family the renderer resolves ("latin", "cyrillic",
    // "sc", "tc", "ja", "ko"); `fontSizePx` is the final pixel size.
    std::string text;
    std::string fontKey = "latin";
    float fontSizePx = 16;
    HAlign hAlign = HAlign::Center;
    VAlign vAlign = VAlign::Middle;
    bool wrap = false;
    bool bold = false;
};

class DrawList {
public:
    void Clear() { m_commands.clear(); }
    DrawCommand& Add(DrawCommand::Kind kind) {
        m_commands.emplace_back();
        m_commands.back().kind = kind;
        return m_commands.back();
    }
    void PushClip(const Rect& r) { Add(DrawCommand::Kind::PushClip).rect = r; }
    void PopClip() { Add(DrawCommand::Kind::PopClip); }
    const std::vector<DrawCommand>& commands() const { return m_commands; }
    size_t size() const { return m_commands.size(); }

private:
    std::vector<DrawCommand> m_commands;
};

// Measures text for layout (wrapping, best fit). The renderer installs one backed by the real
// fonts; without it the UI uses a rough estimate so headless layout still works.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // Size in pixels of `text` on one line.
    virtual Vector2 Measure(const std::string& text, const std::string& fontKey, float fontSizePx,
                            bool bold) = 0;
    // Line height in pixels.
    virtual float LineHeight(const std::string& fontKey, float fontSizePx) = 0;
};

}  // namespace engine::ui
