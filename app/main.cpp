// cannon-clash: command line, then the runner it asks for.
#include <optional>

#include "AppOptions.h"
#include "DemoScene.h"
#include "GuardedRun.h"
#include "HeadlessRunner.h"
#include "LookCheckFolder.h"
#include "SdkOptions.h"
#include "Simulator.h"
#include "WindowRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/storage/DataPaths.h"
#include "engine/storage/Storage.h"
#include "game/framework/BinaryPrefs.h"
#include "game/scene/GameScene.h"

namespace {

// Either the demo or the game's scenes are registered, never both; the demo takes index 0, the one
// main loads.
void RegisterScenes(engine::Scene& scene, const app::AppOptions& options) {
    if (options.demo) {
        scene.RegisterScene(0, "Demo", app::BuildDemoScene);
        return;
    }
    game::GameSceneOptions sceneOptions;
    sceneOptions.autoplay = options.autoplay;
    // Only the exact text "novice" selects this bot; any other value leaves the flag off.
    sceneOptions.noviceBot = options.bot == "novice";
    // Asking for the level slider turns the development keys on as well.
    sceneOptions.developmentKeys = options.debugKeys || options.debugLevelSlider;
    sceneOptions.showScreen = options.showScreen;
    sceneOptions.debugLevelSlider = options.debugLevelSlider;
    // Virtual-clock runs replay exactly only without it.
    sceneOptions.autoQualityLoop =
        options.autoQuality || (!options.headless && options.screenshot.empty());
    sceneOptions.qualityLevel = options.quality;
    sceneOptions.fpsReadout = options.fps;
    // Only windowed runs get the toggle key; headless and screenshot runs go without.
    sceneOptions.fpsToggleKey = !options.headless && options.screenshot.empty();
    game::RegisterGameScenes(scene, sceneOptions);
}

// Must run before the scene loads, so that its first code already sees the posed device, language
// and clock.
void ApplyPlatformOptions(engine::Scene& scene, const app::AppOptions& options) {
    auto& platform = scene.GetSystem<engine::Platform>();
    engine::DeviceOverrides device;
    if (!options.deviceFile.empty()) device = engine::LoadDeviceOverrides(options.deviceFile);
    // Single fields go in after the file, so they are laid over what it set.
    for (const auto& [field, text] : options.deviceFields) device.SetFromText(field, text);
    platform.device().SetOverrides(device);
    if (!options.lang.empty()) platform.SetLanguageOverride(options.lang);
    if (!options.culture.empty()) platform.SetCultureOverride(options.culture);
    // The posed clock runs on with the scene's real time, as a device clock would.
    if (auto start = engine::ParseIsoLocalDateTime(options.now))
        platform.SetClock(std::make_unique<engine::FakeSystemClock>(*start, &scene.time()));
}

}  // namespace

// Exit codes: 2 for SDK options that are refused, 1 when no data folder can be had, otherwise the
// code of the parser or the chosen runner.
int main(int argc, char** argv) {
    app::ParseResult parsed = app::ParseCommandLine(argc, argv);
    if (!parsed.options) return parsed.exitCode;
    const app::AppOptions& options = *parsed.options;
    // Simulation leaves before the data folder is resolved and before this function builds a
    // scene.
    if (options.simulate > 0)
        return app::CheckSdkOptions(options) ? app::RunSimulation(options) : 2;

    auto dataFolder = engine::DataPaths::PersistentDataPath(options.dataDir);
    if (!dataFolder) return 1;  // the reason is logged
    // A look check poses its screen on a copy: the player's progress stays as it was.
    const bool lookOnly = !options.showScreen.empty();
    // Declared ahead of the scene, so it is destroyed after it and outlives the storage opened on
    // its path.
    std::optional<app::LookCheckFolder> lookCheck =
        lookOnly ? app::LookCheckFolder::Create(*dataFolder) : std::nullopt;
    if (lookOnly && !lookCheck) return 1;
    // Redirected before anything opens the folder; storage, prefs and SDK options below all
    // receive the copy's path.
    if (lookCheck) dataFolder = lookCheck->path();

    // Without a seed on the command line each run starts from the same constant rather than a
    // random one.
    engine::Scene scene(options.seed.value_or(0x5eed1234u));
    scene.GetSystem<engine::Storage>().Open(*dataFolder, engine::Resources::Locate());
    Tavory::Data::BinaryPrefs::SetPersistentDataPath(*dataFolder);
    ApplyPlatformOptions(scene, options);
    // The third argument is true for runs without a window, whether headless or screenshot.
    if (!app::ApplySdkOptions(scene, options, options.headless || !options.screenshot.empty(),
                              *dataFolder))
        return 2;
    app::InstallQuitSignals();
    RegisterScenes(scene, options);
    scene.LoadScene(0);

    // A screenshot request wins over headless when both are given; the window is the fallback.
    return app::RunGuarded(scene, [&] {
        if (!options.screenshot.empty()) return app::RunScreenshot(scene, options);
        if (options.headless) return app::RunHeadless(scene, options);
        return app::RunWindow(scene, options);
    });
}
