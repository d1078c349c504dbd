#include "game/match/LevelScoreBoard.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"

namespace game {

void LevelScoreBoard::Show() {
    gameObject().SetActive(true);
    // A drop still running lands first, so its end is the place we come back to.
    scene().GetSystem<engine::Tweens>().Kill(transform(), true);
    const engine::Vector3 home = transform().localPosition();
    transform().SetLocalPosition(home + transform().up() * kDropDistance);
    engine::tween::DOLocalMove(transform(), home, kDropSeconds);
    UpdateScoreBoard(0);
}

void LevelScoreBoard::UpdateScoreBoard(int value) {
    if (m_ScoreText) m_ScoreText->SetText(std::to_string(value));
}

}  // namespace game
