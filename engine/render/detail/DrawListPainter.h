#pragma once
// Paints the UI's draw list in screen pixels: rounded rectangles with outlines and fill
// amounts, tinted sprites, aligned and wrapped text, and clip rectangles.
#include <vector>

#include "engine/render/detail/PathBuilder.h"
#include "engine/ui/DrawList.h"

namespace engine {
class FontLibrary;
class SpriteLibrary;
}  // namespace engine

namespace engine::render_detail {

class DrawListPainter {
public:
    DrawListPainter(PathBuilder& paths, FontLibrary& fonts, SpriteLibrary& sprites)
        : m_paths(paths), m_fonts(fonts), m_sprites(sprites) {}

    // Clip rectangles are axis-aligned: a command's rotation does not turn its clip.
    void Paint(const ui::DrawList& list);

private:
    void PaintRect(const ui::DrawCommand& cmd);
    void PaintSprite(const ui::DrawCommand& cmd);
    void PaintText(const ui::DrawCommand& cmd);
    void PushClip(const Rect& r);
    void PopClip();

    PathBuilder& m_paths;
    FontLibrary& m_fonts;
    SpriteLibrary& m_sprites;
    std::vector<IntRect> m_clips;
    bool m_warnedPop = false;
};

// The part of `shape` (a loop in the command's unrotated space) its fill amount keeps. A
// radial fill gives a pie around the rect's centre: `isFan` is set and the result starts with
// the centre. Empty when nothing is left.
Loop CutByFill(const ui::DrawCommand& cmd, const Loop& shape, bool& isFan);

}  // namespace engine::render_detail
