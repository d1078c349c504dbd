#pragma once
// One game without a window: its own scene (so its own class-wide state), the SDK stand-in in
// headless mode, the loading scene and then the game scene, stepped on the virtual clock. The
// simulator, the play tests and the benches boot the game through this; several can run at
// once, one per thread.
//
//     game::HeadlessGame game({.seed = 7, .scene = {.autoplay = true, .simulation = true}});
//     if (!game.Boot()) return;
//     game.StepUntil([&] { return !game.gm()->gameOn; }, 600.0f);
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "game/scene/GameScene.h"
#include "sdk/SdkSettings.h"

namespace game {

class GameManager;

struct HeadlessGameOptions {
    uint32_t seed = 0x5eed1234u;
    GameSceneOptions scene;
    // Saved progress lives here (key-value store, binary preference files, analytics); none:
    // nothing is saved.
    std::optional<std::filesystem::path> dataFolder;
    sdk::SdkSettings sdk;   // always headless unless `overlays`
    bool overlays = false;  // the SDK's ad overlays are built (as in a window)
    // Physics and logic only: nothing is ever drawn (simulator, benches).
    bool simulationOnly = false;
    // Screen size in pixels for input and UI; none: the engine's default.
    std::optional<engine::Vector2> screen;
    // Runs on the fresh scene just before the game loads (the app's own SDK options).
    std::function<void(engine::Scene&)> configure;
};

class HeadlessGame {
public:
    explicit HeadlessGame(HeadlessGameOptions options);
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    // Loads the game and steps until its controller is up (false after `limitSeconds` of game
    // time without one).
    bool Boot(float limitSeconds = 30.0f);

    engine::Scene& scene() { return *m_scene; }
    // This game's controller; null before Boot and after Quit.
    GameManager* gm() const;

    void Step(int frames = 1) { m_scene->StepFrames(frames, m_frame); }
    // Steps frames of frameSeconds() until `done` (true) or `limitSeconds` of game time (false).
    template <class Fn>
    bool StepUntil(Fn&& done, float limitSeconds) {
        const double start = m_scene->time().timeAsDouble();
        while (!done()) {
            if (m_scene->time().timeAsDouble() - start > limitSeconds) return false;
            m_scene->Step(m_frame);
        }
        return true;
    }
    float frameSeconds() const { return m_frame; }
    void SetFrameSeconds(float seconds) { m_frame = seconds; }

    // Quits as the app does (focus lost, pause, quit: everything saves) and drops the scene.
    void Quit();

private:
    std::unique_ptr<engine::Scene> m_scene;
    float m_frame = 1.0f / 60.0f;
};

}  // namespace game
