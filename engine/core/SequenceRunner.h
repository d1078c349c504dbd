/*
 * Keeps one heap-allocated entry per started sequence, holding its coroutine, its current wait and
 * its owner. Start adds entries, the waits fill them in, and Tick resumes or removes them.
 */
#pragma once
// Runs the sequences of one scene. Components reach it through StartSequence and friends.
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace engine {

class Component;
class Time;

namespace detail {
struct SequenceEntry {
    uint64_t id = 0;
    Component* owner = nullptr;
    // Tested before owner is dereferenced, as the component may be gone by then.
    Ref<Component> ownerRef;
    Sequence::Handle root;
    // Innermost coroutine of the await chain, the one to resume; equals root while no child is
    // being awaited.
    Sequence::Handle leaf;
    WaitKind kind = WaitKind::None;
    double target = 0;
    int frame = 0;
    uint64_t other = 0;
    std::function<bool()> predicate;
    // Times from which the next wait on each clock is measured; they may lie before the current
    // frame time.
    double cursorScaled = 0;
    double cursorReal = 0;
    bool finished = false;
    bool stopRequested = false;
    bool running = false;
    const Time* time = nullptr;
};
}  // namespace detail

class SequenceRunner {
public:
    explicit SequenceRunner(const Time& time) : m_time(time) {}
    ~SequenceRunner();
    SequenceRunner(const SequenceRunner&) = delete;
    SequenceRunner& operator=(const SequenceRunner&) = delete;

    SequenceHandle Start(Component& owner, Sequence sequence);
    void Stop(SequenceHandle handle);
    void StopAll(const Component& owner);
    bool IsRunning(SequenceHandle handle) const;
    size_t runningCount() const;

    // Once per frame, after Update: resumes every sequence whose wait is over.
    void Tick();

private:
    bool Ready(detail::SequenceEntry& e) const;
    void Resume(detail::SequenceEntry& e);
    void Finish(detail::SequenceEntry& e);
    void Prune();

    const Time& m_time;
    std::vector<std::unique_ptr<detail::SequenceEntry>> m_entries;
    uint64_t m_nextId = 0;
    // Number of nested Resume calls; entries are erased only at 0.
    int m_depth = 0;
};

}  // namespace engine
