/*
 * Gathers triangles into one vertex batch and hands it to SDL_RenderGeometry when the texture or
 * clip changes, the target is cleared or read back, or the frame ends. Discs are cut into
 * triangles and take the same path, with a ring of fading vertex alpha as their soft edge. Images
 * become SDL textures the first time a flush needs them, cached by image id and swept out
 * periodically once the image itself is gone. A frame runs from BeginFrame through the draws to
 * EndFrame and then Present, which doesn't flush by itself.
 */
#include "engine/render/detail/SdlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine::render_detail {

struct SdlBackend::SdlVertexData {
    std::vector<SDL_Vertex> vertices;
};

std::unique_ptr<SdlBackend> SdlBackend::CreateForWindow(SDL_Window* window, bool vsync) {
    if (!window) return nullptr;
    Uint32 flags = SDL_RENDERER_ACCELERATED;
    if (vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, flags);
    if (!r) {
        Log::Warning(fmt::format("No accelerated renderer: {}", SDL_GetError()));
        return nullptr;
    }
    return std::unique_ptr<SdlBackend>(new SdlBackend(r, nullptr));
}

// On success the backend owns both surface and renderer; if the renderer can't be made, the
// surface is freed here because no backend exists yet to do it.
std::unique_ptr<SdlBackend> SdlBackend::CreateOffscreen(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    if (!r) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    return std::unique_ptr<SdlBackend>(new SdlBackend(r, s));
}

SdlBackend::SdlBackend(SDL_Renderer* renderer, SDL_Surface* ownedSurface)
    : m_renderer(renderer),
      m_ownedSurface(ownedSurface),
      m_batch(std::make_unique<SdlVertexData>()) {
    // Geometry without a texture blends by the renderer's draw mode, so vertex alpha, and with it
    // the soft edges, depends on this.
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
}

SdlBackend::~SdlBackend() {
    // Textures belong to the renderer and must go before it, and the surface it draws into must
    // outlast it.
    for (auto& [id, up] : m_textures) SDL_DestroyTexture(up.texture);
    SDL_DestroyRenderer(m_renderer);
    if (m_ownedSurface) SDL_FreeSurface(m_ownedSurface);
}

int SdlBackend::width() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    return w;
}

int SdlBackend::height() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    return h;
}

void SdlBackend::BeginFrame() {
    SDL_RenderSetClipRect(m_renderer, nullptr);
    if (++m_framesSincePurge >= 30) PurgeTextures();
}

void SdlBackend::Clear(Color color) {
    Flush();
    Rgba8 c = ToRgba8(color);
    // Alpha is fixed at 255, so the cleared target is opaque whatever the colour's own alpha.
    SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, 255);
    SDL_RenderClear(m_renderer);
}

void SdlBackend::SetClip(const IntRect* clip) {
    // Queued triangles were meant for the old clip, so they are drawn before it changes.
    Flush();
    if (!clip) {
        SDL_RenderSetClipRect(m_renderer, nullptr);
        return;
    }
    SDL_Rect r{clip->x0, clip->y0, clip->x1 - clip->x0, clip->y1 - clip->y0};
    // An empty or inverted clip becomes a zero-sized rectangle, not null, which would lift
    // clipping.
    if (r.w <= 0 || r.h <= 0) r = {0, 0, 0, 0};
    SDL_RenderSetClipRect(m_renderer, &r);
}

void SdlBackend::Triangles(const RVertex* vertices, size_t count, const ImagePtr& texture) {
    if (texture != m_batchTexture) {
        Flush();
        m_batchTexture = texture;
    }
    auto& out = m_batch->vertices;
    // One or two vertices left over at the end are ignored.
    for (size_t i = 0; i + 2 < count; i += 3) {
        for (size_t k = i; k < i + 3; ++k) {
            const RVertex& v = vertices[k];
            // Coverage is folded into vertex alpha: alpha 200 at coverage 0.5 is sent as 100. A
            // NaN coverage fails both comparisons and counts as 0.
            float cov = v.cov >= 1.0f ? 1.0f : (v.cov > 0.0f ? v.cov : 0.0f);
            SDL_Vertex sv;
            sv.position = {v.x, v.y};
            sv.color = {v.color.r, v.color.g, v.color.b,
                        static_cast<Uint8>(static_cast<float>(v.color.a) * cov)};
            // SDL refuses the whole batch when a coordinate strays outside 0..1 by rounding.
            sv.tex_coord = {std::clamp(v.u, 0.0f, 1.0f), std::clamp(v.v, 0.0f, 1.0f)};
            out.push_back(sv);
        }
    }
}

void SdlBackend::Disc(float cx, float cy, float radius, Rgba8 color) {
    if (!(radius > 0.0f)) return;
    // More segments as the disc grows: radius 2 gives 11, raised to 12; radius 10 gives 23; from
    // radius 80 on it stays at 128.
    const int segments = std::clamp(static_cast<int>(radius * 1.5f) + 8, 12, 128);
    std::vector<RVertex> tris;
    tris.reserve(static_cast<size_t>(segments) * 9);
    Rgba8 clear = color;
    clear.a = 0;
    // The fade is one pixel wide, centred on the rim. Below radius 0.5 the solid core shrinks to a
    // point and the fringe alone is left.
    const float inner = std::max(0.0f, radius - 0.5f), outer = radius + 0.5f;
    for (int i = 0; i < segments; ++i) {
        float a0 = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
        float a1 = 2.0f * Mathf::PI * static_cast<float>(i + 1) / static_cast<float>(segments);
        float c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
        RVertex centre{cx, cy, 0, 0, color, 1};
        RVertex i0{cx + c0 * inner, cy + s0 * inner, 0, 0, color, 1};
        RVertex i1{cx + c1 * inner, cy + s1 * inner, 0, 0, color, 1};
        RVertex o0{cx + c0 * outer, cy + s0 * outer, 0, 0, clear, 1};
        RVertex o1{cx + c1 * outer, cy + s1 * outer, 0, 0, clear, 1};
        // Nine vertices per segment: a solid wedge from the centre, then two triangles of fringe
        // whose alpha falls to 0 at the outer ring.
        tris.insert(tris.end(), {centre, i0, i1, i0, o0, o1, i0, o1, i1});
    }
    Triangles(tris.data(), tris.size(), nullptr);
}

void SdlBackend::Flush() {
    auto& v = m_batch->vertices;
    if (v.empty()) return;
    // When the upload fails the texture is null and the batch is drawn in its plain vertex
    // colours.
    SDL_Texture* tex = m_batchTexture ? TextureFor(m_batchTexture) : nullptr;
    if (SDL_RenderGeometry(m_renderer, tex, v.data(), static_cast<int>(v.size()), nullptr, 0) !=
            0 &&
        !m_warnedGeometry) {
        // Set once and kept, so a failure that repeats every frame is logged a single time.
        m_warnedGeometry = true;
        Log::Warning(fmt::format("SDL_RenderGeometry failed: {}", SDL_GetError()));
    }
    m_stats.triangles += v.size() / 3;
    ++m_stats.batches;
    v.clear();
}

SDL_Texture* SdlBackend::TextureFor(const ImagePtr& image) {
    auto it = m_textures.find(image->id);
    if (it != m_textures.end()) return it->second.texture;
    SDL_Texture* tex = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_STATIC, image->width, image->height);
    if (!tex) {
        Log::Warning(fmt::format("Cannot upload a {}x{} image: {}", image->width, image->height,
                                 SDL_GetError()));
        return nullptr;
    }
    // SDL's blend mode multiplies colour by alpha itself, so premultiplied pixels would be
    // darkened twice: half-transparent white, stored as 0x80808080, has to go up as about
    // 0x80FFFFFF.
    std::vector<uint32_t> straight(image->pixels.size());
    for (size_t i = 0; i < straight.size(); ++i) {
        Rgba8 c = Unpremultiply(image->pixels[i]);
        straight[i] = PackArgb(c.a, c.r, c.g, c.b);
    }
    SDL_UpdateTexture(tex, nullptr, straight.data(), image->width * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    // The cache holds the image weakly, so an upload never keeps its image alive.
    m_textures.emplace(image->id, Uploaded{image, tex});
    return tex;
}

void SdlBackend::PurgeTextures() {
    m_framesSincePurge = 0;
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->second.image.expired()) {
            SDL_DestroyTexture(it->second.texture);
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlBackend::EndFrame() {
    Flush();
    // Comes after the flush, which still reads the batch texture. Letting go of it here allows the
    // image to expire and its texture to be purged.
    m_batchTexture.reset();
}

void SdlBackend::Present() {
    SDL_RenderPresent(m_renderer);
}

bool SdlBackend::ReadPixels(std::vector<uint8_t>& rgba) {
    Flush();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    rgba.resize(static_cast<size_t>(w) * h * 4);
    if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4) !=
        0) {
        Log::Warning(fmt::format("Cannot read the frame back: {}", SDL_GetError()));
        return false;
    }
    // The frame is reported as opaque, whatever alpha the target holds.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

}  // namespace engine::render_detail
