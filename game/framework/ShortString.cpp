/*
 * Turns a number into its three leading digits and a unit. Both entry points deal with NaN and
 * values below 1, round to a whole number and hand it to Shorten, which works on the decimal text.
 */
#include "game/framework/ShortString.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace Tavory {

namespace {

// Index 0 is the plain number; "n" and "N" appear twice, as the shipped format has them.
constexpr std::array<const char*, 41> kUnits = {
    "",  "k", "m", "b", "t", "q", "Q", "u", "U", "s", "S", "p", "P", "o",
    "O", "n", "N", "d", "D", "g", "G", "h", "H", "l", "L", "i", "I", "j",
    "J", "n", "N", "c", "C", "x", "X", "w", "W", "y", "Y", "z", "Z"};

// `rounded` is already a whole number (or infinite).
std::string Shorten(double rounded) {
    if (std::isinf(rounded)) return "Inf";
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.0f", rounded);
    std::string text = buffer;
    if (text.size() < 4) return text;
    size_t length = text.size();
    size_t cut = length % 3;
    std::string out =
        cut == 0 ? text.substr(0, 3) : text.substr(0, cut) + "." + text.substr(cut, 3 - cut);
    // 1234567 has length 7, so cut is 1, unit is 2 and the text is "1.23m"; 123456 has cut 0, unit
    // 1 and gives "123k".
    size_t unit = (length - 1) / 3;
    if (unit < kUnits.size()) {
        out += kUnits[unit];
    } else {
        // Past the table the unit is two letters: a 124-digit number has unit 41, so k is 0 and it
        // ends in "aa".
        size_t k = unit - kUnits.size();
        out += static_cast<char>('a' + k / 26);
        out += static_cast<char>('a' + k % 26);
    }
    return out;
}

}  // namespace

std::string ExtensionMethodsFloat::ToShortString(float value) {
    if (std::isnan(value)) return "NaN";
    if (value < 1.0f) return "0";
    // Rounding comes before the cut, so 999.6 becomes 1000 and shows as "1.00k".
    return Shorten(static_cast<double>(std::round(value)));
}

std::string ExtensionMethodsDouble::ToShortString(double value) {
    if (std::isnan(value)) return "NaN";
    if (value < 1.0) return "0";
    return Shorten(std::round(value));
}

}  // namespace Tavory
