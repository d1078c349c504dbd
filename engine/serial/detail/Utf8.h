#pragma once
// The little UTF-8 the codec needs: strict validation (no overlongs, no surrogates, nothing
// past U+10FFFF), one-character decoding for the Char primitive, and encoding.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace engine::detail {

bool IsValidUtf8(std::string_view text);
// Decodes the character at the start of `bytes`; `used` gets its length. False when the bytes
// are not one complete, valid character.
bool DecodeUtf8(std::span<const uint8_t> bytes, char32_t& codePoint, size_t& used);
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace engine::detail
