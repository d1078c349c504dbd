#include "GameFixture.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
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
#include "sdk/Sdk.h"

namespace cctest {

GameFixture::GameFixture(const TempDir& data, GameOptions options) {
    m_scene = std::make_unique<engine::Scene>(options.seed);
    m_scene->GetSystem<engine::Storage>().Open(data.path(), engine::Resources::Locate());
    Tavory::Data::BinaryPrefs::SetPersistentDataPath(data.path());
    sdk::SdkSettings settings;
    settings.headless = !options.overlays;
    settings.dataFolder = data.path();
    settings.ads = options.videos ? sdk::AdsAvailability::Always() : sdk::AdsAvailability::Never();
    settings.chinaBuild = options.china;
    settings.privacyApplies = options.privacy;
    sdk::Sdk::Get(*m_scene).Configure(settings);
    m_scene->GetSystem<engine::Input>().SetScreenSize(1080, 1920);
    m_scene->GetSystem<engine::ui::UISystem>().SetScreenSize({1080, 1920});
    game::GameSceneOptions sceneOptions;
    sceneOptions.autoplay = options.autoplay;
    sceneOptions.debugLevelSlider = options.debugSlider;
    sceneOptions.developmentKeys = options.debugKeys;
    sceneOptions.loadingWait = 0.5f;  // after the remote values (0.2 s)
    game::RegisterGameScenes(*m_scene, sceneOptions);
    m_scene->LoadScene(game::kLoadingSceneIndex);
    StepUntil([] { return game::GameManager::instance().get() != nullptr; }, 10);
    Step(2);
}

GameFixture::~GameFixture() { Quit(); }

void GameFixture::Quit() {
    if (!m_scene) return;
    m_scene->NotifyQuit();
    m_scene.reset();
}

game::GameManager& GameFixture::gm() {
    return *game::GameManager::instance();
}
game::LevelManager& GameFixture::levels() { return *gm().levelManager; }
game::MenuManager& GameFixture::menus() { return *gm().menuScript; }
game::Player& GameFixture::player() { return *levels().playerScript; }
game::Player& GameFixture::ia() { return *levels().iaScript; }
double GameFixture::coins() { return menus().monay ? menus().monay->amountValue() : 0.0; }

void GameFixture::Step(int frames) {
    for (int i = 0; i < frames; ++i) m_scene->Step(kFrame);
}

void GameFixture::Tap(float x, float y) {
    auto& input = m_scene->GetSystem<engine::Input>();
    auto& events = m_scene->GetSystem<engine::ui::EventSystem>();
    // Input measures from the bottom-left, the UI from the top-left.
    input.Queue(engine::MouseButtonEvent{0, true, {x, y}});
    events.QueuePointer({x, y}, true);
    Step();
    input.Queue(engine::MouseButtonEvent{0, false, {x, y}});
    events.QueuePointer({x, y}, false);
    Step();
}

void GameFixture::QuickTap(float x, float y) {
    auto& input = m_scene->GetSystem<engine::Input>();
    auto& events = m_scene->GetSystem<engine::ui::EventSystem>();
    for (bool down : {true, false}) {
        input.Queue(engine::MouseButtonEvent{0, down, {x, y}});
        events.QueuePointer({x, y}, down);
    }
    Step();
}

void GameFixture::Type(engine::Key key, const std::string& text) {
    auto& input = m_scene->GetSystem<engine::Input>();
    input.Queue(engine::KeyEvent{key, true});
    input.Queue(engine::KeyEvent{key, false});
    m_scene->GetSystem<engine::ui::EventSystem>().OnTextInput(text);
    Step();
}

engine::Vector2 GameFixture::ScreenCentre(engine::GameObject& uiObject) {
    auto* rt = uiObject.GetComponent<engine::ui::RectTransform>();
    const engine::Rect r = rt->screenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
}

}  // namespace cctest
