#pragma once
// The scene side of automatic quality: wakes the periodic check every refresh span of real time
// (the scene's unscaled clock, so tests and virtual runs drive it frame by frame), runs the
// far-clip step on scene loads and tells AutoQuality when the app quits. Reach it with
// scene.GetSystem<AutoQualityLoop>(); AutoQuality::AssessQuality sets it going.
#include "engine/core/Event.h"
#include "engine/core/SceneSystem.h"

namespace Tavory::Analysis::Optimization {

class AutoQualityLoop final : public engine::SceneSystem {
public:
    explicit AutoQualityLoop(engine::Scene& scene);

    // Subscribes the quit handler, and the far-clip step when `farclip`. With `loop`, the
    // first sample is taken after the next frame, then one every `spanSeconds`.
    void Start(bool loop, bool farclip, double spanSeconds);
    // Drops the scene hooks and stops sampling.
    void Stop();
    bool sampling() const { return m_sampling; }

    void OnAfterUpdate(float deltaTime, float unscaledDeltaTime) override;

private:
    engine::ScopedHandler<int> m_sceneLoaded;
    engine::ScopedHandler<> m_quitting;
    bool m_sampling = false;
    double m_spanSeconds = 2.0;
    double m_nextSampleAt = 0;
};

}  // namespace Tavory::Analysis::Optimization
