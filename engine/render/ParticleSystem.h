#pragma once
// A CPU particle system: continuous emission and timed bursts over a duration that may loop,
// particles with a lifetime, start speed, size and colour (each drawn between a minimum and a
// maximum), gravity, size and colour over life. Randomness comes from the scene's Random and
// time from its clock (scaled game time), so a seeded run replays exactly.
//
// When the system has stopped emitting and its last particle is gone, `stopped` is raised once
// and, with StopAction::Callback, OnParticleSystemStopped() is called on every component of
// the object that implements IParticleSystemStopped (pooled effects return themselves there).
#include <string>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Event.h"
#include "engine/core/Gradient.h"
#include "engine/render/Drawable.h"

namespace engine {

class ParticleSystem;

class IParticleSystemStopped {
public:
    virtual ~IParticleSystemStopped() = default;
    virtual void OnParticleSystemStopped() = 0;
};

struct MinMax {
    float min = 1, max = 1;
    MinMax() = default;
    MinMax(float v) : min(v), max(v) {}  // NOLINT: a constant converts implicitly
    MinMax(float lo, float hi) : min(lo), max(hi) {}
};

struct ParticleBurst {
    float time = 0;  // seconds into the cycle
    int count = 10;
    int cycles = 1;
    float interval = 0.01f;  // seconds between cycles
};

class ParticleSystem : public Drawable {
public:
    enum class EmitShape { Point, Circle, Cone };
    enum class Look { Circle, Square, Sprite };
    enum class StopAction { None, Disable, Destroy, Callback };

    // ---- main ----
    float duration = 1.0f;
    bool looping = true;
    bool playOnAwake = true;
    float startDelay = 0;
    MinMax startLifetime{1.0f};
    MinMax startSpeed{5.0f};
    MinMax startSize{0.2f};
    Color startColorMin = Color::white();  // each particle picks a blend between the two
    Color startColorMax = Color::white();
    Vector3 gravity;  // world units per second squared
    int maxParticles = 1000;
    StopAction stopAction = StopAction::None;

    // ---- emission ----
    float rateOverTime = 10;  // particles per second while emitting
    std::vector<ParticleBurst> bursts;

    // ---- shape: where particles start and where they head, in the object's local space ----
    EmitShape shape = EmitShape::Cone;
    float shapeRadius = 0;  // Circle: radius; Cone: radius of its base
    float coneAngle = 25;   // degrees either side of the local +y axis
    // ---- over lifetime (0 at birth, 1 at death); empty means constant ----
    AnimationCurve sizeOverLifetime;
    Gradient colorOverLifetime;

    // ---- look ----
    Look look = Look::Circle;
    std::string sprite = "shape/soft";  // for Look::Sprite

    void Play();
    // Stops emitting; existing particles live out their lives unless `clear`.
    void Stop(bool clear = false);
    void Clear();
    void Emit(int count);

    // True from Play until emission has ended and the last particle is gone (or Stop).
    bool isPlaying() const { return m_playing; }
    bool isEmitting() const { return m_playing && m_emitting; }
    // Not playing and no particle alive.
    bool isStopped() const { return !m_playing && m_particles.empty(); }
    int particleCount() const { return static_cast<int>(m_particles.size()); }
    // Seconds into the current cycle.
    float time() const { return m_cycleTime; }

    Event<ParticleSystem&> stopped;

    void Awake() override;
    void Update() override;
    void Draw(render_detail::DrawContext& ctx) override;

    struct Particle {
        Vector3 position;  // world
        Vector3 velocity;
        float age = 0;
        float lifetime = 1;
        float size = 1;
        Color color;
    };
    // The live particles, oldest first.
    const std::vector<Particle>& particles() const { return m_particles; }

private:
    void Simulate(float dt);
    void Advance(float dt);
    void EmitDue(float from, float to, bool fresh);
    void Spawn(const RenderPose& pose);
    void NotifyStopped();

    std::vector<Particle> m_particles;
    bool m_playing = false;
    bool m_emitting = false;
    bool m_stopNoticePending = false;
    bool m_cycleFresh = true;
    float m_elapsed = 0;  // since Play, including the delay
    float m_cycleTime = 0;
    float m_emitCarry = 0;
    // False in runs that never draw: particles then only age (their lifetimes still time the
    // stop notice), nobody sees where they are.
    bool m_moves = true;
};

}  // namespace engine
