/*
 * Converts floating-point values to text that reads back as the same number, and checks the
 * spelling of decimals.
 */
#include "engine/serial/detail/NrbfText.h"

#include <charconv>
#include <cmath>

namespace engine::detail {

namespace {

template <class T>
std::string Shortest(T value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    std::string text(buffer, result.ptr);
    // A whole number such as 5 becomes "5.0", so that it still reads as floating point.
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

}  // namespace

bool IsDecimalText(std::string_view s) {
    size_t i = s.starts_with('-') ? 1 : 0;
    size_t digits = 0, fraction = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) ++digits;
    if (i < s.size() && s[i] == '.') {
        for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) ++fraction;
        if (fraction == 0) return false;
    }
    // "-12.50" passes with four digits. "5." and ".5" fail, since digits are needed on both sides
    // of a point.
    return i == s.size() && digits > 0 && digits + fraction <= 40;
}

std::string ShortestText(double value) {
    return Shortest(value);
}
std::string ShortestText(float value) {
    return Shortest(value);
}

}  // namespace engine::detail
