#pragma once
// A timer advanced by the framework's fixed step (FabricTimers), not by the frame: it ticks when
// its elapsed time passes the next multiple of the tick interval (at most once per advance) and
// stops, raising `stopped`, when the duration is reached or Stop() is called.
#include <vector>

#include "engine/core/Event.h"

namespace Tavory::Events {

class FadeTimer {
public:
    explicit FadeTimer(float tickInterval) : m_tickInterval(tickInterval) {}

    engine::Event<> tick;
    engine::Event<> stopped;

    // Restarts from 0 for `duration` seconds.
    void Start(float duration);
    void Stop();
    void Advance(float seconds);

    bool running() const { return m_running; }
    float elapsed() const { return m_elapsed; }
    float duration() const { return m_duration; }

private:
    float m_tickInterval;
    float m_duration = 0;
    float m_elapsed = 0;
    float m_nextTick = 0;
    bool m_running = false;
};

// The timers the fixed step advances; timers register themselves and must unregister before
// they die.
class FabricTimers {
public:
    void Register(FadeTimer* timer);
    void Unregister(FadeTimer* timer);
    void Advance(float seconds);
    size_t count() const { return m_timers.size(); }

private:
    std::vector<FadeTimer*> m_timers;
};

}  // namespace Tavory::Events
