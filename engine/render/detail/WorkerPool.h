#pragma once
// A few persistent threads for splitting one job into independent pieces (the software
// rasteriser's bands). The calling thread works too; Run returns when every piece is done.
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
    void Run(int pieces, const std::function<void(int)>& fn);

    // Threads to use when asked for `requested` (0: from the processor count, at most 8).
    static int ChooseThreads(int requested);

private:
    void WorkerLoop();
    void Work(const std::function<void(int)>* job, int pieces);

    std::vector<std::thread> m_workers;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    const std::function<void(int)>* m_job = nullptr;
    int m_pieces = 0;
    std::atomic<int> m_next{0};
    int m_busy = 0;
    unsigned m_generation = 0;
    bool m_stop = false;
};

}  // namespace engine::render_detail
