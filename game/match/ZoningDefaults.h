#pragma once
// The shipped zones and stands, built in code (all art is procedural): three zones of three
// skies and a ground each, and three stands of supporters with their confetti. The scene
// assembly hands them to the ZoningManager, or lets AddDefaultZoning do all of it.
#include <vector>

#include "game/match/Bleacher.h"
#include "game/match/CameraData.h"
#include "game/match/ZoningData.h"

namespace engine {
class GameObject;
class Scene;
class Transform;
}  // namespace engine

namespace game {

class ZoningManager;

// Where the stands stand: behind the AI's end wall, rising toward the camera.
inline constexpr float kStandFrontY = 9.6f;

std::vector<ZoningData> MakeDefaultZones();
// Each stand's menu pose is `menuPose` pulled back a little so that the stand is in view.
std::vector<BleacherTemplate> MakeDefaultBleachers(const CameraData& menuPose);
// Adds a ZoningManager to `host` (a child of the controller's object, so that the controller
// calls it) with the default zones and stands and a sky behind the field. With `skyAnchor` (the
// game camera's transform) the sky is hung in front of the camera's far distance and fills every
// view; without, it is a fixed backdrop behind the field.
ZoningManager& AddDefaultZoning(engine::Scene& scene, engine::GameObject& host,
                                const CameraData& menuPose, engine::Transform* skyAnchor = nullptr);

}  // namespace game
