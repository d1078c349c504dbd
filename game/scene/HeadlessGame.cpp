/*
 * Builds, boots and tears down one windowless game around a scene it owns. The constructor applies
 * the options to the scene's systems and then registers the game's scenes; Boot loads the first of
 * them and steps until gm() finds a controller. After Quit the scene is gone: gm() then returns
 * null, while Step, StepUntil and scene() need a live one.
 */
#include "game/scene/HeadlessGame.h"

#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/storage/Storage.h"
#include "engine/ui/UISystem.h"
#include "game/framework/BinaryPrefs.h"
#include "game/match/GameManager.h"
#include "sdk/Sdk.h"

namespace game {

HeadlessGame::HeadlessGame(HeadlessGameOptions options)
    : m_scene(std::make_unique<engine::Scene>(options.seed)) {
    engine::Scene& scene = *m_scene;
    if (options.simulationOnly) {
        scene.GetSystem<engine::RenderSystem>().SetSimulationOnly(true);
        scene.GetSystem<engine::ui::UISystem>().SetSimulationOnly(true);
    }
    if (options.dataFolder) {
        scene.GetSystem<engine::Storage>().Open(*options.dataFolder, engine::Resources::Locate());
        Tavory::Data::BinaryPrefs::SetPersistentDataPath(*options.dataFolder);
        options.sdk.dataFolder = *options.dataFolder;
    }
    options.sdk.headless = !options.overlays;
    sdk::Sdk::Get(scene).Configure(options.sdk);
    if (options.screen) {
        scene.GetSystem<engine::Input>().SetScreenSize(static_cast<int>(options.screen->x),
                                                       static_cast<int>(options.screen->y));
        scene.GetSystem<engine::ui::UISystem>().SetScreenSize(*options.screen);
    }
    // Runs after the options above are applied, so the callback can still change what they set.
    if (options.configure) options.configure(scene);
    RegisterGameScenes(scene, options.scene);
}

HeadlessGame::~HeadlessGame() {
    m_scene.reset();
}

bool HeadlessGame::Boot(float limitSeconds) {
    m_scene->LoadScene(kLoadingSceneIndex);
    return StepUntil([this] { return gm() != nullptr; }, limitSeconds);
}

GameManager* HeadlessGame::gm() const {
    if (!m_scene) return nullptr;
    // The controller instance is class-wide state kept per scene, so this scene must be current
    // during the lookup.
    engine::Scene::CurrentScope current(*m_scene);
    return GameManager::instance().get();
}

void HeadlessGame::Quit() {
    if (!m_scene) return;
    // The notifications need a live scene, so the reset comes last.
    m_scene->NotifyFocus(false);
    m_scene->NotifyPause(true);
    m_scene->NotifyQuit();
    m_scene.reset();
}

}  // namespace game
