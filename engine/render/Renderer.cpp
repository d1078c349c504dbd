/*
 * Chooses a drawing backend, wraps it together with the path builder, fonts, style and sprites,
 * and passes each frame step on to it. Both factories try SDL first when it is wanted and fall
 * back to the software rasteriser, so a non-null renderer has a backend. UI lists reach that
 * backend through the path builder, which holds a reference to it. Screenshots go through Capture,
 * which copies the pixels out before they are encoded.
 */
#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/render/FlagTable.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/StyleGuide.h"
#include "engine/render/detail/DrawListPainter.h"
#include "engine/render/detail/PathBuilder.h"
#include "engine/render/detail/SdlBackend.h"
#include "engine/render/detail/SoftwareBackend.h"

namespace engine {

using render_detail::RenderBackend;

Color FrameCapture::At(int x, int y) const {
    // A default or failed capture has zero width and height, so every read of it ends here and the
    // empty vector is not indexed.
    if (x < 0 || y < 0 || x >= width || y >= height) return Color::clear();
    // Widened to size_t before multiplying so that large frames do not overflow int. With width
    // 100, pixel (3, 2) starts at byte (2 * 100 + 3) * 4 = 812.
    const uint8_t* p = rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
    return Color::FromBytes(p[0], p[1], p[2], p[3]);
}

std::unique_ptr<Renderer> Renderer::Create(SDL_Window* window, const RendererOptions& options) {
    if (!window) {
        Log::Error("Renderer::Create needs a window");
        return nullptr;
    }
    std::unique_ptr<RenderBackend> backend;
    const char* driver = SDL_GetCurrentVideoDriver();
    // The driver name is null when SDL video is not initialised; that counts as not headless, so
    // Auto still tries SDL.
    bool headlessDriver =
        driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    bool wantSdl = options.backend == RendererOptions::Backend::SdlGeometry ||
                   (options.backend == RendererOptions::Backend::Auto && !headlessDriver);
    if (wantSdl) backend = render_detail::SdlBackend::CreateForWindow(window, options.vsync);
    // Reached when SDL was not wanted and also when it failed, even if SdlGeometry was asked for
    // by name.
    if (!backend)
        backend = render_detail::SoftwareBackend::CreateForWindow(window, options.threads);
    if (!backend) {
        Log::Error("No way to draw to the window");
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<Renderer>(new Renderer(std::move(backend), options));
}

std::unique_ptr<Renderer> Renderer::CreateOffscreen(int width, int height,
                                                    const RendererOptions& options) {
    // Both sides are bounded before anything is allocated: at 16384 x 16384 one RGBA frame is
    // already 1 GiB.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        Log::Error(fmt::format("Offscreen size {}x{} is out of range", width, height));
        return nullptr;
    }
    std::unique_ptr<RenderBackend> backend;
    if (options.backend == RendererOptions::Backend::SdlGeometry)
        backend = render_detail::SdlBackend::CreateOffscreen(width, height);
    if (!backend)
        backend = render_detail::SoftwareBackend::CreateOffscreen(width, height, options.threads);
    if (!backend) return nullptr;
    return std::unique_ptr<Renderer>(new Renderer(std::move(backend), options));
}

// Members initialise in declaration order, so m_backend is set before m_paths binds to it, and is
// destroyed after it. Use m_backend here, since the parameter has been moved from.
Renderer::Renderer(std::unique_ptr<RenderBackend> backend, const RendererOptions& options)
    : m_backend(std::move(backend)),
      m_paths(std::make_unique<render_detail::PathBuilder>(*m_backend)),
      m_fonts(std::make_unique<FontLibrary>()) {
    m_software = m_backend->perPixelCoverage();
    auto style = std::make_shared<StyleGuide>(StyleGuide::LoadDefault(options.assetsDir));
    auto flags = std::make_shared<FlagTable>(FlagTable::LoadDefault(options.assetsDir));
    m_style = style;
    m_sprites = std::make_unique<SpriteLibrary>(style, flags);
}

// Defaulted here because the header only forward-declares the owned types, and unique_ptr needs
// them complete to delete them.
Renderer::~Renderer() = default;

int Renderer::width() const {
    return m_backend->width();
}
int Renderer::height() const {
    return m_backend->height();
}
bool Renderer::software() const {
    return m_software;
}
int Renderer::threads() const {
    return m_backend->threads();
}

void Renderer::BeginFrame() {
    m_backend->BeginFrame();
}
void Renderer::Clear(Color color) {
    m_backend->Clear(color);
}

void Renderer::DrawUi(const ui::DrawList& list) {
    render_detail::DrawListPainter painter(*m_paths, *m_fonts, *m_sprites);
    painter.Paint(list);
}

void Renderer::EndFrame() {
    m_backend->EndFrame();
}
void Renderer::Present() {
    m_backend->Present();
}
void Renderer::FinishFrame() {
    m_backend->Finish();
}

FrameCapture Renderer::Capture() {
    FrameCapture cap;
    // Width and height stay zero on failure, which is what makes valid() false.
    if (!m_backend->ReadPixels(cap.rgba)) return cap;
    cap.width = m_backend->width();
    cap.height = m_backend->height();
    return cap;
}

bool Renderer::SaveScreenshot(const std::string& path) {
    FrameCapture cap = Capture();
    if (!cap.valid()) {
        Log::Error(fmt::format("Cannot save {}: the frame could not be read", path));
        return false;
    }
    // The surface borrows the capture's pixels, so cap must outlive it. The pitch is four bytes
    // per pixel, 4320 for a width of 1080.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(cap.rgba.data(), cap.width, cap.height, 32,
                                                        cap.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        Log::Error(fmt::format("Cannot save {}: {}", path, SDL_GetError()));
        return false;
    }
    int rc = IMG_SavePNG(s, path.c_str());
    // Freed before the result is checked, so both outcomes release it; the pixels stay with cap.
    SDL_FreeSurface(s);
    if (rc != 0) {
        Log::Error(fmt::format("Cannot save {}: {}", path, IMG_GetError()));
        return false;
    }
    return true;
}

FontLibrary& Renderer::fonts() {
    return *m_fonts;
}
SpriteLibrary& Renderer::sprites() {
    return *m_sprites;
}
const StyleGuide& Renderer::style() const {
    return *m_style;
}
ui::TextMeasurer& Renderer::textMeasurer() {
    return *m_fonts;
}
RenderBackend& Renderer::backend() {
    return *m_backend;
}
render_detail::PathBuilder& Renderer::paths() {
    return *m_paths;
}

RenderStats Renderer::stats() const {
    auto b = m_backend->stats();
    // The object count is the one last given to NoteDrawnObjects; the backend supplies the other
    // two.
    return {b.triangles, b.batches, m_drawnObjects};
}

}  // namespace engine
