#pragma once
// The engine's one UTF-8 decoder and encoder. Decoding is strict: overlong forms, surrogates,
// code points past U+10FFFF and truncated sequences are malformed.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace engine {

// Decodes the code point at `pos` and advances past it. A malformed sequence returns false and
// advances by one byte (so a loop always moves on).
bool DecodeUtf8(std::string_view s, size_t& pos, char32_t& cp);
// Decodes the character at the start of `bytes`; `used` gets its length. False when the bytes
// do not start with one complete, valid character.
bool DecodeUtf8(std::span<const uint8_t> bytes, char32_t& cp, size_t& used);
// Byte length of the valid sequence starting at `s[pos]`, 0 when it is malformed.
size_t Utf8SequenceLength(std::string_view s, size_t pos);
bool IsValidUtf8(std::string_view s);
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace engine
