#pragma once
// The scene's rendering module (scene.GetSystem<RenderSystem>()): keeps the enabled cameras
// and drawables, and after LateUpdate draws the world through each camera, then the UI layers,
// then presents. Without an attached renderer (headless runs) it draws nothing but still
// answers camera queries.
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/SceneSystem.h"
#include "engine/render/CameraProjection.h"
#include "engine/render/RenderQuality.h"
#include "engine/render/SpriteCanvas.h"
#include "engine/ui/DrawList.h"

namespace engine {

class Camera;
class Drawable;
class Renderer;

namespace render_detail {
class PathBuilder;
class WorkerPool;
}  // namespace render_detail

class RenderSystem final : public SceneSystem {
public:
    explicit RenderSystem(Scene& scene);
    ~RenderSystem() override;

    // Not owned; must outlive its attachment. Null detaches.
    void Attach(Renderer* renderer);
    Renderer* renderer() const { return m_renderer; }
    // For runs that will never draw (the simulator, benchmarks): render-only bookkeeping such as
    // trails following their objects is skipped.
    void SetSimulationOnly(bool on) { m_simulationOnly = on; }
    bool simulationOnly() const { return m_simulationOnly; }
    // Target size cameras use while no renderer is attached.
    void SetScreenSize(int width, int height);

    Camera* mainCamera() const;
    // Enabled cameras in drawing order (depth, then enable order).
    std::vector<Camera*> cameras() const;
    size_t drawableCount() const { return m_drawables.size(); }

    // A UI layer painted after the world each frame, lowest order first. `fill` gets an empty
    // list to fill. Returns an id for RemoveOverlay.
    using OverlayFill = std::function<void(ui::DrawList&)>;
    int AddOverlay(int order, OverlayFill fill);
    void RemoveOverlay(int id);

    // A procedural sprite the scene's content draws itself (skin icons...): kept here so it
    // reaches whichever renderer is attached, now or later.
    void RegisterSprite(const std::string& name, SpritePainter painter);
    bool HasRegisteredSprite(const std::string& name) const { return m_sprites.count(name) != 0; }

    // The switches of the quality preset in force (the scene's platform quality settings when it
    // has them, else everything on), taken at the start of each frame.
    const RenderQuality& quality() const { return m_quality; }

    // Present after drawing (on by default; screenshot runs may turn it off).
    void SetAutoPresent(bool on) { m_autoPresent = on; }

    // Draws one frame now. Called by the frame loop after LateUpdate.
    void Render();
    void OnRender() override { Render(); }
    // Last of the modules, so the UI's draw list of this frame is ready.
    int executionOrder() const override { return 100; }
    void OnComponentDestroyed(Component& component) override;

    // Registration, from Camera and Drawable enable and disable.
    void AddCamera(Camera* camera);
    void RemoveCamera(Camera* camera);
    void AddDrawable(Drawable* drawable);
    void RemoveDrawable(Drawable* drawable);

private:
    struct Entry {
        Drawable* drawable;
        uint64_t sequence;
    };
    struct CameraEntry {
        Camera* camera;
        uint64_t sequence;
    };
    struct Overlay {
        int id;
        int order;
        OverlayFill fill;
    };
    struct Item;
    struct SortKey;
    // A run of sorted items recorded together, on a worker or (`here`) on this thread.
    struct Chunk {
        size_t begin, end;
        bool here;
    };
    int DrawCamera(Camera& camera, bool clear);
    // The id of `camera`'s projection this frame: a new one whenever it changes.
    uint64_t ProjectionId(const Camera& camera, const CameraProjection& projection);
    void DrawItems(const std::vector<Item>& items, const CameraProjection& proj);
    // False when the backend cannot record on several threads; nothing is drawn then. The
    // workers may still be recording when it returns: FinishRecording joins them.
    bool DrawItemsInParallel(const std::vector<Item>& items, const CameraProjection& proj,
                             render_detail::WorkerPool& workers);
    void FinishRecording();
    // The same without rethrowing what failed there (returned instead).
    std::exception_ptr JoinRecording();
    int DrawWorld(const std::vector<Camera*>& cams);

    Renderer* m_renderer = nullptr;
    bool m_simulationOnly = false;
    std::vector<Entry> m_drawables;
    // Position in m_drawables, keyed by the component so that a destroyed component is looked
    // up without a cast (a scene teardown destroys thousands, nearly none of them drawables).
    std::unordered_map<const Component*, size_t> m_drawableIndex;
    std::vector<CameraEntry> m_cameras;
    struct Projected {
        const Camera* camera;
        CameraProjection projection;
        uint64_t id;
    };
    std::vector<Projected> m_projections;
    uint64_t m_projectionId = 0;  // of the camera being drawn
    std::vector<Overlay> m_overlays;
    ui::DrawList m_overlayList;
    uint64_t m_nextSequence = 1;
    int m_nextOverlayId = 1;
    std::map<std::string, SpritePainter> m_sprites;
    int m_screenW = 1080, m_screenH = 1920;
    bool m_autoPresent = true;
    RenderQuality m_quality;
    int m_particlesLeft = 0;
    std::vector<Item> m_gathered, m_items;  // as found, and sorted
    std::vector<SortKey> m_keys;
    std::vector<Chunk> m_chunks;
    std::vector<size_t> m_away;  // chunks recorded on the workers
    // The workers' recording under way, if any, and what it reads.
    render_detail::WorkerPool* m_awayWorkers = nullptr;
    int m_awayJob = -1;
    CameraProjection m_awayProjection;
    uint64_t m_awayProjectionId = 0;
    std::mutex m_awayMutex;
    std::exception_ptr m_awayFailed;
    // One per chunk, on the backend's recorder of that chunk.
    std::vector<std::unique_ptr<render_detail::PathBuilder>> m_chunkPaths;
};

}  // namespace engine
