/*
 * Drives coroutine sequences: Start takes over a coroutine and runs it to its first wait or its
 * end, and Tick resumes it once Ready finds the wait over. Each wait writes its kind and target
 * into the entry its promise points to, which is what Tick polls. Awaiting a child moves the
 * entry's leaf down to it, and the child's end moves it back. Stopping, losing the owner and
 * ending normally all lead to Finish, which destroys the coroutine; Prune later drops the entry.
 */
#include "engine/core/Sequence.h"

#include <fmt/format.h>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SequenceRunner.h"
#include "engine/core/Time.h"

namespace engine {

// A child hands control straight back to its parent, where ChildAwaiter rethrows a stored
// exception. A root only marks the entry finished, and the no-op handle returns control to Resume.
std::coroutine_handle<> Sequence::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    if (p.parent) {
        if (p.entry) p.entry->leaf = p.parent;
        return p.parent;
    }
    if (p.entry) p.entry->finished = true;
    return std::noop_coroutine();
}

// The child shares its parent's entry, so its waits land where Tick looks, and as leaf it is what
// the next Resume enters.
std::coroutine_handle<> Sequence::ChildAwaiter::await_suspend(Handle parent) noexcept {
    auto& cp = child.promise();
    cp.parent = parent;
    cp.entry = parent.promise().entry;
    if (cp.entry) cp.entry->leaf = child;
    return child;
}

void Wait::await_suspend(Sequence::Handle h) const {
    auto* e = h.promise().entry;
    e->kind = detail::WaitKind::Scaled;
    // Counts from the cursor, not the current time: after a wait due at 1.05 that resumed at 1.06,
    // Wait(0.05) targets 1.10, not 1.11.
    e->target = e->cursorScaled + static_cast<double>(seconds);
}

void WaitRealtime::await_suspend(Sequence::Handle h) const {
    auto* e = h.promise().entry;
    e->kind = detail::WaitKind::Realtime;
    e->target = e->cursorReal + static_cast<double>(seconds);
}

void WaitUntil::await_suspend(Sequence::Handle h) {
    auto* e = h.promise().entry;
    e->kind = detail::WaitKind::Until;
    e->predicate = std::move(predicate);
}

void NextFrame::await_suspend(Sequence::Handle h) const {
    auto* e = h.promise().entry;
    e->kind = detail::WaitKind::NextFrame;
    // Ready asks for a greater count, so a Tick later in this same frame does not resume the
    // sequence.
    e->frame = e->time->frameCount();
}

void WaitFor::await_suspend(Sequence::Handle h) const {
    auto* e = h.promise().entry;
    e->kind = detail::WaitKind::Other;
    e->other = other.id;
}

SequenceRunner::~SequenceRunner() {
    // Destroying a root also frees its suspended children, since each parent frame holds the
    // ChildAwaiter owning the child.
    for (auto& e : m_entries)
        if (e->root) e->root.destroy();
}

SequenceHandle SequenceRunner::Start(Component& owner, Sequence sequence) {
    auto handle = sequence.Release();
    if (!handle) return {};
    if (!owner.isActiveAndEnabled()) {
        Log::Warning(
            fmt::format("Sequence not started: \"{}\" is inactive or disabled", owner.name()));
        handle.destroy();
        return {};
    }
    // Allocated separately so that the promise's pointer and the reference used across Resume stay
    // valid when m_entries grows.
    auto entry = std::make_unique<detail::SequenceEntry>();
    entry->id = ++m_nextId;
    entry->owner = &owner;
    entry->ownerRef = &owner;
    entry->root = handle;
    entry->leaf = handle;
    entry->time = &m_time;
    handle.promise().entry = entry.get();
    detail::SequenceEntry& e = *entry;
    m_entries.push_back(std::move(entry));
    SequenceHandle result{e.id};
    e.cursorScaled = m_time.timeAsDouble();
    e.cursorReal = m_time.realtimeAsDouble();
    Resume(e);
    return result;
}

void SequenceRunner::Resume(detail::SequenceEntry& e) {
    e.kind = detail::WaitKind::None;
    e.predicate = nullptr;
    // While this is set, a Stop from inside the sequence only leaves a request, because a
    // coroutine must not be destroyed while it executes.
    e.running = true;
    ++m_depth;
    e.leaf.resume();
    --m_depth;
    e.running = false;
    if (e.finished || e.stopRequested) Finish(e);
}

void SequenceRunner::Finish(detail::SequenceEntry& e) {
    if (!e.root) return;
    // Emptying root first turns a repeated Finish into a no-op.
    auto root = std::exchange(e.root, {});
    e.finished = true;
    if (root.done() && root.promise().exception) {
        try {
            std::rethrow_exception(root.promise().exception);
        } catch (const std::exception& ex) {
            Log::Error(fmt::format("Sequence of \"{}\" ended by an exception: {}",
                                   e.ownerRef ? e.owner->name() : std::string("?"), ex.what()));
        } catch (...) {
            Log::Error("Sequence ended by an unknown exception");
        }
    }
    root.destroy();
}

void SequenceRunner::Stop(SequenceHandle handle) {
    for (auto& e : m_entries) {
        if (e->id != handle.id || e->finished) continue;
        e->stopRequested = true;
        if (!e->running) Finish(*e);
    }
}

void SequenceRunner::StopAll(const Component& owner) {
    for (auto& e : m_entries) {
        if (e->owner != &owner || e->finished) continue;
        e->stopRequested = true;
        if (!e->running) Finish(*e);
    }
}

bool SequenceRunner::IsRunning(SequenceHandle handle) const {
    for (auto& e : m_entries)
        if (e->id == handle.id) return !e->finished;
    return false;
}

size_t SequenceRunner::runningCount() const {
    size_t n = 0;
    for (auto& e : m_entries)
        if (!e->finished) ++n;
    return n;
}

bool SequenceRunner::Ready(detail::SequenceEntry& e) const {
    switch (e.kind) {
        case detail::WaitKind::Scaled:
            return m_time.timeAsDouble() >= e.target;
        case detail::WaitKind::Realtime:
            return m_time.realtimeAsDouble() >= e.target;
        case detail::WaitKind::Until:
            return !e.predicate || e.predicate();
        case detail::WaitKind::NextFrame:
            return m_time.frameCount() > e.frame;
        case detail::WaitKind::Other:
            // An id that is 0, finished or already pruned counts as not running, so the wait ends.
            return !IsRunning(SequenceHandle{e.other});
        case detail::WaitKind::None:
            return true;
    }
    return true;
}

namespace {
constexpr int kMaxChainedWaits = 4096;
}

void SequenceRunner::Tick() {
    const size_t count = m_entries.size();  // sequences started during this tick wait a frame
    for (size_t i = 0; i < count; ++i) {
        detail::SequenceEntry& e = *m_entries[i];
        if (e.finished) continue;
        if (!e.ownerRef || !e.owner->isActiveAndEnabled()) {
            Finish(e);
            continue;
        }
        if (!Ready(e)) continue;
        const double now = m_time.timeAsDouble(), nowReal = m_time.realtimeAsDouble();
        // A wait that ended earlier in this frame hands the rest of the frame to the next
        // one: waits chain on each other's end times, and several short waits may end in one
        // long frame. Zero waits never chain, so a loop of them still yields every frame.
        for (int chained = 0; chained < kMaxChainedWaits; ++chained) {
            const bool scaled = e.kind == detail::WaitKind::Scaled;
            const bool real = e.kind == detail::WaitKind::Realtime;
            // The clock just waited on continues from its target, the other from now. With now at
            // 1.10 and a target of 1.03, Wait(0.05) is due at 1.08 and resumes in this Tick;
            // another is due at 1.13 and waits.
            e.cursorScaled = scaled ? e.target : now;
            e.cursorReal = real ? e.target : nowReal;
            const double from = scaled ? e.cursorScaled : e.cursorReal;
            Resume(e);
            if (e.finished || !e.root) break;
            const bool dueScaled = e.kind == detail::WaitKind::Scaled && e.target <= now;
            const bool dueReal = e.kind == detail::WaitKind::Realtime && e.target <= nowReal;
            const bool sameClock = (dueScaled && scaled) || (dueReal && real);
            if (!(dueScaled || dueReal) || (sameClock && e.target <= from)) break;
            // The resumed code may have disabled or destroyed its owner; the next Tick then
            // finishes the entry.
            if (!e.ownerRef || !e.owner->isActiveAndEnabled()) break;
        }
    }
    Prune();
}

void SequenceRunner::Prune() {
    // Entries must outlive any Resume still on the call stack.
    if (m_depth > 0) return;
    std::erase_if(m_entries, [](const auto& e) { return e->finished && !e->root; });
}

}  // namespace engine
