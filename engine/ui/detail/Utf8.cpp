#include "engine/ui/detail/Utf8.h"

namespace engine::ui::detail {

bool DecodeUtf8(std::string_view s, size_t& pos, char32_t& cp) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c0 = byte(pos);
    if (c0 < 0x80) {
        cp = c0;
        ++pos;
        return true;
    }
    size_t len;
    char32_t minimum;
    if ((c0 & 0xE0) == 0xC0) {
        len = 2;
        cp = c0 & 0x1Fu;
        minimum = 0x80;
    } else if ((c0 & 0xF0) == 0xE0) {
        len = 3;
        cp = c0 & 0x0Fu;
        minimum = 0x800;
    } else if ((c0 & 0xF8) == 0xF0) {
        len = 4;
        cp = c0 & 0x07u;
        minimum = 0x10000;
    } else {
        ++pos;
        return false;
    }
    if (pos + len > s.size()) {
        ++pos;
        return false;
    }
    for (size_t i = 1; i < len; ++i) {
        const unsigned char ci = byte(pos + i);
        if ((ci & 0xC0) != 0x80) {
            ++pos;
            return false;
        }
        cp = (cp << 6) | (ci & 0x3Fu);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return false;
    }
    pos += len;
    return true;
}

void AppendUtf8(std::string& out, char32_t cp) {
    const auto put = [&](unsigned v) { out.push_back(static_cast<char>(v)); };
    if (cp < 0x80) {
        put(cp);
    } else if (cp < 0x800) {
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

size_t CountCodePoints(std::string_view s) {
    size_t n = 0;
    char32_t cp;
    for (size_t pos = 0; pos < s.size();) {
        DecodeUtf8(s, pos, cp);
        ++n;
    }
    return n;
}

size_t ByteOffsetOfCodePoint(std::string_view s, size_t index) {
    size_t pos = 0;
    char32_t cp;
    for (size_t i = 0; i < index && pos < s.size(); ++i) DecodeUtf8(s, pos, cp);
    return pos;
}

size_t PreviousCodePointStart(std::string_view s, size_t pos) {
    if (pos > s.size()) pos = s.size();
    size_t start = 0, at = 0;
    char32_t cp;
    while (at < pos) {
        start = at;
        DecodeUtf8(s, at, cp);
    }
    return start;
}

namespace {
bool IsControl(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
}
}  // namespace

std::string SanitizeUtf8(std::string_view s, bool dropControls, bool replaceInvalid,
                         bool* hadInvalid) {
    std::string out;
    out.reserve(s.size());
    bool invalid = false;
    for (size_t pos = 0; pos < s.size();) {
        const size_t start = pos;
        char32_t cp;
        if (!DecodeUtf8(s, pos, cp)) {
            invalid = true;
            if (replaceInvalid) AppendUtf8(out, 0xFFFD);
            continue;
        }
        if (dropControls && IsControl(cp)) continue;
        out.append(s.substr(start, pos - start));
    }
    if (hadInvalid) *hadInvalid = invalid;
    return out;
}

std::string TruncateCodePoints(std::string_view s, size_t maxCodePoints) {
    return std::string(s.substr(0, ByteOffsetOfCodePoint(s, maxCodePoints)));
}

bool IsWideCodePoint(char32_t cp) {
    return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) ||
           (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
           (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x1F300 && cp <= 0x1FAFF) ||
           (cp >= 0x20000 && cp <= 0x3FFFD);
}

}  // namespace engine::ui::detail
