#include "engine/render/detail/WorkerPool.h"

#include <algorithm>

namespace engine::render_detail {

int WorkerPool::ChooseThreads(int requested) {
    if (requested > 0) return std::min(requested, 64);
    unsigned hw = std::thread::hardware_concurrency();
    return std::clamp(static_cast<int>(hw == 0 ? 1 : hw), 1, 8);
}

WorkerPool::WorkerPool(int threads) {
    for (int i = 1; i < threads; ++i) m_workers.emplace_back([this] { WorkerLoop(); });
}

WorkerPool::~WorkerPool() {
    Wait();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    for (auto& t : m_workers) t.join();
}

void WorkerPool::Work(const std::function<void(int)>* job, int pieces) {
    if (!job) return;
    for (int i = m_next.fetch_add(1); i < pieces; i = m_next.fetch_add(1)) {
        (*job)(i);
        m_finished.fetch_add(1, std::memory_order_release);
    }
}

void WorkerPool::WorkerLoop() {
    unsigned seen = 0;
    for (;;) {
        const std::function<void(int)>* job;
        int pieces;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stop || m_generation != seen; });
            if (m_stop) return;
            seen = m_generation;
            // Taking the job and counting as busy in one step: no new job starts (and resets
            // the piece counter) while this thread may still claim pieces of the old one.
            job = m_job;
            pieces = m_pieces;
            ++m_busy;
        }
        Work(job, pieces);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            --m_busy;
        }
        m_done.notify_all();
    }
}

void WorkerPool::Start(int pieces, std::function<void(int)> fn) {
    Wait();
    if (pieces <= 0) return;
    if (m_workers.empty()) {
        for (int i = 0; i < pieces; ++i) fn(i);
        return;
    }
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [&] { return m_busy == 0; });
        m_fn = std::move(fn);
        m_job = &m_fn;
        m_pieces = pieces;
        m_next.store(0);
        m_finished.store(0);
        m_started = true;
        ++m_generation;
    }
    m_wake.notify_all();
}

void WorkerPool::Wait() {
    if (!m_started) return;
    Work(m_job, m_pieces);
    std::unique_lock<std::mutex> lock(m_mutex);
    // Every piece is claimed once Work returns; wait for the ones still running.
    m_done.wait(lock, [&] { return m_busy == 0; });
    m_job = nullptr;
    m_fn = nullptr;
    m_started = false;
}

bool WorkerPool::Idle() const {
    return !m_started || m_finished.load(std::memory_order_acquire) >= m_pieces;
}

void WorkerPool::Run(int pieces, std::function<void(int)> fn) {
    if (pieces == 1 || m_workers.empty()) {
        Wait();
        for (int i = 0; i < pieces; ++i) fn(i);
        return;
    }
    Start(pieces, std::move(fn));
    Wait();
}

}  // namespace engine::render_detail
