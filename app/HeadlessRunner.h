#pragma once
// Runs a scene without a window: on the virtual clock for a fixed number of frames, or paced
// in real time until SIGINT/SIGTERM.
#include "AppOptions.h"

namespace engine {
class Scene;
}

namespace app {

// Returns the process exit code.
int RunHeadless(engine::Scene& scene, const AppOptions& options);

// Set by SIGINT/SIGTERM; the runners turn it into focus, pause and quit notices.
void InstallQuitSignals();
bool QuitRequested();

}  // namespace app
