#pragma once
// A tag as a number, for hot paths that compare tags: the same text always gives the same id,
// at compile time for the game's fixed tags.
#include <cstdint>
#include <string_view>

namespace engine {

constexpr uint64_t TagId(std::string_view tag) {
    uint64_t h = 14695981039346656037ull;  // 64-bit FNV-1a
    for (char c : tag) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h;
}

}  // namespace engine
