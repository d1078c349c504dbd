/*
 * Implements the handle operations shared by single tweens and sequences. A handle holds only a
 * weak pointer; each operation locks it first, which keeps the core alive for the call, and does
 * nothing or returns an empty value when the core is gone. Setters that would change timing or end
 * values must also pass LayoutOpen or ValuesOpen, which log a refusal. Setters return the derived
 * handle type, so chains keep working on it.
 */
#include "engine/tween/TweenHandle.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/tween/TweenSequence.h"
#include "engine/tween/Tweens.h"
#include "engine/tween/detail/TweenCore.h"

namespace engine {

namespace {

void WarnIgnored(const detail::TweenCore& core, const char* what, const char* why) {
    Log::Warning(fmt::format("{}: {} ignored, {}", core.Describe(), what, why));
}

// Delay and loops shape the timeline: fixed once the tween plays or sits in a sequence.
bool LayoutOpen(const detail::TweenCore& core, const char* what) {
    if (!core.layoutLocked()) return true;
    WarnIgnored(core, what, "the tween has already started or is inside a sequence");
    return false;
}

// Start and end values are fixed when the tween starts.
bool ValuesOpen(const detail::TweenCore& core, const char* what) {
    if (core.isSequence()) {
        WarnIgnored(core, what, "a sequence has no values of its own");
        return false;
    }
    if (!core.startedUp() && !core.advanced() && !core.killed()) return true;
    WarnIgnored(core, what, "the tween has already started");
    return false;
}

}  // namespace

// Halted is asked of this tween, but the targets are checked from the root, so a tween nested in a
// sequence is also inactive once a target the root checks is gone.
template <class Self>
bool TweenHandleBase<Self>::IsActive() const {
    auto c = m_core.lock();
    return c && !c->Halted() && c->Root().TargetsAlive();
}

template <class Self>
Self& TweenHandleBase<Self>::SetId(std::string id) {
    if (auto c = m_core.lock()) c->SetId(std::move(id));
    return self();
}

template <class Self>
Self& TweenHandleBase<Self>::SetTarget(Object& target) {
    if (auto c = m_core.lock()) c->SetTarget(&target);
    return self();
}

template <class Self>
Self& TweenHandleBase<Self>::SetLink(Object& link) {
    if (auto c = m_core.lock()) c->SetLink(&link);
    return self();
}

// Has no ValuesOpen test, so the ease can be swapped while the tween runs; progress may jump at
// that moment because the two curves differ at the same time.
template <class Self>
Self& TweenHandleBase<Self>::SetEase(Ease ease) {
    if (auto c = m_core.lock()) {
        if (c->isSequence())
            WarnIgnored(*c, "SetEase", "sequences play their tweens' own eases");
        else
            c->SetEase(ease);
    }
    return self();
}

template <class Self>
Self& TweenHandleBase<Self>::SetEase(const AnimationCurve& curve) {
    if (auto c = m_core.lock()) {
        if (c->isSequence())
            WarnIgnored(*c, "SetEase", "sequences play their tweens' own eases");
        else
            c->SetCurve(curve);
    }
    return self();
}

template <class Self>
Self& TweenHandleBase<Self>::SetDelay(float seconds) {
    // The null test must stay first: LayoutOpen takes a reference and would otherwise be given an
    // expired core.
    if (auto c = m_core.lock(); c && LayoutOpen(*c, "SetDelay"))
        c->SetDelay(detail::SanitizeSeconds(seconds, "delay"));
    return self();
}

template <class Self>
Self& TweenHandleBase<Self>::SetLoops(int loops, LoopType type) {
    if (auto c = m_core.lock(); c && LayoutOpen(*c, "SetLoops")) c->SetLoops(loops, type);
    return self();
}

template <class Self>
Self& TweenHandleBase<Self>::SetRelative(bool relative) {
    if (auto c = m_core.lock(); c && ValuesOpen(*c, "SetRelative")) c->SetRelative(relative);
    return self();
}

// Unlike the other setters this one acts on the target at once, so the targets must be alive
// before MakeFrom runs. A dead target is skipped silently; a tween that has no values to swap is
// logged.
template <class Self>
Self& TweenHandleBase<Self>::From(bool relative) {
    auto c = m_core.lock();
    if (!c || !ValuesOpen(*c, "From")) return self();
    if (!c->TargetsAlive()) return self();
    if (!c->MakeFrom(relative)) WarnIgnored(*c, "From", "the tween has no values");
    return self();
}

template <class Self>
Self& TweenHandleBase<Self>::SetUpdate(bool independentUpdate) {
    if (auto c = m_core.lock()) c->SetUnscaled(independentUpdate);
    return self();
}

template <class Self>
Self& TweenHandleBase<Self>::SetTimeScale(float scale) {
    auto c = m_core.lock();
    if (!c) return self();
    // isfinite is needed besides the sign test because NaN < 0 is false and would pass. A scale of
    // 0 is accepted and holds the tween still.
    if (!std::isfinite(scale) || scale < 0.0f)
        WarnIgnored(*c, "SetTimeScale", "the scale must be a finite value >= 0");
    else
        c->SetTimeScale(scale);
    return self();
}

// The callback setters fill one slot per event and have no gate, so they also work on a tween that
// is already playing.
template <class Self>
Self& TweenHandleBase<Self>::OnStart(Callback fn) {
    if (auto c = m_core.lock()) c->callbacks.onStart = detail::MakeCallback(std::move(fn));
    return self();
}

template <class Self>
Self& TweenHandleBase<Self>::OnUpdate(Callback fn) {
    if (auto c = m_core.lock()) c->callbacks.onUpdate = detail::MakeCallback(std::move(fn));
    return self();
}

template <class Self>
Self& TweenHandleBase<Self>::OnStepComplete(Callback fn) {
    if (auto c = m_core.lock()) c->callbacks.onStepComplete = detail::MakeCallback(std::move(fn));
    return self();
}

template <class Self>
Self& TweenHandleBase<Self>::OnComplete(Callback fn) {
    if (auto c = m_core.lock()) c->callbacks.onComplete = detail::MakeCallback(std::move(fn));
    return self();
}

template <class Self>
Self& TweenHandleBase<Self>::OnKill(Callback fn) {
    if (auto c = m_core.lock()) c->callbacks.onKill = detail::MakeCallback(std::move(fn));
    return self();
}

// The owner does the removal, so its bookkeeping stays in step; a core without an owner is left
// alone. The local c keeps the core valid until KillTween returns, even if the owner drops its own
// reference.
template <class Self>
void TweenHandleBase<Self>::Kill(bool complete) {
    auto c = m_core.lock();
    if (c && c->owner()) c->owner()->KillTween(*c, complete);
}

template <class Self>
std::string TweenHandleBase<Self>::id() const {
    auto c = m_core.lock();
    return c ? c->id() : std::string();
}

// A gone tween reports 0, so 0 alone does not tell an expired handle from an instant tween;
// IsActive does.
template <class Self>
float TweenHandleBase<Self>::duration(bool includeLoops) const {
    auto c = m_core.lock();
    if (!c) return 0.0f;
    return static_cast<float>(includeLoops ? c->activeDuration() : c->loopDuration());
}

// Also falls back to 0 once the core is gone, so read it before the tween ends if the value
// matters.
template <class Self>
float TweenHandleBase<Self>::elapsed() const {
    auto c = m_core.lock();
    return c ? static_cast<float>(c->position()) : 0.0f;
}

template <class Self>
int TweenHandleBase<Self>::completedLoops() const {
    auto c = m_core.lock();
    return c ? c->completedLoops() : 0;
}

// The member bodies live only in this file, so each handle type must be instantiated here; a new
// Self without its own line would fail to link. Both types must be complete at this point because
// self() casts to them.
template class TweenHandleBase<TweenHandle>;
template class TweenHandleBase<TweenSequence>;

}  // namespace engine
