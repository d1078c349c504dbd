#pragma once
// Frame and fixed-step timing. The clock is advanced by the scene's frame loop with the real
// (or, in tests and the simulator, virtual) duration of each frame.

namespace engine {

class Time {
public:
    // Scaled delta of the current frame; inside a fixed step, the fixed step.
    float deltaTime() const { return m_inFixedStep ? m_fixedDeltaTime : m_deltaTime; }
    float unscaledDeltaTime() const { return m_unscaledDeltaTime; }
    // Scaled game time since start; inside a fixed step, the fixed time.
    float time() const { return static_cast<float>(m_inFixedStep ? m_fixedTime : m_time); }
    double timeAsDouble() const { return m_time; }
    float fixedTime() const { return static_cast<float>(m_fixedTime); }
    float unscaledTime() const { return static_cast<float>(m_unscaledTime); }
    // Real time since start; advances with the unscaled delta, never clamped or scaled.
    float realtimeSinceStartup() const { return static_cast<float>(m_realtime); }
    double realtimeAsDouble() const { return m_realtime; }
    int frameCount() const { return m_frameCount; }
    bool inFixedTimeStep() const { return m_inFixedStep; }

    float timeScale() const { return m_timeScale; }
    void SetTimeScale(float scale);
    // Length of one physics step in scaled seconds.
    float fixedDeltaTime() const { return m_fixedDeltaTime; }
    void SetFixedDeltaTime(float seconds);
    // The longest a frame may count for (guards against a stall turning into a burst of steps).
    float maximumDeltaTime() const { return m_maximumDeltaTime; }
    void SetMaximumDeltaTime(float seconds);
    // The longest piece of time particles advance in one go; longer frames are split.
    float maximumParticleDeltaTime() const { return m_maximumParticleDeltaTime; }
    void SetMaximumParticleDeltaTime(float seconds);
    int maximumFixedStepsPerFrame() const { return m_maxFixedSteps; }
    void SetMaximumFixedStepsPerFrame(int steps) { m_maxFixedSteps = steps < 1 ? 1 : steps; }
    // Frames per second the game asks for; the window runner paces to it when vsync does not.
    int targetFrameRate() const { return m_targetFrameRate; }
    void SetTargetFrameRate(int fps) { m_targetFrameRate = fps < 1 ? 60 : fps; }
    // Fraction of a fixed step left over after this frame's steps, for render interpolation.
    float fixedStepFraction() const { return m_fixedStepFraction; }

private:
    friend class Scene;
    void BeginFrame(float unscaledDelta);

    float m_deltaTime = 0;
    float m_unscaledDeltaTime = 0;
    double m_time = 0;
    double m_fixedTime = 0;
    double m_unscaledTime = 0;
    double m_realtime = 0;
    double m_fixedAccumulator = 0;
    float m_timeScale = 1;
    float m_fixedDeltaTime = 0.02f;
    float m_maximumDeltaTime = 1.0f / 3.0f;
    float m_maximumParticleDeltaTime = 0.03f;
    float m_fixedStepFraction = 0;
    int m_maxFixedSteps = 8;
    int m_targetFrameRate = 60;
    int m_frameCount = 0;
    bool m_inFixedStep = false;
};

}  // namespace engine
