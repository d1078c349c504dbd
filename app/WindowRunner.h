#pragma once
// Runs a scene in an SDL window: events to input, UI pointer and text; focus, pause and quit
// notices; a renderer on the window; pacing to the game's frame rate. And the offscreen
// screenshot run, which needs no display at all.
#include "AppOptions.h"

#include <memory>

namespace engine {
class Renderer;
class Scene;
}  // namespace engine

namespace app {

// Returns the process exit code.
int RunWindow(engine::Scene& scene, const AppOptions& options);
int RunScreenshot(engine::Scene& scene, const AppOptions& options);

// Renders `frames` frames of the scene offscreen at the options' window size and hands back the
// renderer (the last frame can be captured), or null when no offscreen target could be made.
// The scene keeps using the renderer until DetachRenderer.
std::unique_ptr<engine::Renderer> RenderOffscreen(engine::Scene& scene, const AppOptions& options,
                                                  int frames);
void DetachRenderer(engine::Scene& scene);

}  // namespace app
