/*
 * Steps through UTF-8 text with DecodeUtf8, which moves the byte position past what it read. There
 * is no index, so each count or offset is a scan from the front, and a malformed piece takes up
 * one step like a valid character. The loops end only because every decode advances the position.
 */
#include "engine/ui/detail/Utf8.h"

namespace engine::ui::detail {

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

// Scans forward, remembering where the last decode began. In "aé" (1 + 2 bytes), pos 3 gives 1,
// and so does pos 2, inside the é. A pos past the end is treated as the end.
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
// Tab and line breaks count as controls too, so dropControls also joins lines.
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
            // One U+FFFD per failed decode, not per run of bad bytes.
            if (replaceInvalid) AppendUtf8(out, 0xFFFD);
            continue;
        }
        if (dropControls && IsControl(cp)) continue;
        out.append(s.substr(start, pos - start));
    }
    // Overwrites the caller's flag even when the text was valid, so results do not accumulate over
    // calls.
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
