#pragma once
// The three permanent upgrades. The value's name is part of stored keys and ad placements, so
// it must never change.
#include <cstdint>
#include <optional>
#include <string_view>

namespace game {

enum class EIncrementalType : int32_t {
    BALLSCOUNT = 0,
    BALLSSPEED = 1,
    OFFLINEEARNINGS = 2,
};

inline constexpr std::string_view ToString(EIncrementalType type) {
    switch (type) {
        case EIncrementalType::BALLSCOUNT:
            return "BALLSCOUNT";
        case EIncrementalType::BALLSSPEED:
            return "BALLSSPEED";
        case EIncrementalType::OFFLINEEARNINGS:
            return "OFFLINEEARNINGS";
    }
    return "UNKNOWN";
}

// The type of an enumeration name ("BALLSSPEED"); nothing for any other text.
inline std::optional<EIncrementalType> IncrementalTypeFromName(std::string_view name) {
    for (auto t : {EIncrementalType::BALLSCOUNT, EIncrementalType::BALLSSPEED,
                   EIncrementalType::OFFLINEEARNINGS})
        if (ToString(t) == name) return t;
    return std::nullopt;
}

}  // namespace game
