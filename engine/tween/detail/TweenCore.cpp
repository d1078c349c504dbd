/*
 * Holds the timing shared by plain tweens and sequences. Advance adds scaled time to the local
 * clock and CompleteNow jumps to the end; both go through GotoLocal, which handles delay, startup
 * and onStart before passing a clamped position to MoveTo. Sequences call GotoLocal directly on
 * nested tweens. Fire runs user callbacks, and its false result tells callers to stop.
 */
#include "engine/tween/detail/TweenCore.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine::detail {

Callback MakeCallback(std::function<void()> fn) {
    // Null stands for no callback, so Fire needs just a pointer test.
    if (!fn) return nullptr;
    return std::make_shared<const std::function<void()>>(std::move(fn));
}

double SanitizeSeconds(float seconds, const char* what) {
    if (std::isfinite(seconds) && seconds >= 0.0f) return seconds;
    Log::Warning(fmt::format("Tween {} must be a finite number of seconds >= 0, got {}; using 0",
                             what, seconds));
    return 0.0;
}

void TweenCore::SetOwner(Tweens* owner, int createdFrame) {
    m_owner = owner;
    m_createdFrame = createdFrame;
}

const TweenCore& TweenCore::Root() const {
    const TweenCore* t = this;
    while (t->m_parent) t = t->m_parent;
    return *t;
}

TweenCore& TweenCore::Root() {
    TweenCore* t = this;
    while (t->m_parent) t = t->m_parent;
    return *t;
}

std::string TweenCore::Describe() const {
    const char* kind = isSequence() ? "Sequence" : "Tween";
    if (m_id.empty()) return kind;
    return fmt::format("{} \"{}\"", kind, m_id);
}

void TweenCore::SetTarget(Object* target) {
    m_target = target;
    // Remembered separately so that a destroyed target can be told from one that was never set.
    m_hasTarget = target != nullptr;
}

void TweenCore::SetLink(Object* link) {
    m_link = link;
    m_hasLink = link != nullptr;
}

bool TweenCore::TargetsAlive() const {
    return (!m_hasTarget || m_target.alive()) && (!m_hasLink || m_link.alive());
}

void TweenCore::SetEase(Ease ease) {
    m_ease = ease;
    // Eased prefers a curve when there is one, so an old curve would hide the new ease.
    m_curve.reset();
}

void TweenCore::SetCurve(AnimationCurve curve) {
    m_curve = std::make_shared<const AnimationCurve>(std::move(curve));
}

float TweenCore::Eased(float fraction) const {
    return m_curve ? m_curve->Evaluate(fraction) : EvaluateEase(m_ease, fraction);
}

void TweenCore::SetLoops(int loops, LoopType type) {
    // Negative counts become -1 (endless) and 0 becomes 1.
    m_loops = loops < 0 ? -1 : std::max(loops, 1);
    m_loopType = type;
}

double TweenCore::activeDuration() const {
    if (m_loops < 0) return std::numeric_limits<double>::infinity();
    return loopDuration() * m_loops;
}

// An endless loop of zero length would keep SequenceCore::Forward crossing loop ends without
// getting anywhere.
void TweenCore::NormalizeLoops() {
    if (m_loops >= 0 || loopDuration() > 0.0) return;
    Log::Warning(
        fmt::format("{}: endless loops need a duration above 0; playing once", Describe()));
    m_loops = 1;
}

bool TweenCore::Fire(const Callback& fn) {
    if (Halted()) return false;
    if (!fn) return true;
    Callback keep = fn;  // the callback may replace itself
    try {
        (*keep)();
    } catch (const std::exception& e) {
        Log::Error(
            fmt::format("{}: a callback threw ({}); it is killed", Root().Describe(), e.what()));
        // A throw in a nested tween kills the outermost sequence, because nested tweens have no
        // separate life.
        Root().m_killed = true;
        return false;
    } catch (...) {
        Log::Error(fmt::format("{}: a callback threw; it is killed", Root().Describe()));
        Root().m_killed = true;
        return false;
    }
    return !Halted();
}

bool TweenCore::GotoLocal(double local, bool fire) {
    if (Halted()) return false;
    m_advanced = true;
    m_local = local;
    if (!m_startedUp) {
        // Startup waits for the end of the delay, so start values are those of that moment.
        if (local < m_delay - kTimeEpsilon) return true;
        NormalizeLoops();
        m_startedUp = true;
        if (!Startup()) return false;
    }
    // A silent move leaves onStart pending for the first move that fires callbacks.
    if (fire && !m_startFired) {
        m_startFired = true;
        if (!Fire(callbacks.onStart)) return false;
    }
    const double active = activeDuration();
    // With a delay of 1 and an active duration of 4, local time 3.5 gives position 2.5, and times
    // before the delay give 0.
    double pos = std::clamp(local - m_delay, 0.0, active);
    // Snaps a position just short of the end onto it, so rounding cannot hold back completion by a
    // frame.
    if (pos > active - kTimeEpsilon) pos = active;
    return MoveTo(pos, fire);
}

bool TweenCore::Advance(double dt, double* leftover) {
    NormalizeLoops();
    double local = m_local + std::max(0.0, dt * m_timeScale);
    const double end = fullDuration();
    double rest = 0.0;
    if (local >= end - kTimeEpsilon) {
        // With an end of 1, going from 0.9 by 0.3 stops at 1 and reports 0.2 left over.
        rest = std::max(0.0, local - end);
        local = end;
    }
    if (leftover) *leftover = rest;
    return GotoLocal(local, true);
}

// The cut in loop count must precede fullDuration(), which is infinite for an endless tween. With
// two loops completed, the count becomes 3 and the jump ends with the current loop.
bool TweenCore::CompleteNow() {
    NormalizeLoops();
    // An endless tween makes its current loop the last one.
    if (m_loops < 0) m_loops = m_completedLoops + 1;
    return GotoLocal(fullDuration(), true);
}

}  // namespace engine::detail
