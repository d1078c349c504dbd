/*
 * Renders a scene into a temporary offscreen renderer by swapping it into the render system,
 * stepping the frames, then saving the last picture.
 */
#include "engine/render/Screenshot.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderSystem.h"

namespace engine {

bool CaptureScreenshot(Scene& scene, const ScreenshotOptions& options) {
    if (options.path.empty()) {
        Log::Error("Screenshot needs a file name");
        return false;
    }
    auto renderer = Renderer::CreateOffscreen(options.width, options.height, options.renderer);
    if (!renderer) return false;
    RenderSystem& render = scene.GetSystem<RenderSystem>();
    Renderer* previous = render.renderer();
    render.Attach(renderer.get());
    scene.StepFrames(std::max(1, options.frames), options.frameSeconds);
    // Restored before any later return, since the render system would otherwise keep a pointer to
    // a renderer destroyed with this function.
    render.Attach(previous);
    if (!renderer->SaveScreenshot(options.path)) return false;
    Log::Info(fmt::format("Screenshot of frame {} written to {}", std::max(1, options.frames),
                          options.path));
    return true;
}

}  // namespace engine
