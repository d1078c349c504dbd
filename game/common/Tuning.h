#pragma once
// Editor values of the game scene, read from the shipped resource "Tuning". Every value has a
// default here, so a missing or damaged file still gives a playable game (with a log line).
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"
#include "game/common/TuningData.h"

namespace engine {
class Resources;
}

namespace game {

struct CameraPose {
    engine::Vector3 position;
    engine::Vector3 rotation;
    float fov = 60;
};

struct TierTuning {
    int ballAdded = 1;
    engine::Color color = engine::Color::white();
    ColorName ballColor = ColorName::Blue;
};

struct Tuning {
    // PrefAndConst.
    float anglePerBall = 11;
    float addedSpeedToBall = 2.5f;
    float TimeAddedSpeed = 0.45f;
    float ballDecal = 0.14f;
    float securityTime = 0.6f;
    float defaulFixedDeltaTime = 0.02f;
    int maxBallsPerPlayer = 300;
    int maxBallsIA = 30;
    int addBallEveryLevelIA = 4;
    int directionCheckNumber = 10;
    std::vector<TierTuning> tiers;
    std::vector<std::pair<ColorName, engine::Color>> colors;
    // GameManager.
    bool packRV = true;
    bool cylinder = true;
    bool enemySelection = true;
    float middleGameTime = 15;
    // Cannons.
    float angleMax = 55;
    float rotateSpeed = 2.4f;
    float pushPower = 0.045f;
    float aiPushPower = 0.052f;
    // Level manager and field pieces (the hazards of the levels are tuned in assets/levels).
    float cylindRotationSpeed = 90;
    float coinRotationSpeed = 220;
    int ballScorePower = 10;
    // Bonus-level coin field.
    float coinSpaceX = 0.75f, coinSpaceY = 0.75f, coinXSize = 5.4f, coinYSize = 9.0f;
    engine::Vector3 coinRandom{0.12f, 0.12f, 0};
    engine::Vector3 coinRotation{0, 0, 25};
    engine::Vector3 coinOrigin{-2.6f, -3.5f, 0};
    // Camera poses.
    CameraPose menuPose{{0, -11.5f, -13}, {-32, 0, 0}, 52};
    CameraPose matchPose{{0, -5, -16.5f}, {-14, 0, 0}, 58};

    Tuning();
    // Reads "Tuning" from `resources`; missing members keep the defaults above.
    static Tuning Load(const engine::Resources& resources);
    static Tuning FromJson(const nlohmann::json& json);
};

}  // namespace game
