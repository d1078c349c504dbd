#pragma once
#include "engine/core/Math.h"

namespace game {

// A camera pose: where the camera stands, how it is turned and how wide it sees.
struct CameraData {
    engine::Vector3 startPosition;  // world position
    engine::Vector3 startRotation;  // Euler angles, degrees
    float startFov = 60;            // vertical field of view, degrees
};

// The name the designer data uses for it.
using cameraData = CameraData;

}  // namespace game
