/*
 * Breaks text into lines of byte ranges with measured widths and searches for the largest font
 * size that fits a box. LayoutText splits at '\n' and hands each paragraph to a LineBreaker, which
 * appends to the layout's lines. BestFitSize repeats that layout at different sizes, and JoinLines
 * rebuilds a string from the result. Widths come from the TextMeasurer passed in; the estimate at
 * the end serves when no real one is installed.
 */
#include "engine/ui/detail/TextLayout.h"

#include <cmath>
#include <string_view>

#include "engine/ui/detail/Utf8.h"

namespace engine::ui::detail {

namespace {

bool IsSpace(char ch) {
    return ch == ' ' || ch == '\t';
}

// Holds references to the text, style, measurer and output, so it must not outlive the call that
// made it.
class LineBreaker {
public:
    LineBreaker(const std::string& text, const TextStyle& style, float wrapWidth,
                TextMeasurer& measurer, std::vector<TextLine>& out)
        : m_text(text), m_style(style), m_wrapWidth(wrapWidth), m_measurer(measurer), m_out(out) {}

    // Greedy wrapping: [lineStart, lineEnd) is the line accepted so far and pos is the next
    // segment. At 5 px a character and a width of 25, "aa bb cc" accepts "aa bb" at exactly 25,
    // finds 40 with "cc", emits [0,5) and starts again at 6.
    void Paragraph(size_t begin, size_t end) {
        if (m_wrapWidth <= 0) {
            Emit(begin, end);
            return;
        }
        size_t lineStart = begin, lineEnd = begin, pos = begin;
        while (pos < end) {
            size_t wordEnd, segEnd;
            NextSegment(pos, end, wordEnd, segEnd);
            // An empty range means no word has been accepted yet. Leading spaces leave it empty
            // too, so they count in the width of the first word.
            if (lineEnd == lineStart) {
                // First word of the line: cut it if it cannot fit on its own.
                while (Width(lineStart, wordEnd) > m_wrapWidth)
                    lineStart = CutLine(lineStart, wordEnd);
            } else if (Width(lineStart, wordEnd) > m_wrapWidth) {
                Emit(lineStart, lineEnd);
                // Starting at pos, past the spaces that followed the last word, drops those spaces
                // from both lines.
                lineStart = lineEnd = pos;
                continue;  // the same segment opens the next line
            }
            // Stops at the word and not at its trailing spaces, so they add nothing to the line's
            // width, which matters for centred and right-aligned text.
            lineEnd = wordEnd;
            pos = segEnd;
        }
        // Runs even for an empty paragraph, so blank lines keep their height.
        Emit(lineStart, lineEnd);
    }

private:
    float Width(size_t begin, size_t end) const {
        if (end <= begin) return 0;
        return m_measurer
            .Measure(m_text.substr(begin, end - begin), *m_style.fontKey, m_style.fontPx,
                     m_style.bold)
            .x;
    }
    void Emit(size_t begin, size_t end) { m_out.push_back({begin, end, Width(begin, end)}); }

    // A segment is a wide character or a run of other non-space characters, plus trailing spaces.
    void NextSegment(size_t pos, size_t end, size_t& wordEnd, size_t& segEnd) const {
        // The view ends at the paragraph or word limit, so decoding cannot read past it.
        const std::string_view s(m_text.data(), end);
        char32_t cp = 0;
        size_t at = pos;
        // When pos is on a space the word part is empty and only the run of spaces is consumed, so
        // the caller still advances.
        if (!IsSpace(m_text[at])) {
            size_t next = at;
            DecodeUtf8(s, next, cp);
            if (IsWideCodePoint(cp)) {
                at = next;
            } else {
                while (at < end && !IsSpace(m_text[at])) {
                    next = at;
                    DecodeUtf8(s, next, cp);
                    // A wide character ends the run before it, which allows a break on either
                    // side: two narrow letters followed by two wide characters give three
                    // segments.
                    if (IsWideCodePoint(cp) && at != pos) break;
                    at = next;
                }
            }
        }
        wordEnd = at;
        while (at < end && IsSpace(m_text[at])) ++at;
        segEnd = at;
    }

    // Emits the longest head of [begin, end) that fits (at least one code point); returns where
    // the rest starts.
    size_t CutLine(size_t begin, size_t end) {
        const std::string_view s(m_text.data(), end);
        char32_t cp;
        size_t cut = begin, next = begin;
        // The first code point is taken without measuring, so the caller's loop moves forward even
        // in a box narrower than one character. At 5 px a character and a width of 12, "abcde" is
        // cut into "ab" and "cd", and "e" stays to open the next line.
        DecodeUtf8(s, next, cp);
        cut = next;
        while (next < end) {
            size_t after = next;
            DecodeUtf8(s, after, cp);
            if (Width(begin, after) > m_wrapWidth) break;
            cut = next = after;
        }
        Emit(begin, cut);
        return cut;
    }

    const std::string& m_text;
    const TextStyle& m_style;
    float m_wrapWidth;
    TextMeasurer& m_measurer;
    std::vector<TextLine>& m_out;
};

}  // namespace

TextLayout LayoutText(const std::string& text, const TextStyle& style, float wrapWidth,
                      TextMeasurer& measurer) {
    TextLayout out;
    out.fontPx = style.fontPx;
    out.lineHeight = measurer.LineHeight(*style.fontKey, style.fontPx);
    LineBreaker breaker(text, style, wrapWidth, measurer, out.lines);
    size_t start = 0;
    // The newline belongs to neither neighbouring line. Empty text gives one empty line and "a\n"
    // gives two, so the line list is never empty, which the caret code relies on.
    while (true) {
        const size_t nl = text.find('\n', start);
        breaker.Paragraph(start, nl == std::string::npos ? text.size() : nl);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    for (const TextLine& line : out.lines) out.width = std::max(out.width, line.width);
    out.height = out.lineHeight * static_cast<float>(out.lines.size());
    return out;
}

float BestFitSize(const std::string& text, const TextStyle& style, bool wrap, Vector2 boxPx,
                  float pixelsPerUnit, float minSize, float maxSize, TextMeasurer& measurer) {
    // Only whole sizes inside the range are tried. A range such as 10.2 to 10.8 contains none and
    // returns its minimum unmeasured.
    int lo = static_cast<int>(std::ceil(minSize));
    int hi = static_cast<int>(std::floor(maxSize));
    if (hi < lo) return minSize;
    constexpr float kSlack = 0.01f;  // float noise in the measured sizes
    const auto fits = [&](int size) {
        TextStyle s = style;
        s.fontPx = static_cast<float>(size) * pixelsPerUnit;
        TextLayout layout = LayoutText(text, s, wrap ? boxPx.x : 0.0f, measurer);
        // With wrapping on, the width can still fail when a single character is wider than the
        // box.
        return layout.width <= boxPx.x + kSlack && layout.height <= boxPx.y + kSlack;
    };
    // Even when the smallest size overflows it is returned, so text is never shrunk below the
    // minimum. Past this point lo is known to fit, and the search keeps that true.
    if (!fits(lo)) return static_cast<float>(lo);
    while (lo < hi) {
        // Rounds up so the range always shrinks: for 10 to 40 it tries 25, and for 24 to 25 it
        // tries 25, where rounding down would try 24 forever. The search assumes that a size which
        // fits implies the smaller ones do.
        const int mid = lo + (hi - lo + 1) / 2;
        if (fits(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    return static_cast<float>(lo);
}

// Spaces dropped at wraps are missing here, so byte offsets into the original text do not carry
// over to this string.
std::string JoinLines(const std::string& text, const TextLayout& layout) {
    std::string out;
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        if (i > 0) out.push_back('\n');
        const TextLine& line = layout.lines[i];
        out.append(text, line.begin, line.end - line.begin);
    }
    return out;
}

// Counts a wide character as one em and others as half: four narrow letters at 20 px give 40 px,
// or 42 in bold. A newline adds no width and no height, so the result describes a single line.
Vector2 EstimateTextMeasurer::Measure(const std::string& text, const std::string& /*fontKey*/,
                                      float fontSizePx, bool bold) {
    float ems = 0;
    char32_t cp;
    for (size_t pos = 0; pos < text.size();) {
        if (!DecodeUtf8(text, pos, cp)) cp = 0xFFFD;
        if (cp == '\n') continue;
        ems += IsWideCodePoint(cp) ? 1.0f : 0.5f;
    }
    const float width = ems * fontSizePx * (bold ? 1.05f : 1.0f);
    return {width, LineHeight({}, fontSizePx)};
}

float EstimateTextMeasurer::LineHeight(const std::string& /*fontKey*/, float fontSizePx) {
    return fontSizePx * 1.2f;
}

}  // namespace engine::ui::detail
