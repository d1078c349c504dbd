/*
 * Emits, moves and draws short-lived particles kept in one vector. Play and Emit bring the
 * component back into the frame loop, where Update first emits what the elapsed time owes: Advance
 * splits the time at cycle ends, and EmitDue turns each span into Spawn calls. Simulate then ages
 * and moves the particles and drops the expired ones. Once emission is over and the vector is
 * empty, Update pauses itself and raises the stop notice if one is pending. Draw relies on the
 * vector staying in birth order.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/detail/DrawContext.h"

namespace engine {

namespace {
// Equal ends take no number from the generator, so turning a constant into a range shifts every
// later draw of a seeded run.
float Pick(Random& r, const MinMax& m) {
    return m.min == m.max ? m.min : r.Range(m.min, m.max);
}
}  // namespace

void ParticleSystem::Awake() {
    const auto* render = scene().FindSystem<RenderSystem>();
    m_moves = !(render && render->simulationOnly());
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    // Calling this during emission leaves the clocks alone; once emission has ended, even with
    // particles still alive, a new run starts from zero.
    if (!m_playing || !m_emitting) {
        m_elapsed = 0;
        m_cycleTime = 0;
        m_emitCarry = 0;
        m_cycleFresh = true;
    }
    m_playing = true;
    m_emitting = true;
    m_stopNoticePending = true;
    scene().ResumeUpdate(*this);
}

// The pending notice is left set, so a later Update still raises it once the last particle is
// gone, even after a clear.
void ParticleSystem::Stop(bool clear) {
    m_playing = false;
    m_emitting = false;
    if (clear) m_particles.clear();
}

void ParticleSystem::Clear() {
    m_particles.clear();
}

void ParticleSystem::Emit(int count) {
    const RenderPose pose = renderPose();
    for (int i = 0; i < count; ++i) Spawn(pose);
    // Particles emitted by hand also end in a stop notice once they are gone.
    m_stopNoticePending = m_stopNoticePending || count > 0;
    if (count > 0) scene().ResumeUpdate(*this);
}

void ParticleSystem::Spawn(const RenderPose& pose) {
    // At the cap the particle is dropped, not postponed, and no random numbers are used for it.
    if (static_cast<int>(m_particles.size()) >= maxParticles) return;
    Random& rnd = random();
    Vector3 localPos, localDir{0, 1, 0};
    switch (shape) {
        case EmitShape::Point:
            break;
        case EmitShape::Circle: {
            Vector2 p = rnd.insideUnitCircle() * shapeRadius;
            localPos = {p.x, p.y, 0};
            // A point practically at the centre has no outward direction to normalise, so a random
            // one is drawn.
            Vector2 d = p.sqrMagnitude() > 1e-10f ? p.normalized() : rnd.onUnitCircle();
            localDir = {d.x, d.y, 0};
            break;
        }
        case EmitShape::Cone: {
            // The angle is measured from +y, hence sine for x and cosine for y: 0 degrees heads
            // along +y, 90 along +x.
            float a = rnd.Range(-coneAngle, coneAngle) * Mathf::Deg2Rad;
            localDir = {std::sin(a), std::cos(a), 0};
            float off = shapeRadius > 0 ? rnd.Range(-shapeRadius, shapeRadius) : 0.0f;
            localPos = {off, 0, 0};
            break;
        }
    }
    Particle p;
    // Stored in world space, so a particle already born does not follow the emitter when it moves.
    p.position = pose.TransformPoint(localPos);
    p.velocity = (pose.rotation * localDir) * Pick(rnd, startSpeed);
    // The floor keeps the division by lifetime in Draw away from zero.
    p.lifetime = std::max(1e-3f, Pick(rnd, startLifetime));
    p.size = std::max(0.0f, Pick(rnd, startSize));
    p.color = startColorMin == startColorMax
                  ? startColorMin
                  : Color::Lerp(startColorMin, startColorMax, rnd.value());
    m_particles.push_back(p);
}

void ParticleSystem::EmitDue(float from, float to, bool fresh) {
    // Continuous emission with the fraction carried between frames.
    m_emitCarry += rateOverTime * (to - from);
    // At 10 per second and 0.016 s frames the carry grows by 0.16; the seventh frame reaches 1.12,
    // spawns one and keeps 0.12.
    int n = static_cast<int>(m_emitCarry);
    m_emitCarry -= static_cast<float>(n);
    bool anyBurst = false;
    for (const ParticleBurst& b : bursts) anyBurst = anyBurst || b.count > 0;
    if (n == 0 && !anyBurst) return;
    const RenderPose pose = renderPose();
    for (int i = 0; i < n; ++i) Spawn(pose);
    for (const ParticleBurst& b : bursts) {
        for (int c = 0; c < std::max(1, b.cycles); ++c) {
            // With time 0.5, interval 0.1 and 3 cycles, the burst fires at 0.5, 0.6 and 0.7.
            float at = b.time + static_cast<float>(c) * b.interval;
            // Bursts fire in (from, to]; one at the very start of a cycle fires with it.
            bool due = (at > from && at <= to) || (fresh && at == from);
            if (due)
                for (int k = 0; k < b.count; ++k) Spawn(pose);
        }
    }
}

// Spends dt across cycle ends. With a cycle of 1, a clock at 0.9 and dt 0.3, it emits for 0.9 to
// 1.0, wraps, then emits for 0 to 0.2. The minimum cycle length guarantees progress, and the pass
// limit bounds the work of one very long frame.
void ParticleSystem::Advance(float dt) {
    float remaining = dt;
    const float cycle = std::max(duration, 1e-3f);
    for (int guard = 0; guard < 1000 && m_emitting; ++guard) {
        float from = m_cycleTime;
        float to = std::min(cycle, from + remaining);
        EmitDue(from, to, m_cycleFresh);
        m_cycleFresh = false;
        remaining -= to - from;
        m_cycleTime = to;
        if (m_cycleTime < cycle) break;
        if (!looping) {
            m_emitting = false;  // particles alive keep the system playing
            break;
        }
        m_cycleTime = 0;
        m_cycleFresh = true;  // the emission carry runs on across cycles
        // Ending exactly on the boundary leaves the fresh flag set, so bursts at time 0 fire on
        // the next call.
        if (remaining <= 0) break;
    }
}

void ParticleSystem::Update() {
    // Most systems sit idle between bursts (pooled effects, one per ball): they leave the frame
    // loop until Play or Emit.
    if (!m_playing && m_particles.empty() && !m_stopNoticePending) {
        scene().PauseUpdate(*this);
        return;
    }
    const float dt = scene().time().deltaTime();
    if (m_playing && m_emitting) {
        float before = m_elapsed;
        m_elapsed += dt;
        // Only time past the delay emits: with a delay of 0.5, going from 0.4 to 0.7 advances by
        // 0.2, not 0.3.
        if (m_elapsed >= startDelay)
            Advance(std::min(dt, m_elapsed - std::max(before, startDelay)));
    }
    // A long frame moves particles in several pieces, as the time settings ask.
    const float piece = scene().time().maximumParticleDeltaTime();
    float left = dt;
    while (left > piece) {
        Simulate(piece);
        left -= piece;
    }
    Simulate(left);
    if (!m_emitting && m_particles.empty()) {
        m_playing = false;
        // Idle once the notice is out (before it: a receiver may play again or be destroyed).
        scene().PauseUpdate(*this);
        if (m_stopNoticePending) NotifyStopped();
    }
}

void ParticleSystem::Simulate(float dt) {
    if (m_moves) {
        for (Particle& p : m_particles) {
            p.age += dt;
            // Velocity changes before position, so the step length affects the path: from rest
            // under gravity -10, a 0.1 s step already moves the particle by -0.1.
            p.velocity += gravity * dt;
            p.position += p.velocity * dt;
        }
    } else {
        for (Particle& p : m_particles) p.age += dt;
    }
    // Erasing keeps the survivors in order, which Draw needs to find the newest at the end.
    std::erase_if(m_particles, [](const Particle& p) { return p.age >= p.lifetime; });
}

void ParticleSystem::NotifyStopped() {
    // Cleared before anyone is told, so a receiver that calls Play sets it again for the new run.
    m_stopNoticePending = false;
    stopped.Invoke(*this);
    switch (stopAction) {
        case StopAction::Callback:
            for (IParticleSystemStopped* h : gameObject().GetComponents<IParticleSystemStopped>())
                h->OnParticleSystemStopped();
            break;
        case StopAction::Disable:
            gameObject().SetActive(false);
            break;
        case StopAction::Destroy:
            scene().Destroy(&gameObject());
            break;
        case StopAction::None:
            break;
    }
}

void ParticleSystem::Draw(render_detail::DrawContext& ctx) {
    if (m_particles.empty()) return;
    const Color tint = MaterialAt(0).color();
    const bool sizeCurve = sizeOverLifetime.length() > 0;
    const bool colorCurve =
        !colorOverLifetime.colorKeys().empty() || !colorOverLifetime.alphaKeys().empty();
    // The frame's particle budget: the newest particles first, they are the brightest.
    const int count = ctx.TakeParticles(static_cast<int>(m_particles.size()));
    // With 500 alive and 200 granted, drawing starts at index 300.
    const size_t first = m_particles.size() - static_cast<size_t>(count);
    for (size_t i = first; i < m_particles.size(); ++i) {
        const Particle& p = m_particles[i];
        float t = p.age / p.lifetime;
        Vector2 px;
        float depth;
        if (!ctx.ProjectWorld(p.position, px, depth)) continue;
        float size = p.size * (sizeCurve ? sizeOverLifetime.Evaluate(t) : 1.0f);
        float r = 0.5f * size * ctx.camera().PixelsPerUnit(depth);
        // Skips specks too small to see and particles whose bounding square lies wholly outside
        // the target.
        if (r < 0.05f || px.x + r < 0 || px.y + r < 0 || px.x - r > ctx.camera().width ||
            px.y - r > ctx.camera().height)
            continue;
        Color c = p.color * tint;
        if (colorCurve) c = c * colorOverLifetime.Evaluate(t);
        render_detail::Rgba8 rgba = render_detail::ToRgba8(c);
        if (rgba.a == 0) continue;
        // Corner order must match the texture coordinates passed to FillTextured below.
        render_detail::Loop quad{
            {px.x - r, px.y - r}, {px.x + r, px.y - r}, {px.x + r, px.y + r}, {px.x - r, px.y + r}};
        switch (look) {
            case Look::Circle:
                ctx.paths().Disc(px, r, rgba);
                break;
            case Look::Square:
                ctx.paths().Fill(quad, nullptr, rgba, true);
                break;
            case Look::Sprite: {
                // Whole pixels covering the full width, at least one: a radius of 3.2 asks for a 7
                // pixel image.
                int side = std::max(1, static_cast<int>(std::ceil(2 * r)));
                if (ImagePtr img = ctx.sprites().Get(sprite, side, side))
                    ctx.paths().FillTextured(quad, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, rgba, img);
                break;
            }
        }
    }
}

}  // namespace engine
