/*
 * Turns a "#" colour string into an engine colour in one pass: the digit count fixes the layout,
 * then each channel is read as hex into a byte.
 */
#include "game/framework/HtmlColor.h"

#include <array>
#include <cstdint>

namespace Tavory::Meta::Collectibles {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<engine::Color> ParseHtmlColor(std::string_view text) {
    if (text.empty() || text[0] != '#') return std::nullopt;
    std::string_view hex = text.substr(1);
    // Short forms have one digit per channel, doubled: "#F80" is "#FF8800".
    bool shortForm = hex.size() == 3 || hex.size() == 4;
    if (!shortForm && hex.size() != 6 && hex.size() != 8) return std::nullopt;
    size_t width = shortForm ? 1 : 2;
    size_t channels = hex.size() / width;
    // Alpha starts at 255, so text with three channels comes out opaque.
    std::array<uint8_t, 4> bytes{0, 0, 0, 255};
    for (size_t i = 0; i < channels; ++i) {
        int value = 0;
        for (size_t j = 0; j < width; ++j) {
            int d = HexDigit(hex[i * width + j]);
            // One bad digit rejects the whole text.
            if (d < 0) return std::nullopt;
            value = value * 16 + d;
        }
        // Times 17 repeats a digit: "8" gives 8 * 17 = 136, which is 0x88.
        bytes[i] = static_cast<uint8_t>(shortForm ? value * 17 : value);
    }
    return engine::Color::FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
}

}  // namespace Tavory::Meta::Collectibles
