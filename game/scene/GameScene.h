#pragma once
// The game's two scenes: the loading scene (build index 0) and the game scene (build index 1),
// assembled from the tuning values, the level templates and procedural looks.
#include <optional>
#include <string>

namespace engine {
class Scene;
}

namespace game {

inline constexpr int kLoadingSceneIndex = 0;
inline constexpr int kGameSceneIndex = 1;

struct GameSceneOptions {
    bool autoplay = false;          // a bot plays in the player's seat
    bool noviceBot = false;         // that bot plays like a new player
    bool developmentKeys = false;   // F, M, N shortcuts
    float loadingWait = 0.6f;       // seconds the loading screen waits before loading the game
    bool simulation = false;        // headless matches: no saved progress, no framework boot
    std::string showScreen;         // developer aid: open this screen once the game is up
    bool debugLevelSlider = false;  // testers' level chooser on the main menu
    // The frame-rate check that steps the quality level (window runs; off where runs must
    // replay exactly).
    bool autoQualityLoop = false;
    std::optional<int> qualityLevel;  // a forced quality level (--quality N)
    bool fpsReadout = false;          // the frame-time read-out shown from the start
    bool fpsToggleKey = false;        // F3 shows and hides it (window runs)
};

void RegisterGameScenes(engine::Scene& scene, const GameSceneOptions& options);
void BuildLoadingScene(engine::Scene& scene, const GameSceneOptions& options);
void BuildGameScene(engine::Scene& scene, const GameSceneOptions& options);

}  // namespace game
