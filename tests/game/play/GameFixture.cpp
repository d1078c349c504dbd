/*
 * Boots the whole game without a window on the caller's data folder and lets a test drive it frame
 * by frame. The constructor turns the test's options into boot options, then boots and steps the
 * game, so a test begins with a running scene. The accessors reach the managers through the
 * GameManager singleton and hold good until Quit, which notifies the scene and then drops it. Taps
 * and keys are queued first and take effect in the Step that follows.
 */
#include "GameFixture.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/storage/Storage.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/field/Player.h"
#include "game/framework/BinaryPrefs.h"
#include "game/framework/CollectibleCounter.h"
#include "game/match/GameManager.h"
#include "game/match/LevelManager.h"
#include "game/match/MenuManager.h"
#include "game/scene/GameScene.h"
#include "game/scene/HeadlessGame.h"
#include "sdk/Sdk.h"

namespace cctest {

GameFixture::GameFixture(const TempDir& data, GameOptions options) {
    game::HeadlessGameOptions boot;
    boot.seed = options.seed;
    boot.dataFolder = data.path();
    boot.sdk.ads = options.videos ? sdk::AdsAvailability::Always() : sdk::AdsAvailability::Never();
    boot.sdk.chinaBuild = options.china;
    boot.sdk.privacyApplies = options.privacy;
    // A delay replaces the availability chosen above, so videos turn up after the wait even if the
    // videos option is off.
    if (options.videoDelay) boot.sdk.ads = sdk::AdsAvailability::Delay(*options.videoDelay);
    boot.overlays = options.overlays;
    boot.screen = engine::Vector2{1080, 1920};
    boot.scene.autoplay = options.autoplay;
    boot.scene.debugLevelSlider = options.debugSlider;
    boot.scene.developmentKeys = options.debugKeys;
    boot.scene.loadingWait = 0.5f;  // after the remote values (0.2 s)
    // Captures the constructor's parameter by reference, so it may run during construction but
    // must not be kept and called later.
    boot.configure = [&options](engine::Scene& scene) {
        auto& platform = scene.GetSystem<engine::Platform>();
        platform.SetCultureOverride(options.culture);
        if (options.now)
            platform.SetClock(
                std::make_unique<engine::FakeSystemClock>(*options.now, &scene.time()));
    };
    m_game = std::make_unique<game::HeadlessGame>(std::move(boot));
    m_game->SetFrameSeconds(kFrame);
    m_game->Boot(10);
    Step(2);
}

GameFixture::~GameFixture() {
    Quit();
}

void GameFixture::Quit() {
    // Lets a test quit by hand: the destructor calls this again and finds nothing left to do.
    if (!m_game) return;
    // The notice goes out while the scene still exists, so whatever saves on quit can still reach
    // its objects.
    m_game->scene().NotifyQuit();
    m_game.reset();
}

game::GameManager& GameFixture::gm() {
    return *game::GameManager::instance();
}
game::LevelManager& GameFixture::levels() {
    return *gm().levelManager;
}
game::MenuManager& GameFixture::menus() {
    return *gm().menuScript;
}
game::Player& GameFixture::player() {
    return *levels().playerScript;
}
game::Player& GameFixture::ia() {
    return *levels().iaScript;
}
double GameFixture::coins() {
    // Without a coin counter the balance reads as zero.
    return menus().monay ? menus().monay->amountValue() : 0.0;
}

void GameFixture::Step(int frames) {
    for (int i = 0; i < frames; ++i) m_game->scene().Step(kFrame);
}

void GameFixture::Tap(float x, float y) {
    auto& input = m_game->scene().GetSystem<engine::Input>();
    auto& events = m_game->scene().GetSystem<engine::ui::EventSystem>();
    // Input measures from the bottom-left, the UI from the top-left.
    input.Queue(engine::MouseButtonEvent{0, true, {x, y}});
    events.QueuePointer({x, y}, true);
    // Gives the press a frame of its own, so the game sees the button held before it sees the
    // release.
    Step();
    input.Queue(engine::MouseButtonEvent{0, false, {x, y}});
    events.QueuePointer({x, y}, false);
    Step();
}

void GameFixture::QuickTap(float x, float y) {
    auto& input = m_game->scene().GetSystem<engine::Input>();
    auto& events = m_game->scene().GetSystem<engine::ui::EventSystem>();
    for (bool down : {true, false}) {
        input.Queue(engine::MouseButtonEvent{0, down, {x, y}});
        events.QueuePointer({x, y}, down);
    }
    Step();
}

void GameFixture::Type(engine::Key key, const std::string& text) {
    auto& input = m_game->scene().GetSystem<engine::Input>();
    input.Queue(engine::KeyEvent{key, true});
    input.Queue(engine::KeyEvent{key, false});
    // Text skips the input queue and goes straight to the UI, as key events alone carry no
    // characters.
    m_game->scene().GetSystem<engine::ui::EventSystem>().OnTextInput(text);
    Step();
}

engine::Vector2 GameFixture::ScreenCentre(engine::GameObject& uiObject) {
    auto* rt = uiObject.GetComponent<engine::ui::RectTransform>();
    const engine::Rect r = rt->screenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
}

}  // namespace cctest
