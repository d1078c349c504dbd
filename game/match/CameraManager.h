#pragma once
// Moves the game camera between its menu pose and its match pose, and pins it to the match pose
// while a match runs. A move takes one second of game time (tweens with the id "CameraMove");
// during that second the pin is lifted so the move can play.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/render/Camera.h"
#include "game/match/CameraData.h"

namespace game {

class CameraManager : public engine::Behaviour {
public:
    static constexpr const char* kTweenId = "CameraMove";
    static constexpr float kMoveSeconds = 1.0f;

    // Editor values, set by the scene assembly.
    engine::Ref<engine::Camera> thisCamera;
    CameraData cameraDataInGame;  // match pose
    CameraData cameraDataStart;   // menu pose
    // True from the start of a move until one second later.
    bool tweening = false;

    // Before every match: to the menu pose, which is the current stand's when zoning is on.
    void RestartForGame();
    // Animated move to `pose`; the pin is lifted for the move's second.
    void GetToPosition(const CameraData& pose);
    // The move itself: position and rotation tweened, field of view set at once.
    void LerpAtPosition(const CameraData& pose);
    // Places the camera at `pose` offset by `target` (world units), at once.
    void SetOnTarget(const CameraData& pose, engine::Vector3 target);
    void GoToStartPos() { GetToPosition(cameraDataStart); }
    void GoToGamePos() { GetToPosition(cameraDataInGame); }

    void LateUpdate() override;
    void OnDisable() override;

private:
    engine::Sequence CameraWait();

    engine::SequenceHandle m_wait;
};

}  // namespace game
