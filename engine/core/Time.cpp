/*
 * Validates timing settings and advances the clocks at the start of a frame. Setters ignore
 * unusable values and keep the current setting, while BeginFrame treats a bad delta as zero.
 */
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

void Time::SetTimeScale(float scale) {
    // Zero is accepted and freezes scaled time while real time runs on.
    if (!std::isfinite(scale) || scale < 0.0f) {
        Log::Warning("Time scale must be a finite value >= 0; keeping the current one");
        return;
    }
    m_timeScale = scale;
}

void Time::SetFixedDeltaTime(float seconds) {
    // A zero step would spin the fixed loop forever; keep a small floor.
    if (!std::isfinite(seconds) || seconds <= 0.0f) {
        Log::Warning("Fixed step must be a positive finite value; keeping the current one");
        return;
    }
    m_fixedDeltaTime = std::max(seconds, 1e-5f);
}

void Time::SetMaximumDeltaTime(float seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.0f) return;
    m_maximumDeltaTime = seconds;
}

void Time::SetMaximumParticleDeltaTime(float seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.0f) return;
    m_maximumParticleDeltaTime = seconds;
}

void Time::BeginFrame(float unscaledDelta) {
    if (!std::isfinite(unscaledDelta) || unscaledDelta < 0.0f) unscaledDelta = 0.0f;
    ++m_frameCount;
    m_unscaledDeltaTime = unscaledDelta;
    m_unscaledTime += unscaledDelta;
    m_realtime += unscaledDelta;
    // The clamp comes before the scale: a 0.5 s frame with a maximum of 0.25 and scale 2 gives
    // 0.5, while m_realtime still gains the full 0.5.
    m_deltaTime = std::min(unscaledDelta, m_maximumDeltaTime) * m_timeScale;
    m_time += m_deltaTime;
    m_fixedAccumulator += m_deltaTime;
}

}  // namespace engine
