#pragma once
// A handle to a sequence: a timeline of tweens, intervals and callbacks that plays as one
// tween (delay, loops, callbacks, id, kill; no ease of its own, and Incremental loops become
// Restart). Build it in the frame it is created, before it first plays; later additions are
// refused with a log line.
//
//   auto seq = tweens.CreateSequence();
//   seq.Append(tween::DOScale(icon, 1.2f, 0.2f)).Join(tween::DOMoveY(icon, 3.0f, 0.2f))
//       .AppendInterval(0.5f).AppendCallback([this] { Unlock(); });
//
// The sequence owns what is added to it: those tweens no longer play on their own, are not
// found by Tweens::Kill or IsTweening, and cannot be killed separately. A nested tween with
// endless loops plays once. Nested tweens capture their start values the first time the
// playhead reaches them. When a nested tween's target is destroyed, the whole sequence stops
// without further callbacks.
#include "engine/tween/TweenHandle.h"

namespace engine {

class TweenSequence : public TweenHandleBase<TweenSequence> {
public:
    TweenSequence() = default;

    // At the end of the sequence so far.
    TweenSequence& Append(const TweenHandle& tween);
    // At the start time of the element added last (tween, interval or callback).
    TweenSequence& Join(const TweenHandle& tween);
    // At `atSeconds` from the start of the sequence; may extend it.
    TweenSequence& Insert(float atSeconds, const TweenHandle& tween);
    TweenSequence& AppendInterval(float seconds);
    // Shifts everything added so far later by `seconds`.
    TweenSequence& PrependInterval(float seconds);
    TweenSequence& AppendCallback(std::function<void()> callback);
    TweenSequence& InsertCallback(float atSeconds, std::function<void()> callback);

    // To nest this sequence in another one.
    operator TweenHandle() const;  // NOLINT: implicit, a sequence is a tween

private:
    friend class Tweens;
    explicit TweenSequence(std::weak_ptr<detail::TweenCore> core)
        : TweenHandleBase(std::move(core)) {}
};

extern template class TweenHandleBase<TweenSequence>;

}  // namespace engine
