#pragma once
// A few persistent threads for splitting one job into independent pieces (the software
// rasteriser's bands). A job is either run to the end (Run: the calling thread works too) or
// started and left to the workers (Start) while the caller does something else, then joined
// (Wait: the caller takes the pieces still unclaimed, so it never idles while work is left).
// One job at a time; pieces are claimed in increasing order.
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
    // Calls fn(i) once for every i in [0, pieces), spread over the threads.
    void Run(int pieces, std::function<void(int)> fn);
    // Like Run, but returns at once (after waiting for the job before, if any); without worker
    // threads the job runs here and now. `fn` is kept until the job is joined.
    void Start(int pieces, std::function<void(int)> fn);
    // Joins the started job, if any: returns when every piece is done.
    void Wait();
    // True when no started job has pieces left to run (does not wait).
    bool Idle() const;

    // Threads to use when asked for `requested` (0: from the processor count, at most 8).
    static int ChooseThreads(int requested);

private:
    void WorkerLoop();
    void Work(const std::function<void(int)>* job, int pieces);

    std::vector<std::thread> m_workers;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    std::function<void(int)> m_fn;  // the started job, until joined
    const std::function<void(int)>* m_job = nullptr;
    int m_pieces = 0;
    std::atomic<int> m_next{0};
    std::atomic<int> m_finished{0};
    bool m_started = false;
    int m_busy = 0;
    unsigned m_generation = 0;
    bool m_stop = false;
};

}  // namespace engine::render_detail
