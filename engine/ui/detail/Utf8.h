#pragma once
// UTF-8 helpers for text entry and line breaking. Counts and limits are in code points, and no
// operation here ever splits a multi-byte sequence.
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/Utf8.h"

namespace engine::ui::detail {

using engine::AppendUtf8;
using engine::DecodeUtf8;

size_t CountCodePoints(std::string_view s);
// Byte offset of the code point with this index; the size of `s` past the end.
size_t ByteOffsetOfCodePoint(std::string_view s, size_t index);
// Byte offset of the start of the code point that ends at `pos` (0 at the start).
size_t PreviousCodePointStart(std::string_view s, size_t pos);

// The valid code points of `s`, without control characters when asked; `hadInvalid` is set when
// malformed bytes were dropped (or replaced by U+FFFD with `replaceInvalid`).
std::string SanitizeUtf8(std::string_view s, bool dropControls, bool replaceInvalid,
                         bool* hadInvalid);
// At most `maxCodePoints` leading code points of `s`.
std::string TruncateCodePoints(std::string_view s, size_t maxCodePoints);

// East Asian wide characters (CJK, Hangul, fullwidth forms, emoji): about one em wide, and a line
// may break before or after them.
bool IsWideCodePoint(char32_t cp);

}  // namespace engine::ui::detail
