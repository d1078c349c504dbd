#pragma once
// The haptic pacing of one quality level, a designer asset under the resource folder "Haptic"
// (one JSON file per level). The first loaded asset of a level wins (file names sorted).
#include <string_view>
#include <vector>

namespace engine {
class Resources;
}

namespace game {

struct HapticDeviceParameterData {
    static constexpr std::string_view kFolder = "Haptic";

    int qualityLevel = 0;
    // Minimum real time between two accepted haptic requests, seconds.
    float hapticStepTime = 0;

    // Every asset of the folder; a missing folder gives an empty list (logged), a member of the
    // wrong type keeps its default (logged), a negative step time is refused (logged).
    static std::vector<HapticDeviceParameterData> LoadAll(const engine::Resources& resources);
};

}  // namespace game
