#pragma once
// The drawing device: owns the target (a window's renderer or an offscreen framebuffer), the
// fonts, the procedural sprites and the style guide. SDL stays behind this header.
//
// Backends: our own software rasteriser (offscreen, screenshots, tests, software windows) and
// SDL_RenderGeometry on an accelerated SDL_Renderer (device windows). Both draw the same
// triangles; the software one anti-aliases edges per pixel, the SDL one with soft fringes.
//
// A frame: BeginFrame, Clear, world and UI drawing (usually through RenderSystem), EndFrame,
// Present. Pixels read back (Capture, SaveScreenshot) show the last ended frame.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/DrawList.h"

struct SDL_Window;

namespace engine {

class FontLibrary;
class SpriteLibrary;
class StyleGuide;
class FlagTable;

namespace render_detail {
class RenderBackend;
class PathBuilder;
}  // namespace render_detail

struct RendererOptions {
    enum class Backend {
        Auto,         // windows: accelerated when available, else software; offscreen: software
        Software,     // our rasteriser
        SdlGeometry,  // SDL_RenderGeometry (offscreen: on SDL's own software renderer)
    };
    Backend backend = Backend::Auto;
    bool vsync = true;
    // Software rasteriser threads: 0 picks from the processor count (at most 8), 1 draws on the
    // calling thread only. The picture is the same either way.
    int threads = 0;
    // Where assets/style and assets/flags are; empty: searched (see StyleGuide::LoadDefault).
    std::string assetsDir;
};

// A read-back frame: straight RGBA bytes, top row first.
struct FrameCapture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    bool valid() const { return width > 0 && height > 0; }
    // Out-of-range reads give transparent black.
    Color At(int x, int y) const;
};

struct RenderStats {
    uint64_t triangles = 0;  // since creation
    uint64_t batches = 0;
    int drawnObjects = 0;  // in the last RenderSystem frame
};

class Renderer {
public:
    // For a window made by the runner (not owned; it must outlive the renderer). Null, logged,
    // when nothing can draw to it.
    static std::unique_ptr<Renderer> Create(SDL_Window* window,
                                            const RendererOptions& options = {});
    // An offscreen target: needs no display and no video driver.
    static std::unique_ptr<Renderer> CreateOffscreen(int width, int height,
                                                     const RendererOptions& options = {});
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    int width() const;
    int height() const;
    bool software() const;
    // Threads that draw a frame (RendererOptions::threads resolved).
    int threads() const;

    void BeginFrame();
    void Clear(Color color);
    // Paints a UI draw list over whatever is drawn so far.
    void DrawUi(const ui::DrawList& list);
    // Ends the frame; the software backend may go on rasterising it in the background (see
    // SoftwareBackend), which is invisible to callers: reading pixels waits for it.
    void EndFrame();
    // Shows the frame on the window once it is drawn; nothing for offscreen targets.
    void Present();
    // Waits until the ended frame is drawn (and shown, if presented). A frame loop calls it
    // before idling so that the picture is not shown later than needed.
    void FinishFrame();

    FrameCapture Capture();
    // Writes the last frame as a PNG; false (logged) on failure.
    bool SaveScreenshot(const std::string& path);

    FontLibrary& fonts();
    SpriteLibrary& sprites();
    const StyleGuide& style() const;
    // The measurer the UI toolkit should use (the real fonts).
    ui::TextMeasurer& textMeasurer();
    RenderStats stats() const;

    // For the render system and drawables.
    render_detail::RenderBackend& backend();
    render_detail::PathBuilder& paths();
    void NoteDrawnObjects(int count) { m_drawnObjects = count; }

private:
    Renderer(std::unique_ptr<render_detail::RenderBackend> backend, const RendererOptions& options);

    std::unique_ptr<render_detail::RenderBackend> m_backend;
    std::unique_ptr<render_detail::PathBuilder> m_paths;
    std::unique_ptr<FontLibrary> m_fonts;
    std::shared_ptr<const StyleGuide> m_style;
    std::unique_ptr<SpriteLibrary> m_sprites;
    bool m_software = true;
    int m_drawnObjects = 0;
};

}  // namespace engine
