#pragma once
// A few persistent threads for splitting jobs into independent pieces (the software
// rasteriser's bands, the recording of a frame's draws). A job is either run to the end (Run:
// the calling thread works too) or started and left to the workers (Start) while the caller does
// something else, then joined (Wait: the caller takes the pieces still unclaimed, so it never
// idles while work is left). Two jobs may be under way at once, say a frame's rasterisation and
// the next frame's recording; workers take pieces of the urgent one first. A job's pieces are
// claimed in increasing order. Start, Wait and Run belong to one owning thread.
#include <array>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine::render_detail {

class WorkerPool {
public:
    // `threads` counts the caller; 1 runs everything inline.
    explicit WorkerPool(int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int threads() const { return static_cast<int>(m_workers.size()) + 1; }

    using Job = int;
    // Calls fn(i) once for every i in [0, pieces), spread over the threads, and returns at once;
    // without worker threads the job runs here and now. With both slots taken, the older job is
    // joined first. An urgent job's pieces are taken before the other's.
    Job Start(int pieces, std::function<void(int)> fn, bool urgent = false);
    // Returns when every piece of `job` is done.
    void Wait(Job job);
    // Joins every job under way.
    void WaitAll();
    // True when `job` has no piece left to run (does not wait).
    bool Idle(Job job) const;
    // Start and Wait.
    void Run(int pieces, std::function<void(int)> fn);

    // Threads to use when asked for `requested` (0: from the processor count, at most 8).
    static int ChooseThreads(int requested);

private:
    struct Slot {
        std::function<void(int)> fn;
        int pieces = 0;
        std::atomic<int> next{0};
        std::atomic<int> finished{0};
        std::atomic<bool> pending{false};  // pieces left to claim
        bool active = false;
        std::atomic<bool> urgent{false};
        int busy = 0;  // workers inside Work
        unsigned started = 0;
    };
    static constexpr int kSlots = 2;

    void WorkerLoop();
    // Claims and runs pieces of `slot`; a worker (`yield`) stops early for an urgent job.
    void Work(Slot& slot, bool yield);
    Slot* PickLocked();

    std::vector<std::thread> m_workers;
    std::array<Slot, kSlots> m_slots;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    unsigned m_starts = 0;
    bool m_stop = false;
};

}  // namespace engine::render_detail
