/*
 * Turns scene callbacks into calls on AutoQuality: the frame callback becomes a timed sample, and
 * the scene-load and quit events are passed on as they come. Start arms the hooks and the clock,
 * and sampling ends through Stop or when AutoQuality's own running flag goes down.
 */
#include "game/quality/AutoQualityLoop.h"

#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "game/quality/AutoQuality.h"

namespace Tavory::Analysis::Optimization {

AutoQualityLoop::AutoQualityLoop(engine::Scene& scene) : SceneSystem(scene) {}

void AutoQualityLoop::Start(bool loop, bool farclip, double spanSeconds) {
    engine::Scene& s = scene();
    if (farclip)
        m_sceneLoaded =
            engine::ScopedHandler<int>(s.sceneLoaded, [&s](int) { AutoQuality::OnSceneLoaded(s); });
    m_quitting = engine::ScopedHandler<>(s.applicationQuitting,
                                         [] { AutoQuality::OnApplicationQuitting(); });
    m_sampling = loop;
    m_spanSeconds = spanSeconds;
    m_nextSampleAt = s.time().realtimeAsDouble();
}

void AutoQualityLoop::Stop() {
    m_sceneLoaded.Reset();
    m_quitting.Reset();
    m_sampling = false;
}

void AutoQualityLoop::OnAfterUpdate(float /*deltaTime*/, float unscaledDeltaTime) {
    if (!m_sampling) return;
    // AutoQuality can end the loop from its side; clearing the local flag makes later frames
    // return at the first test.
    if (!AutoQuality::refreshLoopRunning()) {
        m_sampling = false;
        return;
    }
    const double now = scene().time().realtimeAsDouble();
    if (now < m_nextSampleAt) return;
    // Window runs measure the real frame, vsync and frame limiter included; virtual runs
    // have only their step.
    float frame = scene().GetSystem<engine::Platform>().device().lastFrameSeconds();
    if (frame <= 0) frame = unscaledDeltaTime;
    AutoQuality::RefreshSample(frame);
    // Counted from now, not from the missed due time, so a long stall gives one late sample
    // instead of several in a row.
    m_nextSampleAt = now + m_spanSeconds;
}

}  // namespace Tavory::Analysis::Optimization
