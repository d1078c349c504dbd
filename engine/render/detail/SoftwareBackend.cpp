#include "engine/render/detail/SoftwareBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/render/detail/Upscale.h"
#include "engine/render/detail/WorkerPool.h"

namespace engine::render_detail {

namespace {
SDL_Surface* MakeSurface(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    return SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
}

int RowOf(float y) {
    return std::isfinite(y) ? static_cast<int>(std::clamp(y, -1e6f, 1e6f)) : 0;
}

// Rows per band; several bands per thread keep the threads evenly loaded.
constexpr int kBandRows = 32;
}  // namespace

std::unique_ptr<SoftwareBackend> SoftwareBackend::CreateOffscreen(int width, int height,
                                                                  int threads) {
    SDL_Surface* surface = MakeSurface(width, height);
    if (!surface) {
        Log::Error(
            fmt::format("Cannot make a {}x{} offscreen target: {}", width, height, SDL_GetError()));
        return nullptr;
    }
    return std::unique_ptr<SoftwareBackend>(new SoftwareBackend(surface, nullptr, threads));
}

std::unique_ptr<SoftwareBackend> SoftwareBackend::CreateForWindow(SDL_Window* window, int threads) {
    if (!window) return nullptr;
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window, &w, &h);
    SDL_Surface* surface = MakeSurface(w, h);
    if (!surface) {
        Log::Error(fmt::format("Cannot make a {}x{} framebuffer: {}", w, h, SDL_GetError()));
        return nullptr;
    }
    return std::unique_ptr<SoftwareBackend>(new SoftwareBackend(surface, window, threads));
}

SoftwareBackend::SoftwareBackend(SDL_Surface* surface, SDL_Window* window, int threads)
    : m_surface(surface),
      m_window(window),
      m_pool(std::make_unique<WorkerPool>(WorkerPool::ChooseThreads(threads))) {
    m_clip = {0, 0, m_surface->w, m_surface->h};
}

SoftwareBackend::~SoftwareBackend() {
    m_pool.reset();
    if (m_inScaledPass) std::swap(m_surface, m_scaled);
    if (m_surface) SDL_FreeSurface(m_surface);
    if (m_scaled) SDL_FreeSurface(m_scaled);
}

bool SoftwareBackend::BeginScaledPass(float scale) {
    if (m_inScaledPass || !(scale > 0) || scale >= 1) return false;
    Flush();
    const int w =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(m_surface->w) * scale)));
    const int h =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(m_surface->h) * scale)));
    if (!m_scaled || m_scaled->w != w || m_scaled->h != h) {
        if (m_scaled) SDL_FreeSurface(m_scaled);
        m_scaled = MakeSurface(w, h);
        if (!m_scaled) return false;
    }
    std::swap(m_surface, m_scaled);
    m_inScaledPass = true;
    m_clip = {0, 0, m_surface->w, m_surface->h};
    return true;
}

void SoftwareBackend::EndScaledPass() {
    if (!m_inScaledPass) return;
    Flush();
    std::swap(m_surface, m_scaled);
    m_inScaledPass = false;
    m_clip = {0, 0, m_surface->w, m_surface->h};
    const PixelView small{static_cast<const uint32_t*>(m_scaled->pixels), m_scaled->w, m_scaled->h,
                          m_scaled->pitch / 4};
    auto* dst = static_cast<uint32_t*>(m_surface->pixels);
    const int w = m_surface->w, h = m_surface->h, pitch = m_surface->pitch / 4;
    const int bands = std::max(1, (h + kBandRows - 1) / kBandRows);
    m_pool->Run(bands, [&](int band) {
        UpscaleRows(small, dst, w, h, pitch, band * h / bands, (band + 1) * h / bands);
    });
}

void SoftwareBackend::EndFrame() {
    EndScaledPass();
    Flush();
}

int SoftwareBackend::width() const {
    return m_surface->w;
}
int SoftwareBackend::height() const {
    return m_surface->h;
}
int SoftwareBackend::threads() const {
    return m_pool->threads();
}

bool SoftwareBackend::Resize(int width, int height) {
    SDL_Surface* next = MakeSurface(width, height);
    if (!next) return false;
    SDL_FreeSurface(m_surface);
    m_surface = next;
    return true;
}

void SoftwareBackend::BeginFrame() {
    Flush();
    if (m_window) {
        int w = 0, h = 0;
        SDL_GetWindowSizeInPixels(m_window, &w, &h);
        if ((w != m_surface->w || h != m_surface->h) && w > 0 && h > 0) Resize(w, h);
    }
    m_clip = {0, 0, m_surface->w, m_surface->h};
}

void SoftwareBackend::Clear(Color color) {
    Command c{Command::Kind::Fill, m_clip, m_clip.y0, m_clip.y1};
    // The framebuffer is opaque: a see-through clear colour is laid over black.
    c.fill = Premultiply(ToRgba8(color)) | 0xFF000000u;
    m_commands.push_back(c);
}

void SoftwareBackend::SetClip(const IntRect* clip) {
    IntRect full{0, 0, m_surface->w, m_surface->h};
    m_clip = clip ? full.Intersect(*clip) : full;
}

// Queues the vertices as one command covering their rows; null when nothing of it is visible.
SoftwareBackend::Command* SoftwareBackend::Queue(Command::Kind kind, const RVertex* vertices,
                                                 size_t count) {
    float ymin = vertices[0].y, ymax = vertices[0].y;
    for (size_t i = 1; i < count; ++i) {
        ymin = std::min(ymin, vertices[i].y);
        ymax = std::max(ymax, vertices[i].y);
    }
    Command c{kind, m_clip, RowOf(ymin) - 1, RowOf(ymax) + 2};
    if (c.y1 <= m_clip.y0 || c.y0 >= m_clip.y1) return nullptr;
    c.first = m_vertices.size();
    c.count = count;
    m_vertices.insert(m_vertices.end(), vertices, vertices + count);
    m_commands.push_back(c);
    ++m_stats.batches;
    return &m_commands.back();
}

void SoftwareBackend::Triangles(const RVertex* vertices, size_t count, const ImagePtr& texture) {
    count -= count % 3;
    if (count == 0 || m_clip.empty()) return;
    Command* c = Queue(Command::Kind::Triangles, vertices, count);
    if (!c) return;
    c->texture = texture.get();
    if (texture && (m_keepAlive.empty() || m_keepAlive.back() != texture))
        m_keepAlive.push_back(texture);
    m_stats.triangles += count / 3;
}

void SoftwareBackend::ConvexFill(const RVertex* points, size_t count) {
    if (count < 3 || m_clip.empty()) return;
    if (Queue(Command::Kind::Convex, points, count)) m_stats.triangles += count - 2;
}

void SoftwareBackend::Disc(float cx, float cy, float radius, Rgba8 color) {
    if (!(radius > 0) || !std::isfinite(cx) || !std::isfinite(cy) || m_clip.empty()) return;
    Command c{Command::Kind::Disc, m_clip, RowOf(cy - radius) - 1, RowOf(cy + radius) + 2};
    if (c.y1 <= m_clip.y0 || c.y0 >= m_clip.y1) return;
    c.cx = cx;
    c.cy = cy;
    c.radius = radius;
    c.color = color;
    m_commands.push_back(c);
}

void SoftwareBackend::Replay(int band, int bands) {
    const int h = m_surface->h;
    const int y0 = band * h / bands, y1 = (band + 1) * h / bands;
    Rasterizer r;
    r.SetTarget(static_cast<uint32_t*>(m_surface->pixels), m_surface->w, h, m_surface->pitch / 4);
    for (const Command& c : m_commands) {
        if (c.y1 <= y0 || c.y0 >= y1) continue;
        IntRect clip = c.clip.Intersect({0, y0, m_surface->w, y1});
        if (clip.empty()) continue;
        r.SetClip(&clip);
        switch (c.kind) {
            case Command::Kind::Fill:
                r.Fill(c.fill);
                break;
            case Command::Kind::Triangles:
                r.Triangles(m_vertices.data() + c.first, c.count, c.texture);
                break;
            case Command::Kind::Disc:
                r.Disc(c.cx, c.cy, c.radius, c.color);
                break;
            case Command::Kind::Convex:
                r.ConvexFill(m_vertices.data() + c.first, c.count);
                break;
        }
    }
}

void SoftwareBackend::Flush() {
    if (m_commands.empty()) return;
    // One thread draws the frame as one band: a draw that crosses band edges is set up again
    // in every band it touches, and nothing is gained from them here.
    const int bands =
        m_pool->threads() == 1 ? 1 : std::max(1, (m_surface->h + kBandRows - 1) / kBandRows);
    m_pool->Run(bands, [&](int band) { Replay(band, bands); });
    m_commands.clear();
    m_vertices.clear();
    m_keepAlive.clear();
}

void SoftwareBackend::Present() {
    Flush();
    if (!m_window) return;
    SDL_Surface* screen = SDL_GetWindowSurface(m_window);
    if (!screen) return;
    SDL_BlitSurface(m_surface, nullptr, screen, nullptr);
    SDL_UpdateWindowSurface(m_window);
}

bool SoftwareBackend::ReadPixels(std::vector<uint8_t>& rgba) {
    Flush();
    const int w = m_surface->w, h = m_surface->h;
    rgba.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(m_surface->pixels) +
                                              static_cast<size_t>(y) * m_surface->pitch);
        uint8_t* out = rgba.data() + static_cast<size_t>(y) * w * 4;
        for (int x = 0; x < w; ++x) {
            uint32_t p = row[x];
            out[x * 4 + 0] = static_cast<uint8_t>(p >> 16);
            out[x * 4 + 1] = static_cast<uint8_t>(p >> 8);
            out[x * 4 + 2] = static_cast<uint8_t>(p);
            out[x * 4 + 3] = 255;
        }
    }
    return true;
}

}  // namespace engine::render_detail
