#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <utility>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Drawable.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/detail/DrawContext.h"
#include "engine/render/detail/PathBuilder.h"
#include "engine/render/detail/RenderBackend.h"
#include "engine/render/detail/WorkerPool.h"

namespace engine {

RenderQuality RenderQuality::From(const QualityPreset& preset) {
    RenderQuality q;
    q.trails = preset.trails && preset.trailLength > 0;
    q.trailLength = preset.trailLength;
    q.particleBudget = preset.particleBudget;
    q.antiAliasing = preset.antiAliasing > 0;
    q.outlineDetail = preset.outlineDetail;
    q.shadowDetail = preset.shadowDetail;
    q.renderScale = preset.renderScale;
    return q;
}

namespace {
// Drawables, their transforms and their buffers lie all over the heap: loops over them ask for
// the memory of the ones a few steps ahead.
constexpr size_t kPrefetchObject = 8, kPrefetchData = 4;

inline void PrefetchObject(const void* p) {
#if defined(__GNUC__) || defined(__clang__)
    const char* c = static_cast<const char*>(p);
    for (size_t at = 0; at < Drawable::kPrefetchedBytes; at += 64) __builtin_prefetch(c + at);
#else
    (void)p;
#endif
}

// Below this many items a frame is recorded in place; above, in chunks of this many on the
// workers (enough work to outweigh handing a piece over, small enough to spread evenly).
constexpr size_t kParallelFrom = 256;
constexpr size_t kChunkItems = 64;
}  // namespace

struct RenderSystem::Item {
    Drawable* drawable;
    RenderPose pose;
};

// What the draw order compares, with the item it stands for: sorting these instead of the
// items moves far fewer bytes.
struct RenderSystem::SortKey {
    float depth;
    int order;
    uint64_t sequence;
    size_t item;
};

RenderSystem::RenderSystem(Scene& scene) : SceneSystem(scene) {}
RenderSystem::~RenderSystem() = default;

void RenderSystem::Attach(Renderer* renderer) {
    m_renderer = renderer;
    m_chunkPaths.clear();
    if (m_renderer)
        for (const auto& [name, painter] : m_sprites) m_renderer->sprites().Register(name, painter);
}

void RenderSystem::RegisterSprite(const std::string& name, SpritePainter painter) {
    if (!painter) return;
    m_sprites[name] = painter;
    if (m_renderer) m_renderer->sprites().Register(name, std::move(painter));
}

void RenderSystem::SetScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    m_screenW = width;
    m_screenH = height;
    for (auto& c : m_cameras) c.camera->SetTargetSize(width, height);
}

std::vector<Camera*> RenderSystem::cameras() const {
    std::vector<CameraEntry> sorted = m_cameras;
    std::stable_sort(sorted.begin(), sorted.end(), [](const CameraEntry& a, const CameraEntry& b) {
        if (a.camera->depth() != b.camera->depth()) return a.camera->depth() < b.camera->depth();
        return a.sequence < b.sequence;
    });
    std::vector<Camera*> out;
    for (auto& e : sorted) out.push_back(e.camera);
    return out;
}

Camera* RenderSystem::mainCamera() const {
    auto all = cameras();
    for (Camera* c : all)
        if (c->CompareTag("MainCamera")) return c;
    return all.empty() ? nullptr : all.front();
}

int RenderSystem::AddOverlay(int order, OverlayFill fill) {
    int id = m_nextOverlayId++;
    m_overlays.push_back({id, order, std::move(fill)});
    std::stable_sort(m_overlays.begin(), m_overlays.end(),
                     [](auto& a, auto& b) { return a.order < b.order; });
    return id;
}

void RenderSystem::RemoveOverlay(int id) {
    std::erase_if(m_overlays, [id](const Overlay& o) { return o.id == id; });
}

void RenderSystem::AddCamera(Camera* camera) {
    if (std::any_of(m_cameras.begin(), m_cameras.end(),
                    [&](auto& e) { return e.camera == camera; }))
        return;
    m_cameras.push_back({camera, m_nextSequence++});
    if (m_renderer) {
        camera->SetTargetSize(m_renderer->width(), m_renderer->height());
    } else {
        camera->SetTargetSize(m_screenW, m_screenH);
    }
}

void RenderSystem::RemoveCamera(Camera* camera) {
    std::erase_if(m_cameras, [&](const CameraEntry& e) { return e.camera == camera; });
}

void RenderSystem::AddDrawable(Drawable* drawable) {
    // Pooled balls come and go by the hundred per second: no scans of the whole list.
    if (!m_drawableIndex.emplace(drawable, m_drawables.size()).second) return;
    m_drawables.push_back({drawable, m_nextSequence++});
}

void RenderSystem::RemoveDrawable(Drawable* drawable) {
    auto it = m_drawableIndex.find(drawable);
    if (it == m_drawableIndex.end()) return;
    const size_t index = it->second;
    m_drawableIndex.erase(it);
    // Order does not matter here: drawing sorts by depth, order and sequence.
    if (index + 1 != m_drawables.size()) {
        m_drawables[index] = m_drawables.back();
        m_drawableIndex[m_drawables[index].drawable] = index;
    }
    m_drawables.pop_back();
}

void RenderSystem::OnComponentDestroyed(Component& component) {
    if (auto it = m_drawableIndex.find(&component); it != m_drawableIndex.end())
        RemoveDrawable(m_drawables[it->second].drawable);
    std::erase_if(m_cameras, [&](const CameraEntry& e) {
        return static_cast<const Component*>(e.camera) == &component;
    });
}

int RenderSystem::DrawCamera(Camera& camera, bool clear) {
    // The last camera's items may still be recorded from.
    FinishRecording();
    camera.SetTargetSize(m_renderer->width(), m_renderer->height());
    if (clear && camera.clearFlags() == Camera::ClearFlags::SolidColor)
        m_renderer->Clear(camera.backgroundColor());
    const CameraProjection proj = camera.projection();
    m_projectionId = ProjectionId(camera, proj);
    // Kept between frames: two thousand items are worth not allocating each frame.
    std::vector<Item>& found = m_gathered;
    std::vector<SortKey>& keys = m_keys;
    found.clear();
    keys.clear();
    const uint32_t mask = camera.cullingMask();
    for (size_t i = 0; i < m_drawables.size(); ++i) {
        if (i + kPrefetchObject < m_drawables.size())
            PrefetchObject(m_drawables[i + kPrefetchObject].drawable);
        if (i + kPrefetchData < m_drawables.size()) {
            const Drawable* ahead = m_drawables[i + kPrefetchData].drawable;
            PrefetchObject(&ahead->transform());
            PrefetchObject(&ahead->gameObject());
        }
        const Entry& e = m_drawables[i];
        Drawable* d = e.drawable;
        int layer = d->gameObject().layer();
        if (layer >= 0 && layer < 32 && !(mask & (1u << layer))) continue;
        if (!d->DrawsAt(m_quality)) continue;
        RenderPose pose = d->renderPose();
        Vector3 at = d->SortPoint(pose);
        float viewZ = proj.ToView(at).z;
        if (!proj.orthographic && viewZ > proj.farClip) continue;
        keys.push_back({proj.SortDepth(at), d->sortingOrder(), e.sequence, found.size()});
        found.push_back({d, pose});
    }
    std::sort(keys.begin(), keys.end(), [](const SortKey& a, const SortKey& b) {
        if (std::fabs(a.depth - b.depth) > 1e-4f) return a.depth > b.depth;  // farther first
        if (a.order != b.order) return a.order < b.order;
        return a.sequence < b.sequence;
    });
    std::vector<Item>& items = m_items;
    items.clear();
    for (const SortKey& k : keys) items.push_back(found[k.item]);
    render_detail::WorkerPool* workers = m_renderer->backend().recordingWorkers();
    if (!workers || items.size() < kParallelFrom || !DrawItemsInParallel(items, proj, *workers))
        DrawItems(items, proj);
    return static_cast<int>(items.size());
}

uint64_t RenderSystem::ProjectionId(const Camera& camera, const CameraProjection& projection) {
    // Ids are unique across render systems: a drawable may be drawn by another scene's camera.
    static std::atomic<uint64_t> next{1};
    for (Projected& p : m_projections) {
        if (p.camera != &camera) continue;
        if (!(p.projection == projection)) {
            p.projection = projection;
            p.id = next++;
        }
        return p.id;
    }
    m_projections.push_back({&camera, projection, next++});
    return m_projections.back().id;
}

void RenderSystem::DrawItems(const std::vector<Item>& items, const CameraProjection& proj) {
    render_detail::DrawContext ctx(m_renderer->paths(), m_renderer->fonts(), m_renderer->sprites(),
                                   proj, m_quality, &m_particlesLeft);
    ctx.SetProjectionId(m_projectionId);
    const size_t n = items.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + kPrefetchObject < n) PrefetchObject(items[i + kPrefetchObject].drawable);
        if (i + kPrefetchData < n) items[i + kPrefetchData].drawable->PrefetchForDraw();
        ctx.SetPose(items[i].pose);
        items[i].drawable->Draw(ctx);
    }
}

// Runs of drawables that may draw off this thread are recorded on the workers, the others here
// (text and sprite caches and the particle budget are this thread's), each run into its own
// recorder; the backend replays the recorders in order, so the frame is the same as drawing
// one by one.
bool RenderSystem::DrawItemsInParallel(const std::vector<Item>& items, const CameraProjection& proj,
                                       render_detail::WorkerPool& workers) {
    m_chunks.clear();
    for (size_t i = 0; i < items.size(); ++i) {
        const bool here = !items[i].drawable->drawsOffThread();
        if (m_chunks.empty() || m_chunks.back().here != here ||
            (!here && m_chunks.back().end - m_chunks.back().begin >= kChunkItems))
            m_chunks.push_back({i, i, here});
        m_chunks.back().end = i + 1;
    }
    const auto recorders = m_renderer->backend().OpenRecorders(static_cast<int>(m_chunks.size()));
    if (recorders.size() != m_chunks.size()) return false;
    if (m_chunkPaths.size() < m_chunks.size()) m_chunkPaths.resize(m_chunks.size());
    for (size_t c = 0; c < m_chunks.size(); ++c)
        if (!m_chunkPaths[c] || &m_chunkPaths[c]->backend() != recorders[c])
            m_chunkPaths[c] = std::make_unique<render_detail::PathBuilder>(*recorders[c]);

    m_awayProjection = proj;
    m_awayProjectionId = m_projectionId;
    // Nothing of this call's frame: the workers may go on after it returns (items are kept).
    auto draw = [this, list = &items](size_t c, int* particles) {
        const std::vector<Item>& sorted = *list;
        render_detail::DrawContext ctx(*m_chunkPaths[c], m_renderer->fonts(), m_renderer->sprites(),
                                       m_awayProjection, m_quality, particles);
        ctx.SetProjectionId(m_awayProjectionId);
        const size_t end = m_chunks[c].end;
        for (size_t i = m_chunks[c].begin; i < end; ++i) {
            if (i + kPrefetchObject < end) PrefetchObject(sorted[i + kPrefetchObject].drawable);
            if (i + kPrefetchData < end) sorted[i + kPrefetchData].drawable->PrefetchForDraw();
            ctx.SetPose(sorted[i].pose);
            sorted[i].drawable->Draw(ctx);
        }
    };
    std::vector<size_t>& away = m_away;
    away.clear();
    for (size_t c = 0; c < m_chunks.size(); ++c)
        if (!m_chunks[c].here) away.push_back(c);
    m_awayFailed = nullptr;
    m_awayWorkers = &workers;
    m_awayJob = workers.Start(
        static_cast<int>(away.size()),
        [this, draw](int k) {
            try {
                draw(m_away[static_cast<size_t>(k)], nullptr);
            } catch (...) {
                std::lock_guard lock(m_awayMutex);
                if (!m_awayFailed) m_awayFailed = std::current_exception();
            }
        },
        true);
    try {
        for (size_t c = 0; c < m_chunks.size(); ++c)
            if (m_chunks[c].here) draw(c, &m_particlesLeft);
    } catch (...) {
        FinishRecording();
        throw;
    }
    return true;
}

std::exception_ptr RenderSystem::JoinRecording() {
    if (!m_awayWorkers) return nullptr;
    m_awayWorkers->Wait(m_awayJob);
    m_awayWorkers = nullptr;
    m_awayJob = -1;
    return std::exchange(m_awayFailed, nullptr);
}

void RenderSystem::FinishRecording() {
    if (std::exception_ptr failed = JoinRecording()) std::rethrow_exception(failed);
}

int RenderSystem::DrawWorld(const std::vector<Camera*>& cams) {
    // A reduced render scale draws the world into a smaller target that is then enlarged; the
    // UI stays sharp at full size. Backends that cannot do that draw at full size.
    const int fullW = m_renderer->width(), fullH = m_renderer->height();
    const bool scaled = m_quality.renderScale < 0.99f &&
                        m_renderer->backend().BeginScaledPass(m_quality.renderScale);
    int drawn = 0;
    bool first = true;
    if (cams.empty()) m_renderer->Clear(Color::black());
    for (Camera* cam : cams) {
        drawn += DrawCamera(*cam, first);
        first = false;
    }
    if (scaled) {
        m_renderer->backend().EndScaledPass();
        // Pointer and world conversions go through the cameras at the screen's size.
        for (Camera* cam : cams) cam->SetTargetSize(fullW, fullH);
    }
    return drawn;
}

void RenderSystem::Render() {
    if (!m_renderer) return;
    try {
        if (auto* platform = scene().FindSystem<Platform>())
            m_quality = RenderQuality::From(platform->quality().current());
        m_particlesLeft = m_quality.particleBudget;
        m_renderer->BeginFrame();
        const int drawn = DrawWorld(cameras());
        // The UI is built and recorded here while the workers record the world.
        for (const Overlay& o : m_overlays) {
            m_overlayList.Clear();
            if (o.fill) o.fill(m_overlayList);
            m_renderer->DrawUi(m_overlayList);
        }
        FinishRecording();
        m_renderer->EndFrame();
        m_renderer->NoteDrawnObjects(drawn);
        if (m_autoPresent) m_renderer->Present();
    } catch (const std::exception& e) {
        // A broken drawable must not take the frame loop down.
        JoinRecording();
        Log::Error(fmt::format("Rendering failed this frame: {}", e.what()));
        m_renderer->EndFrame();
    } catch (...) {
        JoinRecording();
        throw;
    }
}

}  // namespace engine
