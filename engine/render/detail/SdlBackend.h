#pragma once
// Triangles through SDL_RenderGeometry on an SDL_Renderer (accelerated on devices). Images are
// uploaded once as straight-alpha textures and dropped when their image is gone.
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/detail/RenderBackend.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace engine::render_detail {

class SdlBackend final : public RenderBackend {
public:
    // An accelerated renderer for the window (vsync when asked); null when none is available.
    static std::unique_ptr<SdlBackend> CreateForWindow(SDL_Window* window, bool vsync);
    // SDL's own software renderer on an offscreen surface: the same path as on a device, for
    // tests that compare the two backends.
    static std::unique_ptr<SdlBackend> CreateOffscreen(int width, int height);
    ~SdlBackend() override;

    int width() const override;
    int height() const override;
    bool perPixelCoverage() const override { return false; }
    void BeginFrame() override;
    void Clear(Color color) override;
    void SetClip(const IntRect* clip) override;
    void Triangles(const RVertex* vertices, size_t count, const ImagePtr& texture) override;
    void Disc(float cx, float cy, float radius, Rgba8 color) override;
    void EndFrame() override;
    void Present() override;
    bool ReadPixels(std::vector<uint8_t>& rgba) override;
    BackendStats stats() const override { return m_stats; }

private:
    SdlBackend(SDL_Renderer* renderer, SDL_Surface* ownedSurface);
    void Flush();
    SDL_Texture* TextureFor(const ImagePtr& image);
    void PurgeTextures();

    struct Uploaded {
        std::weak_ptr<const Image> image;
        SDL_Texture* texture = nullptr;
    };
    struct SdlVertexData;  // SDL_Vertex storage, kept out of this header

    SDL_Renderer* m_renderer = nullptr;
    SDL_Surface* m_ownedSurface = nullptr;
    std::unique_ptr<SdlVertexData> m_batch;
    ImagePtr m_batchTexture;
    std::unordered_map<uint64_t, Uploaded> m_textures;
    int m_framesSincePurge = 0;
    bool m_warnedGeometry = false;
    BackendStats m_stats;
};

}  // namespace engine::render_detail
