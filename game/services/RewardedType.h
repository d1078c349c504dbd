#pragma once
// The purpose of a rewarded video. Its name is also the placement name sent with the request.
#include <cstdint>
#include <string_view>

namespace game {

enum class RewardedType : int32_t {
    AddBall = 0,
    MultiplyGain = 1,
    Revive = 2,
    Freeze = 3,
    Continuous = 4,
    MassiveMultiplier = 5,
    BonusLevel = 6,
};

// The value's name, exactly as spelled above; "" for a value outside the list.
constexpr std::string_view ToString(RewardedType type) {
    switch (type) {
        case RewardedType::AddBall:
            return "AddBall";
        case RewardedType::MultiplyGain:
            return "MultiplyGain";
        case RewardedType::Revive:
            return "Revive";
        case RewardedType::Freeze:
            return "Freeze";
        case RewardedType::Continuous:
            return "Continuous";
        case RewardedType::MassiveMultiplier:
            return "MassiveMultiplier";
        case RewardedType::BonusLevel:
            return "BonusLevel";
    }
    return "";
}

}  // namespace game
