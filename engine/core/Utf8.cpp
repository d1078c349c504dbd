/*
 * Converts between UTF-8 bytes and code points. The span decoder does the checking; the string
 * version wraps it with a moving position, and the length and validity helpers loop or probe
 * through that wrapper, so they all accept exactly the same sequences.
 */
#include "engine/core/Utf8.h"

namespace engine {

bool DecodeUtf8(std::string_view s, size_t& pos, char32_t& cp) {
    // At the end the position stays put, unlike after a malformed sequence.
    if (pos >= s.size()) return false;
    size_t used = 0;
    const auto bytes = std::span(reinterpret_cast<const uint8_t*>(s.data()) + pos, s.size() - pos);
    if (!DecodeUtf8(bytes, cp, used)) {
        ++pos;
        return false;
    }
    pos += used;
    return true;
}

bool DecodeUtf8(std::span<const uint8_t> bytes, char32_t& codePoint, size_t& used) {
    if (bytes.empty()) return false;
    const uint8_t lead = bytes[0];
    size_t length;
    char32_t cp;
    // Smallest code point that needs this length. C0 80 decodes to 0, below 0x80, and is rejected
    // as overlong.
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
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (bytes[i] & 0x3Fu);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    // The outputs are written only once every check has passed.
    codePoint = cp;
    used = length;
    return true;
}

size_t Utf8SequenceLength(std::string_view s, size_t pos) {
    size_t at = pos;
    char32_t cp;
    return DecodeUtf8(s, at, cp) ? at - pos : 0;
}

// An empty string is valid.
bool IsValidUtf8(std::string_view s) {
    char32_t cp;
    for (size_t pos = 0; pos < s.size();)
        if (!DecodeUtf8(s, pos, cp)) return false;
    return true;
}

void AppendUtf8(std::string& out, char32_t cp) {
    const auto put = [&](char32_t v) { out.push_back(static_cast<char>(v)); };
    if (cp < 0x80) {
        put(cp);
    } else if (cp < 0x800) {
        // The lead byte carries the top bits and each later byte six more: 0x20AC takes the
        // three-byte branch and gives E2 82 AC.
        put(0xC0 | (cp >> 6));
        put(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        put(0xE0 | (cp >> 12));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
    } else {
        put(0xF0 | (cp >> 18));
        put(0x80 | ((cp >> 12) & 0x3F));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
    }
}

}  // namespace engine
