/*
 * Runs timers on steps handed down by FabricTimers. A running timer adds the step to its elapsed
 * time, then stops, ticks or just waits. The step that reaches the duration raises stopped and no
 * tick.
 */
#include "game/framework/FadeTimer.h"

#include <algorithm>
#include <cmath>

namespace Tavory::Events {

void FadeTimer::Start(float duration) {
    m_duration = duration;
    m_elapsed = 0;
    m_nextTick = m_tickInterval;
    m_running = true;
    if (duration <= 0) Stop();
}

void FadeTimer::Stop() {
    if (!m_running) return;
    // Cleared before the event, so a handler may call Start again and the timer keeps running.
    m_running = false;
    stopped.Invoke();
}

void FadeTimer::Advance(float seconds) {
    if (!m_running) return;
    m_elapsed += seconds;
    if (m_elapsed >= m_duration) {
        Stop();
        return;
    }
    if (m_tickInterval > 0 && m_elapsed >= m_nextTick) {
        // With an interval of 0.25, a jump to 0.8 gives floor(3.2) + 1 = 4, so the next tick is
        // due at 1.0.
        m_nextTick = (std::floor(m_elapsed / m_tickInterval) + 1.0f) * m_tickInterval;
        tick.Invoke();
    }
}

void FabricTimers::Register(FadeTimer* timer) {
    if (std::find(m_timers.begin(), m_timers.end(), timer) == m_timers.end())
        m_timers.push_back(timer);
}

void FabricTimers::Unregister(FadeTimer* timer) {
    std::erase(m_timers, timer);
}

void FabricTimers::Advance(float seconds) {
    // A copy: a stop handler may unregister timers.
    auto timers = m_timers;
    // Checked against the live list before use, since an unregistered timer may already be gone.
    for (FadeTimer* t : timers)
        if (std::find(m_timers.begin(), m_timers.end(), t) != m_timers.end()) t->Advance(seconds);
}

}  // namespace Tavory::Events
