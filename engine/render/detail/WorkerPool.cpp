/*
 * Spreads numbered pieces of a job over worker threads and the owning thread. Start fills one of
 * two slots and wakes the workers, which pick a slot under the mutex and then claim piece numbers
 * from its atomic counter without it; Wait claims what is left, then sleeps until no worker is
 * inside the slot. The busy count ties the two sides together: a slot's function and counters may
 * change only while it is zero.
 */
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
    // Workers leave as soon as they see m_stop, even with pieces unclaimed, so the jobs are joined
    // first.
    WaitAll();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    for (auto& t : m_workers) t.join();
}

void WorkerPool::Work(Slot& slot, bool yield) {
    // fetch_add hands each index to one thread. The counter runs past pieces as threads find
    // nothing left, which is harmless because Start resets it.
    for (int i = slot.next.fetch_add(1); i < slot.pieces; i = slot.next.fetch_add(1)) {
        // Cleared on claiming the last piece, before running it, so that other workers don't pick
        // a slot with nothing to claim.
        if (i + 1 >= slot.pieces) slot.pending.store(false);
        slot.fn(i);
        slot.finished.fetch_add(1, std::memory_order_release);
        // A worker that leaves early keeps pending set, so the slot can be picked again later.
        if (yield && !slot.urgent) {
            bool urgentWaiting = false;
            for (const Slot& s : m_slots) urgentWaiting |= s.urgent && s.pending.load();
            if (urgentWaiting) return;
        }
    }
    slot.pending.store(false);
}

// Urgent slots come first, then the one started earlier. The caller must hold m_mutex.
WorkerPool::Slot* WorkerPool::PickLocked() {
    Slot* best = nullptr;
    for (Slot& s : m_slots) {
        if (!s.active || !s.pending.load()) continue;
        const bool urgent = s.urgent.load(), bestUrgent = best && best->urgent.load();
        if (!best || (urgent && !bestUrgent) || (urgent == bestUrgent && s.started < best->started))
            best = &s;
    }
    return best;
}

void WorkerPool::WorkerLoop() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        Slot* slot = nullptr;
        m_wake.wait(lock, [&] { return m_stop || (slot = PickLocked()) != nullptr; });
        if (m_stop) return;
        // Counted as busy before leaving the lock: the slot is not reused (and its piece
        // counter reset) while this thread may still claim pieces of it.
        ++slot->busy;
        lock.unlock();
        Work(*slot, true);
        lock.lock();
        // Only a slot's last worker out is waited for.
        if (--slot->busy == 0) m_done.notify_all();
    }
}

// The returned handle is a slot index, so once the job has been joined the same number may stand
// for a later job.
WorkerPool::Job WorkerPool::Start(int pieces, std::function<void(int)> fn, bool urgent) {
    if (pieces <= 0) return -1;
    if (m_workers.empty()) {
        for (int i = 0; i < pieces; ++i) fn(i);
        return -1;
    }
    int free = -1, oldest = 0;
    for (int i = 0; i < kSlots; ++i) {
        if (!m_slots[i].active) free = i;
        if (m_slots[i].started < m_slots[oldest].started) oldest = i;
    }
    if (free < 0) {
        Wait(oldest);
        free = oldest;
    }
    Slot& s = m_slots[free];
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [&] { return s.busy == 0; });
        s.fn = std::move(fn);
        s.pieces = pieces;
        s.next.store(0);
        s.finished.store(0);
        s.urgent.store(urgent);
        s.started = ++m_starts;
        s.active = true;
        s.pending.store(true);
    }
    m_wake.notify_all();
    return free;
}

void WorkerPool::Wait(Job job) {
    // Handles of -1, from jobs run inline or empty, and jobs already joined return at once.
    if (job < 0 || job >= kSlots || !m_slots[job].active) return;
    Slot& s = m_slots[job];
    Work(s, false);
    std::unique_lock<std::mutex> lock(m_mutex);
    // Every piece is claimed once Work returns; wait for the ones still running.
    m_done.wait(lock, [&] { return s.busy == 0; });
    s.active = false;
    s.fn = nullptr;
}

void WorkerPool::WaitAll() {
    // Each pass joins one job, so kSlots passes empty the pool; with nothing active, oldest stays
    // -1 and Wait ignores it.
    for (int pass = 0; pass < kSlots; ++pass) {
        int oldest = -1;
        for (int i = 0; i < kSlots; ++i)
            if (m_slots[i].active && (oldest < 0 || m_slots[i].started < m_slots[oldest].started))
                oldest = i;
        Wait(oldest);
    }
}

bool WorkerPool::Idle(Job job) const {
    if (job < 0 || job >= kSlots) return true;
    const Slot& s = m_slots[job];
    // The acquire pairs with the release in Work, so what the pieces wrote is visible once this
    // returns true. The slot stays taken until Wait.
    return !s.active || s.finished.load(std::memory_order_acquire) >= s.pieces;
}

void WorkerPool::Run(int pieces, std::function<void(int)> fn) {
    if (pieces == 1 || m_workers.empty()) {
        for (int i = 0; i < pieces; ++i) fn(i);
        return;
    }
    Wait(Start(pieces, std::move(fn), true));
}

}  // namespace engine::render_detail
