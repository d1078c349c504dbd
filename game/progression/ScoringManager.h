#pragma once
// The three scores of the game: the lifetime total of won levels and the best single level,
// both saved, and the score of the level being played. All state is class-wide (the current
// scene's); the saved values go through the key-value store of the current scene. Main thread.
#include <cstdint>

#include "game/common/GameContext.h"
#include "game/common/StoredKeys.h"

namespace engine {
class PlayerPrefs;
}

namespace game {

class ScoringManager {
public:
    static constexpr const char* c_PLAYER_TOTAL_SCORE = StoredKeys::kPlayerTotalScore;
    static constexpr const char* c_PLAYER_HIGH_SCORE = StoredKeys::kPlayerHighScore;

    ScoringManager() = delete;

    // Loads the total and the high score (default 0) and clears the current score. Once, when
    // the controller initialises.
    static void Initialize();
    // Adds to the current score (a ball reached an end wall in a normal level).
    static void IncreaseScore(int _Delta);
    // The current score back to 0, at every restart.
    static void Reset();
    // Total += current, saved at once. On a win only.
    static void SetTotalScore();
    // When the current score is strictly above the high score it becomes the high score, is
    // saved, and the call returns true.
    static bool IsNewHighScore();

    static int32_t TotalScore() { return statics().s_TotalScore; }
    static int32_t HighScore() { return statics().s_HighScore; }
    static int32_t CurrentScore() { return statics().s_CurrentScore; }

    // Class-wide members, one set per scene (GameContext).
    struct Statics {
        int32_t s_TotalScore = 0;
        int32_t s_HighScore = 0;
        int32_t s_CurrentScore = 0;
    };
    static Statics& statics() { return ClassWide<Statics>(); }

private:
    static engine::PlayerPrefs* Prefs();
};

}  // namespace game
