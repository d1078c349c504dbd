/*
 * Converts between UTF-8 bytes and code points, one character at a time. The validator walks a
 * text by calling the decoder and advancing by the length it reports, so both accept the same
 * sequences.
 */
#include "engine/serial/detail/Utf8.h"

namespace engine::detail {

// codePoint and used are written only on success; empty, truncated or malformed input leaves them
// as they were.
bool DecodeUtf8(std::span<const uint8_t> bytes, char32_t& codePoint, size_t& used) {
    if (bytes.empty()) return false;
    const uint8_t lead = bytes[0];
    size_t length;
    char32_t cp;
    char32_t minimum;
    if (lead < 0x80) {
        codePoint = lead;
        used = 1;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1Fu, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0Fu, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07u, minimum = 0x10000;
    } else {
        return false;
    }
    if (bytes.size() < length) return false;
    for (size_t i = 1; i < length; ++i) {
        if ((bytes[i] & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (bytes[i] & 0x3Fu);
    }
    // Only the shortest form counts: C0 80 decodes to 0, below the two-byte minimum 0x80, and is
    // refused, as are surrogates and values past 0x10FFFF, which four bytes can reach.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    codePoint = cp;
    used = length;
    return true;
}

bool IsValidUtf8(std::string_view text) {
    auto bytes = std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    size_t pos = 0;
    while (pos < bytes.size()) {
        if (bytes[pos] < 0x80) {
            ++pos;
            continue;
        }
        char32_t cp;
        size_t used;
        if (!DecodeUtf8(bytes.subspan(pos), cp, used)) return false;
        pos += used;
    }
    return true;
}

// Expects a valid code point and does not check it. For example, 0x20AC takes the three-byte
// branch and gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace engine::detail
