#pragma once
// The tuning table's plain records: colours and gate tiers, shared by the table, the editor values
// read at start and the pieces that wear them.
#include <memory>

#include "engine/core/Gradient.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"

namespace game {

enum class ColorName {
    Blue = 0,
    Red = 1,
    Orange = 2,
    Yellow = 3,
    Green = 4,
    Purple = 5,
    LightBlue = 6
};

struct ColorData {
    engine::Color normalColor;
    std::shared_ptr<engine::Material> skinMaterial;  // built at start
    engine::Gradient trailGradient;                  // built at start
};

struct ColorOrganizer {
    ColorName colorName = ColorName::Blue;
    ColorData colorData;
};

// One gate tier.
struct MultiplicatorPalier {
    int ballAdded = 1;
    std::shared_ptr<engine::Material> material;
    int weightPlayer = 0;
    int weightIA = 0;
    ColorName ballColor = ColorName::Blue;
};

}  // namespace game
