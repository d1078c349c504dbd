#pragma once
// The real game scene on a temporary data folder, driven on the virtual clock: boot through the
// loading scene, taps, stepping until a condition, and a clean quit.
#include <memory>
#include <optional>
#include <string>

#include <string>
#include "engine/platform/SystemClock.h"

#include "engine/core/Scene.h"
#include "engine/input/InputEvents.h"
#include "game/scene/HeadlessGame.h"
#include "support/TempDir.h"

namespace game {
class GameManager;
class LevelManager;
class MenuManager;
class Player;
class HeadlessGame;
}  // namespace game

namespace cctest {

struct GameOptions {
    uint32_t seed = 7;
    bool autoplay = false;
    bool videos = true;        // rewarded videos available
    bool china = false;        // the build for the Chinese market
    bool privacy = false;      // privacy rules apply
    bool debugSlider = false;  // the testers' level chooser
    bool debugKeys = false;    // the testers' shortcuts F, M, N
    bool overlays = false;     // the SDK's ad overlays are built (as in a window)
    // The device clock starts here and runs on with the scene (unset: the real clock).
    std::optional<engine::LocalDateTime> now;
    std::string culture = "en-US";    // regional format of dates
    std::optional<float> videoDelay;  // seconds until a video is ready (after start and each video)
};

class GameFixture {
public:
    explicit GameFixture(const TempDir& data, GameOptions options = {});
    ~GameFixture();

    engine::Scene& scene() { return m_game->scene(); }
    game::GameManager& gm();
    game::LevelManager& levels();
    game::MenuManager& menus();
    game::Player& player();
    game::Player& ia();
    double coins();

    void Step(int frames = 1);
    // Steps until `done` (true) or `seconds` of game time passed (false).
    template <class Fn>
    bool StepUntil(Fn&& done, float seconds) {
        return m_game->StepUntil(std::forward<Fn>(done), seconds);
    }
    // A press and release at a point in screen pixels (origin top-left, 1080x1920 screen).
    void Tap(float x, float y);
    // A press and release that both arrive within one frame.
    void QuickTap(float x, float y);
    // A key press and release, with the text it types (as a window delivers both).
    void Type(engine::Key key, const std::string& text);
    // Screen centre of a UI object.
    static engine::Vector2 ScreenCentre(engine::GameObject& uiObject);
    // Quits like the app does (saves) and drops the scene.
    void Quit();

    static constexpr float kFrame = 1.0f / 60.0f;

private:
    std::unique_ptr<game::HeadlessGame> m_game;
};

}  // namespace cctest
