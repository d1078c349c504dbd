#pragma once
// The state every tween shares: settings, its own clock, callbacks and liveness. Property tweens
// (TweenerCore) and sequences (SequenceCore) derive from it. Internal to engine/tween.
//
// Each tween runs on a local clock that includes its delay. GotoLocal moves it to a point of
// that clock; a top-level tween is advanced by Tweens through Advance, a nested one by its
// sequence. Positions are absolute, so a sequence or a loop boundary never loses time.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenHandle.h"

namespace engine {
class Tweens;
}

namespace engine::detail {

// Times closer than this (seconds) count as equal, so sums of float frame lengths land on
// loop and sequence boundaries.
inline constexpr double kTimeEpsilon = 1e-6;

// Shared so that a callback may replace itself while it runs.
using Callback = std::shared_ptr<const std::function<void()>>;
Callback MakeCallback(std::function<void()> fn);

struct TweenCallbacks {
    Callback onStart;         // first time it plays, after its delay
    Callback onUpdate;        // every time its values move
    Callback onStepComplete;  // at the end of every loop
    Callback onComplete;      // once, at the end of the last loop
    Callback onKill;          // when it leaves the system (not when its target died)
};

// A duration or delay from the caller: NaN, infinite and negative values are logged and
// become 0.
double SanitizeSeconds(float seconds, const char* what);

class TweenCore {
public:
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;
    virtual ~TweenCore() = default;

    TweenCallbacks callbacks;

    // ---- identity and ownership ----
    const std::string& id() const { return m_id; }
    void SetId(std::string id) { m_id = std::move(id); }
    Tweens* owner() const { return m_owner; }
    void SetOwner(Tweens* owner, int createdFrame);
    int createdFrame() const { return m_createdFrame; }
    TweenCore* parent() const { return m_parent; }
    void SetParent(TweenCore* parent) { m_parent = parent; }
    const TweenCore& Root() const;
    TweenCore& Root();
    virtual bool isSequence() const { return false; }
    // How the tween names itself in log lines.
    std::string Describe() const;

    // ---- settings ----
    void SetTarget(Object* target);
    void SetLink(Object* link);
    bool IsTarget(const Object& object) const { return m_target.get() == &object; }
    // False once the target or the link it was given has been destroyed.
    bool TargetsAlive() const;
    bool unscaled() const { return m_unscaled; }
    void SetUnscaled(bool unscaled) { m_unscaled = unscaled; }
    void SetTimeScale(double scale) { m_timeScale = scale; }
    void SetEase(Ease ease);
    void SetCurve(AnimationCurve curve);
    void SetDelay(double seconds) { m_delay = seconds; }
    virtual void SetLoops(int loops, LoopType type);
    virtual void SetRelative(bool /*relative*/) {}
    // Turns a value tween into one that runs from its end value to the current one; false when
    // the tween has no values.
    virtual bool MakeFrom(bool /*relative*/) { return false; }

    // ---- layout ----
    virtual double loopDuration() const = 0;
    int loops() const { return m_loops; }
    LoopType loopType() const { return m_loopType; }
    double delay() const { return m_delay; }
    // All loops, without the delay; infinity for an endless tween.
    double activeDuration() const;
    double fullDuration() const { return m_delay + activeDuration(); }
    double position() const { return m_pos; }
    int completedLoops() const { return m_completedLoops; }
    // Delay, loops and nesting are fixed once the tween has played or joined a sequence.
    bool layoutLocked() const { return m_advanced || m_parent != nullptr || m_killed; }
    bool advanced() const { return m_advanced; }
    bool startedUp() const { return m_startedUp; }

    // ---- state ----
    bool killed() const { return m_killed; }
    bool complete() const { return m_complete; }
    bool finishing() const { return m_finishing; }
    void BeginFinishing() { m_finishing = true; }
    void MarkKilled() { m_killed = true; }
    // The tween, or the sequence holding it, was killed, or something it animates is gone.
    bool Halted() const { return Root().m_killed || !TargetsAlive(); }

    // ---- playing ----
    // Moves to `local` seconds of the tween's clock (delay included), applying values and,
    // with `fire`, the callbacks of what it passes. False when it has to stop: killed on the
    // way, a callback threw, or a target is gone.
    bool GotoLocal(double local, bool fire);
    // Top-level tweens: consumes `dt` seconds of the tween's clock (before its own time
    // scale). Returns false when it has to stop; `leftover` receives the unused time.
    bool Advance(double dt, double* leftover = nullptr);
    // Plays the rest at once: every remaining loop end and sequence callback fires in order,
    // then OnComplete. An endless tween finishes its current loop instead.
    bool CompleteNow();
    // An endless tween with nothing to play would spin: it plays once (logged).
    void NormalizeLoops();
    // Calls a callback; false when the tween has to stop afterwards. A throwing callback is
    // logged and kills the tween (or the sequence holding it).
    bool Fire(const Callback& fn);

protected:
    TweenCore() = default;

    float Eased(float fraction) const;
    // For tweens that capture their values before playing (From).
    void MarkStartedUp() { m_startedUp = true; }

    // Captures start values the first time the tween plays; false when halted.
    virtual bool Startup() { return true; }
    // Puts the tween at `position` seconds after its delay, in [0, activeDuration()].
    virtual bool MoveTo(double position, bool fire) = 0;

    double m_pos = 0;
    int m_completedLoops = 0;
    bool m_complete = false;
    bool m_applied = false;  // values have been set at m_pos at least once

private:
    std::string m_id;
    Tweens* m_owner = nullptr;
    TweenCore* m_parent = nullptr;
    int m_createdFrame = 0;
    Ref<Object> m_target;
    Ref<Object> m_link;
    bool m_hasTarget = false;
    bool m_hasLink = false;
    bool m_unscaled = false;
    double m_timeScale = 1.0;
    Ease m_ease = kDefaultEase;
    std::shared_ptr<const AnimationCurve> m_curve;
    double m_delay = 0;
    int m_loops = 1;
    LoopType m_loopType = LoopType::Restart;

    double m_local = 0;
    bool m_startedUp = false;
    bool m_startFired = false;
    bool m_advanced = false;
    bool m_killed = false;
    bool m_finishing = false;
};

}  // namespace engine::detail
