// cannon-clash: command line, then the runner it asks for.
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "AppOptions.h"
#include "HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace {

// The empty scene the engine runs until the game's own scenes are registered.
void RegisterScenes(engine::Scene& scene) {
    scene.RegisterScene(0, "Empty", [](engine::Scene& s) { s.CreateGameObject("Main Camera"); });
}

bool PrepareDataDir(const std::string& dir) {
    if (dir.empty()) return true;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir)) {
        engine::Log::Error(fmt::format("Cannot use data folder \"{}\": {}", dir,
                                       ec ? ec.message() : "not a folder"));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    app::ParseResult parsed = app::ParseCommandLine(argc, argv);
    if (!parsed.options) return parsed.exitCode;
    const app::AppOptions& options = *parsed.options;

    if (!PrepareDataDir(options.dataDir)) return 1;

    engine::Scene scene(options.seed.value_or(0x5eed1234u));
    app::InstallQuitSignals();
    RegisterScenes(scene);
    scene.LoadScene(0);

    if (!options.headless)
        engine::Log::Warning("This build has no window yet; running headless");
    return app::RunHeadless(scene, options);
}
