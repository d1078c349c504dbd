#pragma once
// The ball budget of one quality level, a designer asset under DeviceParameters/Gameplay/ (one
// JSON file per level). The parameters for level L are the first loaded asset whose
// qualityLevel is L, in load order (file names sorted).
#include <string_view>
#include <vector>

namespace engine {
class Resources;
class Scene;
}  // namespace engine

namespace game {

struct GameplayDeviceParameterData {
    static constexpr std::string_view kFolder = "DeviceParameters/Gameplay";

    int qualityLevel = 0;
    int maxBallCount = 0;

    // Every asset of the folder; a missing folder gives an empty list (logged), a member of the
    // wrong type keeps its default (logged), a negative ball count is refused (logged).
    static std::vector<GameplayDeviceParameterData> LoadAll(const engine::Resources& resources);
    // Through the scene's storage.
    static std::vector<GameplayDeviceParameterData> LoadAll(engine::Scene& scene);
};

}  // namespace game
