#pragma once
// Our rasteriser on an SDL_Surface framebuffer. Draws are recorded during the frame and
// rasterised when the frame ends, in horizontal bands spread over a few threads; each band
// replays every draw in order, so the picture is the same for any thread count. With several
// threads the ended frame is rasterised while the caller goes on to the next one (updating the
// scene, recording the next draws into a second list); reading pixels, presenting and the next
// frame's end wait for it. Presents to a window through its window surface when it has one.
#include <atomic>
#include <memory>
#include <vector>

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
    void Clear(Color color) override;
    void SetClip(const IntRect* clip) override;
    void Triangles(const RVertex* vertices, size_t count, const ImagePtr& texture) override;
    void Disc(float cx, float cy, float radius, Rgba8 color) override;
    void ConvexFill(const RVertex* points, size_t count) override;
    bool BeginScaledPass(float scale) override;
    void EndScaledPass() override;
    void EndFrame() override;
    void Present() override;
    void Finish() override;
    bool ReadPixels(std::vector<uint8_t>& rgba) override;
    BackendStats stats() const override { return m_stats; }
    int threads() const override;

private:
    SoftwareBackend(SDL_Surface* surface, SDL_Window* window, int threads);
    bool Resize(int width, int height);

    struct Command {
        enum class Kind { Fill, Triangles, Disc, Convex, Upscale } kind;
        IntRect clip;
        int y0, y1;                   // rows touched, for skipping bands
        size_t first = 0, count = 0;  // vertices; for Upscale, `first` is the source pass
        const Image* texture = nullptr;
        float cx = 0, cy = 0, radius = 0;
        Rgba8 color;
        uint32_t fill = 0;
    };
    struct Target {
        uint32_t* pixels = nullptr;
        int width = 0, height = 0, pitch = 0;  // pitch in pixels
    };
    // Commands drawn into one target; a batch's passes run one after the other.
    struct Pass {
        Target target;
        size_t first = 0, end = 0;  // commands
        int bands = 1;
        int firstPiece = 0;
    };
    // One frame's recorded draws, with what they need kept alive until they are rasterised.
    struct Batch {
        std::vector<Command> commands;
        std::vector<RVertex> vertices;
        std::vector<ImagePtr> keepAlive;
        std::vector<Pass> passes;
        std::unique_ptr<std::atomic<int>[]> bandsDone;  // per pass
        size_t bandsDoneSize = 0;
        void Clear();
    };

    Command* Queue(Command::Kind kind, const RVertex* vertices, size_t count);
    Target CurrentTarget() const;
    // Later commands draw into the current surface; `always` opens a new pass even when the
    // open one is empty (an upscale refers to it).
    void Retarget(bool always = false);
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
    Batch m_record;  // being recorded
    Batch m_flight;  // being rasterised
    IntRect m_clip;
    BackendStats m_stats;
};

}  // namespace engine::render_detail
