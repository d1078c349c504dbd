#pragma once
// Line breaking and best-fit sizing for UI text, in screen pixels, through a TextMeasurer.
#include <string>
#include <vector>

#include "engine/ui/DrawList.h"

namespace engine::ui::detail {

struct TextLine {
    size_t begin = 0;  // byte range in the source text, trailing spaces excluded
    size_t end = 0;
    float width = 0;
};

struct TextLayout {
    float fontPx = 0;
    float lineHeight = 0;
    std::vector<TextLine> lines;  // at least one, even for empty text
    float width = 0;
    float height = 0;
};

struct TextStyle {
    const std::string* fontKey = nullptr;
    float fontPx = 16;
    bool bold = false;
};

// Breaks at '\n' and, when `wrapWidth` > 0, greedily at spaces and around wide (CJK) characters;
// a word wider than the line is cut between code points.
TextLayout LayoutText(const std::string& text, const TextStyle& style, float wrapWidth,
                      TextMeasurer& measurer);

// The largest whole size in [minSize, maxSize] (in units of `pixelsPerUnit` pixels) at which the
// text fits `boxPx`; minSize when none does.
float BestFitSize(const std::string& text, const TextStyle& style, bool wrap, Vector2 boxPx,
                  float pixelsPerUnit, float minSize, float maxSize, TextMeasurer& measurer);

// The lines joined with '\n', as the renderer gets them.
std::string JoinLines(const std::string& text, const TextLayout& layout);

// A rough measure for headless runs: half an em per narrow character, one per wide character.
class EstimateTextMeasurer final : public TextMeasurer {
public:
    Vector2 Measure(const std::string& text, const std::string& fontKey, float fontSizePx,
                    bool bold) override;
    float LineHeight(const std::string& fontKey, float fontSizePx) override;
};

}  // namespace engine::ui::detail
