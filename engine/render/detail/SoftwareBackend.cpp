/*
 * Collects draw calls into ordered recordings grouped in passes, each pass tied to a target
 * surface, then cuts the passes into row bands that pool workers replay. Submit trades the batch
 * being recorded for the one in flight, so it first waits for the latter to finish. A band starts
 * only after the pass before its own is drawn or, when enlarging, after the source rows it needs.
 * The workers hold raw pixel pointers, so they must be done before a surface is read, freed or
 * replaced.
 */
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
// The 32-bit format lets CurrentTarget treat the pixels as uint32_t and ReadPixels pick channels
// by fixed shifts.
SDL_Surface* MakeSurface(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    return SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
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
    // Opens the first pass and binds m_main, which has no recording to draw into until then.
    Retarget();
}

// A present still pending is dropped, since nothing here calls Blit. Both surfaces are owned and
// freed; the window is not.
SoftwareBackend::~SoftwareBackend() {
    // Joins the batch in flight before its surfaces go.
    m_pool.reset();
    if (m_inScaledPass) std::swap(m_surface, m_scaled);
    if (m_surface) SDL_FreeSurface(m_surface);
    if (m_scaled) SDL_FreeSurface(m_scaled);
}

// SDL gives the pitch in bytes; dividing by 4 makes it a step in pixels, so a row padded to 448
// bytes steps 112.
SoftwareBackend::Target SoftwareBackend::CurrentTarget() const {
    return {static_cast<uint32_t*>(m_surface->pixels), m_surface->w, m_surface->h,
            m_surface->pitch / 4};
}

// The returned pointer stays valid while the recordings vector grows, because the vector holds
// unique_ptrs.
DrawRecording* SoftwareBackend::NewRecording() {
    std::unique_ptr<DrawRecording> r;
    if (m_spare.empty()) {
        r = std::make_unique<DrawRecording>();
    } else {
        r = std::move(m_spare.back());
        m_spare.pop_back();
    }
    m_record.recordings.push_back(std::move(r));
    return m_record.recordings.back().get();
}

// The pass starts at the index the next recording will get, so it is pushed before NewRecording
// runs. Its end is filled in by Submit. Binding also puts the clip back to the full surface, so a
// caller that needs the old clip must save it.
void SoftwareBackend::Retarget() {
    m_record.passes.push_back({CurrentTarget(), m_record.recordings.size()});
    m_main.Bind(NewRecording(), m_surface->w, m_surface->h, {0, 0, m_surface->w, m_surface->h});
}

WorkerPool* SoftwareBackend::recordingWorkers() {
    return m_pool->threads() > 1 ? m_pool.get() : nullptr;
}

// Drawing order follows the order the recordings are made here, not when they are filled: earlier
// m_main draws, then recorders 0 to count - 1, then what m_main draws next. A count of 3 adds four
// recordings. The span points into m_opened and holds only until the next call.
std::span<RenderBackend* const> SoftwareBackend::OpenRecorders(int count) {
    m_opened.clear();
    const IntRect clip = m_main.clip();
    for (int i = 0; i < count; ++i) {
        if (m_recorders.size() <= static_cast<size_t>(i))
            m_recorders.push_back(std::make_unique<DrawRecorder>());
        m_recorders[i]->Bind(NewRecording(), m_surface->w, m_surface->h, clip);
        m_opened.push_back(m_recorders[i].get());
    }
    m_main.Bind(NewRecording(), m_surface->w, m_surface->h, clip);
    return m_opened;
}

BackendStats SoftwareBackend::stats() const {
    BackendStats total = m_main.stats();
    for (const auto& r : m_recorders) {
        total.triangles += r->stats().triangles;
        total.batches += r->stats().batches;
    }
    return total;
}

// Refuses a nested pass, a scale of 1 or more, and zero, negative or NaN, which !(scale > 0)
// catches. On success m_surface is the small surface until EndScaledPass, so width() and height()
// report its size: 1280x720 at 0.5 gives 640x360.
bool SoftwareBackend::BeginScaledPass(float scale) {
    if (m_inScaledPass || !(scale > 0) || scale >= 1) return false;
    const int w =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(m_surface->w) * scale)));
    const int h =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(m_surface->h) * scale)));
    if (!m_scaled || m_scaled->w != w || m_scaled->h != h) {
        // Recorded or running draws may still use the old one.
        Finish();
        if (m_scaled) SDL_FreeSurface(m_scaled);
        m_scaled = MakeSurface(w, h);
        if (!m_scaled) return false;
    }
    std::swap(m_surface, m_scaled);
    m_inScaledPass = true;
    Retarget();
    return true;
}

void SoftwareBackend::EndScaledPass() {
    if (!m_inScaledPass) return;
    // Index of the small pass, taken before Retarget adds the full-size one. It stays right after
    // Submit, which swaps the batch as a whole.
    const size_t source = m_record.passes.size() - 1;
    std::swap(m_surface, m_scaled);
    m_inScaledPass = false;
    Retarget();
    m_record.passes.back().enlarges = true;
    // The enlargement is a draw of its own: it runs once the small pass is done.
    const IntRect full{0, 0, m_surface->w, m_surface->h};
    // Covers the whole target, so it has to be the first draw of the new pass; later draws then
    // land on top of it.
    RecordedDraw c{RecordedDraw::Kind::Upscale, full, full.y0, full.y1};
    c.first = source;
    m_main.Add(c);
}

void SoftwareBackend::EndFrame() {
    EndScaledPass();
    Submit();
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

// The new surface is made before the old one is freed, so a failure leaves the old one in use. The
// caller must have waited for the workers, and must call Retarget afterwards because m_main is
// still bound to the old size.
bool SoftwareBackend::Resize(int width, int height) {
    SDL_Surface* next = MakeSurface(width, height);
    if (!next) return false;
    SDL_FreeSurface(m_surface);
    m_surface = next;
    return true;
}

void SoftwareBackend::BeginFrame() {
    Submit();
    // Shows the last frame as soon as it is done, without waiting for it.
    if (m_presentPending && m_pool->Idle(m_rasterJob)) Wait();
    if (m_window) {
        int w = 0, h = 0;
        SDL_GetWindowSizeInPixels(m_window, &w, &h);
        if ((w != m_surface->w || h != m_surface->h) && w > 0 && h > 0) {
            // Submit above left no draw unsubmitted, so only the running batch can still write to
            // the old surface. The pass already open for the next batch names the old pixels but
            // has no draws to replay.
            Wait();
            if (Resize(w, h)) Retarget();
        }
    }
    // Submit puts back the clip that was set before it, so the last frame's clip would otherwise
    // carry over.
    m_main.SetClip(nullptr);
}

void SoftwareBackend::Replay(const Pass& pass, int band) {
    const Target& t = pass.target;
    // Neighbouring bands share an edge, with no gap or overlap: 100 rows in 4 bands split at 25,
    // 50 and 75. Clipping each draw to these rows lets the bands of a pass be drawn at the same
    // time without locks.
    const int y0 = band * t.height / pass.bands, y1 = (band + 1) * t.height / pass.bands;
    Rasterizer r;
    r.SetTarget(t.pixels, t.width, t.height, t.pitch);
    using Kind = RecordedDraw::Kind;
    for (size_t i = pass.first; i < pass.end; ++i) {
        const DrawRecording& rec = *m_flight.recordings[i];
        const RVertex* vertices = rec.vertices.data();
        for (const RecordedDraw& c : rec.draws) {
            if (c.y1 <= y0 || c.y0 >= y1) continue;
            IntRect clip = c.clip.Intersect({0, y0, t.width, y1});
            if (clip.empty()) continue;
            r.SetClip(&clip);
            switch (c.kind) {
                case Kind::Fill:
                    r.Fill(c.fill);
                    break;
                case Kind::Triangles:
                    r.Triangles(vertices + c.first, c.count, c.texture);
                    break;
                case Kind::Disc:
                    r.Disc(c.cx, c.cy, c.radius, c.color);
                    break;
                case Kind::Ellipse: {
                    // An ellipse is packed into one vertex: the centre in x, y and the two axis
                    // vectors in u, v and cov, cov2.
                    const RVertex& e = vertices[c.first];
                    r.Ellipse(e.x, e.y, e.u, e.v, e.cov, e.cov2, e.color);
                    break;
                }
                case Kind::Convex:
                    r.ConvexFill(vertices + c.first, c.count);
                    break;
                case Kind::Fringe:
                    // Two rings lie back to back, so count is twice the ring size: with count 8
                    // the second ring begins at first + 4. FringedConvex and Band are laid out the
                    // same way.
                    r.Fringe(vertices + c.first, vertices + c.first + c.count / 2, c.count / 2,
                             c.fill != 0);
                    break;
                case Kind::FringedConvex:
                    r.FringedConvexFill(vertices + c.first, vertices + c.first + c.count / 2,
                                        c.count / 2);
                    break;
                case Kind::Band:
                    r.Band(vertices + c.first, vertices + c.first + c.count / 2, c.count / 2,
                           c.fill != 0);
                    break;
                case Kind::Upscale: {
                    // For this kind first is a pass index, not a vertex offset. Other source bands
                    // may still be drawing; RunPiece has waited for the rows blended here.
                    const Target& s = m_flight.passes[c.first].target;
                    UpscaleRows({s.pixels, s.width, s.height, s.pitch}, t.pixels, t.width, t.height,
                                t.pitch, clip.y0, clip.y1);
                    break;
                }
            }
        }
    }
}

void SoftwareBackend::RunPiece(int piece) {
    // Searches back from the last pass and ends at the latest on pass 0, which starts at piece 0.
    // With passes of 2 and 4 bands, piece 3 is band 1 of the second pass.
    size_t p = m_flight.passes.size() - 1;
    while (m_flight.passes[p].firstPiece > piece) --p;
    const Pass& pass = m_flight.passes[p];
    // Pieces are claimed in order, so every band of the pass before is running or done.
    if (p > 0 && pass.enlarges) {
        AwaitSourceBands(p, piece - pass.firstPiece);
    } else if (p > 0) {
        std::atomic<int>& before = m_flight.bandsDone[p - 1];
        const int need = m_flight.passes[p - 1].bands;
        for (int done = before.load(); done < need; done = before.load()) before.wait(done);
    }
    Replay(pass, piece - pass.firstPiece);
    std::atomic<int>& drawn = m_flight.pieceDone[static_cast<size_t>(piece)];
    drawn.store(1);
    drawn.notify_all();
    // The last band to finish sees the full count and wakes the threads waiting for the whole
    // pass; a lower count would not let them go on.
    if (m_flight.bandsDone[p].fetch_add(1) + 1 == pass.bands) m_flight.bandsDone[p].notify_all();
}

void SoftwareBackend::AwaitSourceBands(size_t p, int band) {
    // Each band of the source pass waited for the whole pass before it, so any source band
    // done means that one is done too.
    const Pass& pass = m_flight.passes[p];
    const Pass& src = m_flight.passes[p - 1];
    const int64_t h = pass.target.height, sh = src.target.height;
    const int64_t y0 = band * h / pass.bands, y1 = (band + 1) * h / pass.bands;
    // The source rows those rows blend, with a row to spare either side for the taps' rounding.
    const int64_t r0 = std::max<int64_t>(0, y0 * sh / h - 2);
    // Take a 50-row source in 2 bands enlarged to 100 rows in 4. Target band 1 covers rows 25 to
    // 50, so r0 = 12 - 2 = 10 and r1 = 25 + 2 = 27, and both source bands are awaited. Band 0
    // reads up to row 14 and waits for the first only.
    const int64_t r1 = std::min<int64_t>(sh - 1, y1 * sh / h + 2);
    for (int k = 0; k < src.bands; ++k) {
        const int64_t k0 = k * sh / src.bands, k1 = (k + 1) * sh / src.bands;
        if (k1 <= r0 || k0 > r1) continue;
        std::atomic<int>& drawn = m_flight.pieceDone[static_cast<size_t>(src.firstPiece + k)];
        while (drawn.load() == 0) drawn.wait(0);
    }
}

void SoftwareBackend::Submit() {
    bool any = false;
    for (const auto& r : m_record.recordings) any |= !r->draws.empty();
    // With nothing drawn, the batch stays open and the one in flight is not waited for.
    if (!any) return;
    Wait();
    const IntRect clip = m_main.clip();
    // The old flight batch comes back as m_record, and its recordings are cleared and kept for
    // NewRecording.
    std::swap(m_record, m_flight);
    for (auto& r : m_record.recordings) {
        r->Clear();
        m_spare.push_back(std::move(r));
    }
    m_record.recordings.clear();
    m_record.passes.clear();
    // m_main is still bound to a recording that is now in flight, so it needs a new one before the
    // next draw. This resets the clip, hence the copy taken above.
    Retarget();
    m_main.SetClip(&clip);
    Batch& b = m_flight;
    b.passes.back().end = b.recordings.size();
    for (size_t i = 0; i + 1 < b.passes.size(); ++i) b.passes[i].end = b.passes[i + 1].first;
    int pieces = 0;
    for (Pass& pass : b.passes) {
        // One thread draws each pass as one band: a draw that crosses band edges is set up
        // again in every band it touches, and nothing is gained from them here.
        const int h = pass.target.height;
        // Rounds up, so 100 rows give (100 + 31) / 32 = 4 bands.
        pass.bands = m_pool->threads() == 1 ? 1 : std::max(1, (h + kBandRows - 1) / kBandRows);
        pass.firstPiece = pieces;
        pieces += pass.bands;
    }
    // The counter arrays only grow and are reused between batches. The entries in use are zeroed
    // before Start, as a leftover count would release waiting bands too early.
    if (b.bandsDoneSize < b.passes.size()) {
        b.bandsDoneSize = b.passes.size();
        b.bandsDone = std::make_unique<std::atomic<int>[]>(b.bandsDoneSize);
    }
    for (size_t i = 0; i < b.passes.size(); ++i) b.bandsDone[i].store(0);
    if (b.pieceDoneSize < static_cast<size_t>(pieces)) {
        b.pieceDoneSize = static_cast<size_t>(pieces);
        b.pieceDone = std::make_unique<std::atomic<int>[]>(b.pieceDoneSize);
    }
    for (int i = 0; i < pieces; ++i) b.pieceDone[i].store(0);
    m_rasterJob = m_pool->Start(pieces, [this](int piece) { RunPiece(piece); });
}

void SoftwareBackend::Wait() {
    m_pool->Wait(m_rasterJob);
    m_rasterJob = -1;
    // Runs on the thread that called Wait, not on a worker, and only once the picture is whole.
    if (m_presentPending) {
        m_presentPending = false;
        Blit();
    }
}

void SoftwareBackend::Finish() {
    Submit();
    Wait();
}

void SoftwareBackend::Blit() {
    // Asked for on each blit because SDL invalidates the window surface when the window is
    // resized.
    SDL_Surface* screen = m_window ? SDL_GetWindowSurface(m_window) : nullptr;
    if (!screen) return;
    SDL_BlitSurface(m_surface, nullptr, screen, nullptr);
    SDL_UpdateWindowSurface(m_window);
}

void SoftwareBackend::Present() {
    // Comes before the flag is set: the Wait inside would otherwise show the earlier picture and
    // clear the flag meant for this frame.
    Submit();
    if (!m_window) return;
    // The frame is shown once it is drawn: now if it is, else when the next wait finds it done
    // (the next frame's start or end, or Finish).
    m_presentPending = true;
    if (m_pool->Idle(m_rasterJob)) Wait();
}

bool SoftwareBackend::ReadPixels(std::vector<uint8_t>& rgba) {
    Finish();
    const int w = m_surface->w, h = m_surface->h;
    rgba.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(m_surface->pixels) +
                                              static_cast<size_t>(y) * m_surface->pitch);
        uint8_t* out = rgba.data() + static_cast<size_t>(y) * w * 4;
        for (int x = 0; x < w; ++x) {
            uint32_t p = row[x];
            // ARGB8888 keeps red in bits 16-23, green in 8-15 and blue in 0-7, so 0xFF204060 gives
            // the bytes 32, 64, 96. Alpha is written as 255 whatever the surface holds.
            out[x * 4 + 0] = static_cast<uint8_t>(p >> 16);
            out[x * 4 + 1] = static_cast<uint8_t>(p >> 8);
            out[x * 4 + 2] = static_cast<uint8_t>(p);
            out[x * 4 + 3] = 255;
        }
    }
    return true;
}

}  // namespace engine::render_detail
