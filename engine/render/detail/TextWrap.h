#pragma once
// Greedy line breaking for UTF-8 text: breaks at spaces and between CJK characters, always at
// '\n'; a word wider than the line is split between characters.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::render_detail {

// Width in pixels of a piece of text.
using MeasureFn = std::function<float(std::string_view)>;

std::vector<std::string> WrapText(std::string_view text, float maxWidth, const MeasureFn& measure);
// Splits at '\n' only.
std::vector<std::string> SplitLines(std::string_view text);

// Decodes one UTF-8 code point at `i` and advances it; malformed bytes give U+FFFD.
char32_t NextCodePoint(std::string_view s, size_t& i);
bool IsCjk(char32_t c);

}  // namespace engine::render_detail
