#pragma once
// Text forms the codec shares between decoding, dumping and encoding.
#include <string>
#include <string_view>

namespace engine::detail {

// The invariant text a .NET Decimal is stored as: optional '-', digits, optional fraction.
bool IsDecimalText(std::string_view text);
// The shortest text that reads back as the same value, always with a '.' or an exponent
// ("0.0", "12.5", "1e+300", "-0.0"); NaN and infinities as "NaN", "Infinity", "-Infinity".
std::string ShortestText(double value);
std::string ShortestText(float value);

}  // namespace engine::detail
