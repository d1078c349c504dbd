#pragma once
// Our rasteriser on an SDL_Surface framebuffer. Draws are recorded during the frame and
// rasterised when the frame ends, in horizontal bands spread over a few threads; each band
// replays every draw in order, so the picture is the same for any thread count. With several
// threads the ended frame is rasterised while the caller goes on to the next one (updating the
// scene, recording the next draws), and stretches of a frame may be recorded on the workers
// (OpenRecorders); reading pixels, presenting and the next frame's end wait for the
// rasterisation. Presents to a window through its window surface when it has one.
#include <atomic>
#include <memory>
#include <vector>

#include "engine/render/detail/DrawRecorder.h"
#include "engine/render/detail/RenderBackend.h"

struct SDL_Surface;
struct SDL_Window;

namespace engine::render_detail {

class WorkerPool;

class SoftwareBackend final : public RenderBackend {
public:
    // An offscreen target of the given size; null when the surface cannot be made. `threads`:
    // 0 picks from the processor count, 1 draws on the calling thread only.
    static std::unique_ptr<SoftwareBackend> CreateOffscreen(int width, int height, int threads = 0);
    // Draws into a framebuffer the size of the window and copies it to the window surface on
    // Present. The window is not owned.
    static std::unique_ptr<SoftwareBackend> CreateForWindow(SDL_Window* window, int threads = 0);
    ~SoftwareBackend() override;

    int width() const override;
    int height() const override;
    bool perPixelCoverage() const override { return true; }
    void BeginFrame() override;
    void Clear(Color color) override { m_main.Clear(color); }
    void SetClip(const IntRect* clip) override { m_main.SetClip(clip); }
    void Triangles(const RVertex* vertices, size_t count, const ImagePtr& texture) override {
        m_main.Triangles(vertices, count, texture);
    }
    void Disc(float cx, float cy, float radius, Rgba8 color) override {
        m_main.Disc(cx, cy, radius, color);
    }
    void Ellipse(float cx, float cy, float ux, float uy, float vx, float vy, Rgba8 color) override {
        m_main.Ellipse(cx, cy, ux, uy, vx, vy, color);
    }
    void Fringe(const RVertex* inner, const RVertex* outer, size_t n, bool closed) override {
        m_main.Fringe(inner, outer, n, closed);
    }
    void Band(const RVertex* outer, const RVertex* inner, size_t n, bool closed) override {
        m_main.Band(outer, inner, n, closed);
    }
    void ConvexFill(const RVertex* points, size_t count) override {
        m_main.ConvexFill(points, count);
    }
    void ConvexFillRows(const RVertex* points, size_t count, int y0, int y1) override {
        m_main.ConvexFillRows(points, count, y0, y1);
    }
    void FringedConvexFill(const RVertex* inner, const RVertex* outer, size_t n) override {
        m_main.FringedConvexFill(inner, outer, n);
    }
    void FringedConvexFillRows(const RVertex* inner, const RVertex* outer, size_t n, int y0,
                               int y1) override {
        m_main.FringedConvexFillRows(inner, outer, n, y0, y1);
    }
    bool BeginScaledPass(float scale) override;
    void EndScaledPass() override;
    void EndFrame() override;
    void Present() override;
    void Finish() override;
    bool ReadPixels(std::vector<uint8_t>& rgba) override;
    BackendStats stats() const override;
    int threads() const override;
    WorkerPool* recordingWorkers() override;
    std::span<RenderBackend* const> OpenRecorders(int count) override;

private:
    SoftwareBackend(SDL_Surface* surface, SDL_Window* window, int threads);
    bool Resize(int width, int height);

    struct Target {
        uint32_t* pixels = nullptr;
        int width = 0, height = 0, pitch = 0;  // pitch in pixels
    };
    // Recordings drawn into one target; a batch's passes run one after the other.
    struct Pass {
        Target target;
        size_t first = 0, end = 0;  // recordings
        int bands = 1;
        int firstPiece = 0;
        // The pass enlarges the one before (its only read of it): each band waits for the
        // source bands it blends, not the whole pass.
        bool enlarges = false;
    };
    // One frame's recordings, in drawing order.
    struct Batch {
        std::vector<std::unique_ptr<DrawRecording>> recordings;
        std::vector<Pass> passes;
        std::unique_ptr<std::atomic<int>[]> bandsDone;  // per pass
        size_t bandsDoneSize = 0;
        std::unique_ptr<std::atomic<int>[]> pieceDone;  // per piece, 1 once drawn
        size_t pieceDoneSize = 0;
    };
    // Waits for the bands of pass `p - 1` that band `band` of pass `p` enlarges.
    void AwaitSourceBands(size_t p, int band);

    Target CurrentTarget() const;
    // Later draws go into a new recording of the batch being recorded.
    DrawRecording* NewRecording();
    // Later draws go into the current surface, as a new pass.
    void Retarget();
    // Hands the recorded draws to the workers (after the previous batch is done).
    void Submit();
    // Waits for the submitted batch, then shows it if a present is pending.
    void Wait();
    void RunPiece(int piece);
    void Replay(const Pass& pass, int band);
    void Blit();

    SDL_Surface* m_surface = nullptr;
    // The reduced-scale target; while a scaled pass runs it and m_surface are swapped.
    SDL_Surface* m_scaled = nullptr;
    bool m_inScaledPass = false;
    bool m_presentPending = false;
    SDL_Window* m_window = nullptr;
    std::unique_ptr<WorkerPool> m_pool;
    int m_rasterJob = -1;
    Batch m_record;  // being recorded
    Batch m_flight;  // being rasterised
    std::vector<std::unique_ptr<DrawRecording>> m_spare;
    DrawRecorder m_main;  // this thread's draws
    std::vector<std::unique_ptr<DrawRecorder>> m_recorders;
    std::vector<RenderBackend*> m_opened;
};

}  // namespace engine::render_detail
