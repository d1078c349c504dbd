#pragma once
// The publisher SDK's settings from the command line.
#include <filesystem>

#include "AppOptions.h"

namespace engine {
class Scene;
}

namespace app {

// Configures the scene's SDK from --ads, --remote-config and --remote-delay. A bad value is
// reported on stderr and gives false (the caller exits with a usage error).
bool ApplySdkOptions(engine::Scene& scene, const AppOptions& options, bool headless,
                     const std::filesystem::path& dataFolder = {});
// The same check alone, for runs that configure their scenes later (the simulator).
bool CheckSdkOptions(const AppOptions& options);

}  // namespace app
