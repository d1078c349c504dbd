#pragma once
// The --screenshot run: draws a scene's frames offscreen (no display, no video driver) and
// writes the last one as a PNG.
#include <string>

#include "engine/render/Renderer.h"

namespace engine {

class Scene;

struct ScreenshotOptions {
    std::string path;
    int frames = 1;  // at least one
    int width = 1080;
    int height = 1920;
    float frameSeconds = 1.0f / 60.0f;  // virtual clock per frame
    RendererOptions renderer;
};

// Attaches an offscreen renderer to the scene's render system for the run (and detaches it
// after), steps `frames` frames, saves the PNG. False, logged, on failure. The UI layers and
// text measurer the caller wants must be set up before.
bool CaptureScreenshot(Scene& scene, const ScreenshotOptions& options);

}  // namespace engine
