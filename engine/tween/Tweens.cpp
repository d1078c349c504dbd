/*
 * Keeps a scene's tweens in one list, steps them once per frame and ends them. Factories build a
 * core and pass it to Add, which stamps owner and frame; OnAfterUpdate hands eligible cores to
 * Step, while the Kill overloads select through KillWhere and stop through KillTween. Ending a
 * tween only marks it killed: the list shrinks solely at the end of the outermost OnAfterUpdate,
 * so the loops here can run callbacks that add or kill tweens and keep their index valid.
 */
#include "engine/tween/Tweens.h"

#include <exception>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/tween/detail/SequenceCore.h"
#include "engine/tween/detail/ValueTweener.h"

namespace engine {

namespace {

template <class V>
TweenHandle MakeTo(Tweens& tweens, std::function<V()> getter, std::function<void(V)> setter,
                   V endValue, float durationSeconds) {
    // Checked at creation because calling an empty std::function during play would throw, and Step
    // would then kill the tween.
    if (!getter || !setter) {
        Log::Error("Tweens::To needs both a getter and a setter; no tween created");
        return {};
    }
    return tweens.Add(
        detail::MakeValueTween<V>(std::move(getter), std::move(setter), endValue, durationSeconds));
}

const char* What(const std::exception* e) {
    return e ? e->what() : "unknown exception";
}

}  // namespace

Tweens::Tweens(Scene& scene) : SceneSystem(scene) {}

Tweens::~Tweens() {
    // No callbacks at teardown: what they would touch is being destroyed.
    for (auto& t : m_tweens) {
        t->MarkKilled();
        // A core can outlive this system through a shared_ptr held elsewhere, so its back pointer
        // is cleared. The frame is passed again because SetOwner overwrites both values.
        t->SetOwner(nullptr, t->createdFrame());
    }
}

TweenHandle Tweens::To(std::function<float()> getter, std::function<void(float)> setter,
                       float endValue, float durationSeconds) {
    return MakeTo(*this, std::move(getter), std::move(setter), endValue, durationSeconds);
}

TweenHandle Tweens::To(std::function<Vector2()> getter, std::function<void(Vector2)> setter,
                       Vector2 endValue, float durationSeconds) {
    return MakeTo(*this, std::move(getter), std::move(setter), endValue, durationSeconds);
}

TweenHandle Tweens::To(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                       Vector3 endValue, float durationSeconds) {
    return MakeTo(*this, std::move(getter), std::move(setter), endValue, durationSeconds);
}

TweenHandle Tweens::To(std::function<Color()> getter, std::function<void(Color)> setter,
                       Color endValue, float durationSeconds) {
    return MakeTo(*this, std::move(getter), std::move(setter), endValue, durationSeconds);
}

TweenHandle Tweens::DOFade(std::function<float()> getAlpha, std::function<void(float)> setAlpha,
                           float endAlpha, float durationSeconds) {
    return MakeTo(*this, std::move(getAlpha), std::move(setAlpha), endAlpha, durationSeconds);
}

TweenHandle Tweens::DelayedCall(float seconds, std::function<void()> callback) {
    auto core = std::make_shared<detail::IntervalCore>(detail::SanitizeSeconds(seconds, "delay"));
    // An empty callback becomes null, which Fire skips, leaving a plain delay.
    core->callbacks.onComplete = detail::MakeCallback(std::move(callback));
    return Add(std::move(core));
}

TweenSequence Tweens::CreateSequence() {
    auto core = std::make_shared<detail::SequenceCore>();
    // Made before the move below empties `core`.
    TweenSequence handle(core);
    Add(std::move(core));
    return handle;
}

TweenHandle Tweens::Add(std::shared_ptr<detail::TweenCore> core) {
    if (!core) return {};
    // The frame stamp is what makes OnAfterUpdate pass over the tween until the next frame.
    core->SetOwner(this, scene().time().frameCount());
    TweenHandle handle(core);
    m_tweens.push_back(std::move(core));
    return handle;
}

// ---------------------------------------------------------------- kill and query

bool Tweens::Running(const detail::TweenCore& core) const {
    // A nested tween is left out because its sequence stands for it. A tween whose target has died
    // stops counting at once, even before a step marks it killed.
    return !core.killed() && !core.parent() && core.TargetsAlive();
}

void Tweens::RunKillCallback(detail::TweenCore& core) {
    if (!core.callbacks.onKill) return;
    // The copy shares ownership, so the function survives its own call even if the callback
    // replaces onKill.
    detail::Callback fn = core.callbacks.onKill;
    try {
        (*fn)();
    } catch (const std::exception& e) {
        Log::Error(fmt::format("{}: OnKill threw ({})", core.Describe(), e.what()));
    } catch (...) {
        Log::Error(fmt::format("{}: OnKill threw", core.Describe()));
    }
}

// Stops one top-level tween, first playing it to its end when `complete` is set. OnKill runs only
// if the targets are alive and nothing failed on the way; the tween ends up killed in either case.
void Tweens::KillTween(detail::TweenCore& core, bool complete) {
    if (core.killed() || core.finishing()) return;
    if (core.parent()) {
        Log::Warning(
            fmt::format("{}: a tween inside a sequence cannot be killed on its own; kill "
                        "the sequence",
                        core.Describe()));
        return;
    }
    // Set before any callback can run, so a Kill on this same tween from inside its own callbacks
    // returns at the check above instead of recursing.
    core.BeginFinishing();
    bool ok = core.TargetsAlive();
    if (ok && complete) {
        try {
            ok = core.CompleteNow();
        } catch (const std::exception& e) {
            Log::Error(fmt::format("{}: failed while completing ({})", core.Describe(), What(&e)));
            ok = false;
        } catch (...) {
            Log::Error(
                fmt::format("{}: failed while completing ({})", core.Describe(), What(nullptr)));
            ok = false;
        }
    }
    // A callback that threw has killed it already, and a dead target gets no callback.
    ok = ok && !core.killed();
    // Marked before OnKill runs, so queries made inside that callback no longer see the tween as
    // running.
    core.MarkKilled();
    if (ok) RunKillCallback(core);
}

template <class Pred>
int Tweens::KillWhere(Pred pred, bool complete) {
    int killed = 0;
    // Callbacks may add tweens while we go; those are not part of this kill.
    const size_t count = m_tweens.size();
    // Indexes rather than iterators, and a copied shared_ptr, because a callback that adds a tween
    // can reallocate the vector.
    for (size_t i = 0; i < count; ++i) {
        std::shared_ptr<detail::TweenCore> t = m_tweens[i];
        if (t->killed() || t->parent() || t->finishing() || !pred(*t)) continue;
        // A tween with a dead target is stopped silently and left out of the returned count.
        if (!t->TargetsAlive()) {
            t->MarkKilled();
            continue;
        }
        KillTween(*t, complete);
        ++killed;
    }
    return killed;
}

int Tweens::Kill(const std::string& id, bool complete) {
    const std::string key = id;  // `id` may belong to a tween a callback renames
    return KillWhere([&](const detail::TweenCore& t) { return t.id() == key; }, complete);
}

int Tweens::Kill(const Object& target, bool complete) {
    return KillWhere([&](const detail::TweenCore& t) { return t.IsTarget(target); }, complete);
}

// Tweens that OnComplete or OnKill callbacks create during this call survive it, since KillWhere
// fixes the count up front.
int Tweens::KillAll(bool complete) {
    return KillWhere([](const detail::TweenCore&) { return true; }, complete);
}

bool Tweens::IsTweening(const std::string& id) const {
    for (auto& t : m_tweens)
        if (Running(*t) && t->id() == id) return true;
    return false;
}

bool Tweens::IsTweening(const Object& target) const {
    for (auto& t : m_tweens)
        if (Running(*t) && t->IsTarget(target)) return true;
    return false;
}

int Tweens::activeCount() const {
    int n = 0;
    for (auto& t : m_tweens)
        if (Running(*t)) ++n;
    return n;
}

// ---------------------------------------------------------------- frame step

void Tweens::Step(detail::TweenCore& core, double dt) {
    bool ok = false;
    try {
        // Exceptions that reach the handlers below come from outside Fire, which catches those of
        // user callbacks itself. Either way the tween dies without OnKill.
        ok = core.Advance(dt);
    } catch (const std::exception& e) {
        Log::Error(
            fmt::format("{}: failed while playing ({}); it is killed", core.Describe(), What(&e)));
        core.MarkKilled();
        return;
    } catch (...) {
        Log::Error(fmt::format("{}: failed while playing ({}); it is killed", core.Describe(),
                               What(nullptr)));
        core.MarkKilled();
        return;
    }
    if (core.killed()) return;  // by a callback, which ran OnKill then
    if (!ok) {
        core.MarkKilled();  // a target is gone: stop without callbacks
        return;
    }
    if (core.complete() && !core.finishing()) {
        core.BeginFinishing();
        // Marked killed first, so OnKill sees a finished tween and cannot kill it a second time.
        core.MarkKilled();
        RunKillCallback(core);
    }
}

void Tweens::OnAfterUpdate(float deltaTime, float unscaledDeltaTime) {
    const int frame = scene().time().frameCount();
    // Counts nested calls: if a callback runs this step again, the inner call must not erase
    // entries the outer loop is still indexing.
    ++m_stepDepth;
    // Tweens added by callbacks land beyond this count and wait for a later step.
    const size_t count = m_tweens.size();
    for (size_t i = 0; i < count; ++i) {
        std::shared_ptr<detail::TweenCore> t = m_tweens[i];
        // A tween created in frame 10 is first stepped in frame 11. One with a parent is moved by
        // its sequence, and stepping it here as well would advance it twice.
        if (t->killed() || t->parent() || t->finishing() || t->createdFrame() == frame) continue;
        Step(*t, t->unscaled() ? unscaledDeltaTime : deltaTime);
    }
    --m_stepDepth;
    // Tweens taken into a sequence leave the list here too; the sequence's item holds its own
    // shared_ptr, so they stay alive.
    if (m_stepDepth == 0)
        std::erase_if(m_tweens, [](const std::shared_ptr<detail::TweenCore>& t) {
            return t->killed() || t->parent();
        });
}

}  // namespace engine
