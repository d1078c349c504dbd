/*
 * Moves a camera between poses and holds it on the match pose while a match runs. GetToPosition
 * starts a timer sequence and the tweens side by side; the timer keeps tweening raised for
 * kMoveSeconds, and LateUpdate leaves the camera alone while it is raised.
 */
#include "game/match/CameraManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/match/Bleacher.h"
#include "game/match/GameManager.h"
#include "game/match/RemoteConfigLoader.h"
#include "game/match/ZoningManager.h"

namespace game {

void CameraManager::RestartForGame() {
    CameraData pose = cameraDataStart;
    if (RemoteConfigLoader::RemoteSettings().zoningSystem) {
        ZoningManager* zoning = ZoningManager::Instance();
        const int level = GameManager::instance() ? GameManager::instance()->level : 1;
        // With no zoning manager or no stand for this level, the pose stays cameraDataStart.
        if (const BleacherTemplate* stand = zoning ? zoning->GetBleacherFromLevel(level) : nullptr)
            pose = stand->m_menuCameraPos;
    }
    GetToPosition(pose);
}

void CameraManager::GetToPosition(const CameraData& pose) {
    // A new move restarts the wait, so an earlier move cannot end the new one's second early.
    if (m_wait) StopSequence(m_wait);
    m_wait = StartSequence(CameraWait());
    LerpAtPosition(pose);
}

engine::Sequence CameraManager::CameraWait() {
    tweening = true;
    co_await engine::Wait(kMoveSeconds);
    tweening = false;
}

void CameraManager::LerpAtPosition(const CameraData& pose) {
    // An earlier move's tweens carry the same id; left running, they would keep pulling the camera
    // towards the old pose.
    scene().GetSystem<engine::Tweens>().Kill(kTweenId);
    if (!thisCamera) {
        engine::Log::Warning("CameraManager: no camera to move");
        return;
    }
    engine::Transform& t = thisCamera->transform();
    engine::tween::DOMove(t, pose.startPosition, kMoveSeconds).SetId(kTweenId);
    engine::tween::DORotate(t, pose.startRotation, kMoveSeconds, engine::RotateMode::Fast)
        .SetId(kTweenId);
    thisCamera->SetFieldOfView(pose.startFov);
}

void CameraManager::SetOnTarget(const CameraData& pose, engine::Vector3 target) {
    if (!thisCamera) return;
    engine::Transform& t = thisCamera->transform();
    // The target shifts only the position; LateUpdate passes zero, which puts the camera exactly
    // on startPosition.
    t.SetPosition(pose.startPosition + target);
    t.SetEulerAngles(pose.startRotation);
    thisCamera->SetFieldOfView(pose.startFov);
}

void CameraManager::LateUpdate() {
    GameManager* gm = GameManager::instance().get();
    if (gm && gm->gameOn && !tweening) SetOnTarget(cameraDataInGame, engine::Vector3::zero());
}

void CameraManager::OnDisable() {
    // Sequences stop with their owner; do not leave the pin lifted for good.
    tweening = false;
    // With the handle dropped, the next GetToPosition has no old wait to stop.
    m_wait = {};
}

}  // namespace game
