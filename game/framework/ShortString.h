#pragma once
// Short on-screen text of a large number: "999", "1.23k", "12.3k", "123k", "1.99m" (digits are
// cut, not rounded); below 1 (negatives included) "0"; infinity "Inf".
#include <string>

namespace Tavory {

class ExtensionMethodsFloat {
public:
    // Works in single precision.
    static std::string ToShortString(float value);
};

class ExtensionMethodsDouble {
public:
    static std::string ToShortString(double value);
};

}  // namespace Tavory
