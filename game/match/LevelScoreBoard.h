#pragma once
// The level's score board on the AI's side: it drops in when a level is won (or a bonus level
// starts) and shows the running score or the coin gain.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class TextMesh;
}

namespace game {

class LevelScoreBoard : public engine::Behaviour {
public:
    static constexpr float kDropDistance = 5.0f;
    static constexpr float kDropSeconds = 0.35f;

    engine::Ref<engine::TextMesh> m_ScoreText;

    // Shows the board, drops it in from kDropDistance above its place and resets it to "0".
    void Show();
    void UpdateScoreBoard(int value);
};

}  // namespace game
