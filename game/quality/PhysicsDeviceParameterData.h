#pragma once
// Physics stepping for one quality level, a designer asset under DeviceParameters/Physics/ (one
// JSON file per level, loaded in file-name order). Members left out keep the engine defaults.
#include <string_view>
#include <vector>

namespace engine {
class Resources;
}

namespace game {

struct PhysicsDeviceParameterData {
    static constexpr std::string_view kFolder = "DeviceParameters/Physics";

    int qualityLevel = 0;
    int velocityIterations = 8;
    int positionIterations = 3;
    float timeToSleep = 0.5f;  // seconds
    bool useMultithreading = false;
    float fixedTimeStep = 0.02f;              // seconds
    float maximumParticleTimeStep = 0.03f;    // seconds
    float maximumAllowedTimeStep = 1 / 3.0f;  // seconds

    // Every asset of the folder. An asset that would stall or break the physics (a step of 0 or
    // below, iterations below 1, a negative time to sleep, anything not finite) is refused
    // with a warning naming the field; a member of the wrong type keeps its default (logged).
    static std::vector<PhysicsDeviceParameterData> LoadAll(const engine::Resources& resources);
};

}  // namespace game
