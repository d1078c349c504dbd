#pragma once
// Handles to tweens. A tween belongs to the scene's Tweens system (or to the sequence it was
// added to); a handle only watches it, so it never dangles: once the tween has completed or
// was killed, IsActive() is false and every setter does nothing.
//
//   tween::DOScale(pivot, 1.0f, 0.25f).SetId("CanonScale" + std::to_string(id))
//       .SetEase(Ease::OutBack).SetDelay(0.5f).OnComplete([this] { Ready(); });
//
// Setters return the handle for chaining; copy it (`auto h = ...`) to keep it, never bind a
// reference to the temporary. Delay, loops, From and SetRelative only take effect before the
// tween first plays (logged otherwise); ease, id, callbacks and clock settings apply any time.
#include <functional>
#include <memory>
#include <string>

#include "engine/tween/Ease.h"

namespace engine {

class AnimationCurve;
class Object;
class Tweens;
class TweenHandle;
class TweenSequence;

namespace detail {
class TweenCore;
}

// What happens at the end of each loop but the last: Restart jumps back to the start values,
// Yoyo plays the loop backwards (ease mirrored in time), Incremental continues from the end
// values by the same change again.
enum class LoopType { Restart, Yoyo, Incremental };

template <class Self>
class TweenHandleBase {
public:
    using Callback = std::function<void()>;

    // From creation until the tween completes or is killed, or its target or link is
    // destroyed. A tween inside a sequence is active as long as its sequence is.
    bool IsActive() const;

    Self& SetId(std::string id);
    // The object the tween animates; Kill(target) finds it by this, and the tween stops
    // silently when the object is destroyed. Property tweens set it themselves.
    Self& SetTarget(Object& target);
    // An object the tween depends on without animating it: it stops silently with it.
    Self& SetLink(Object& link);
    Self& SetEase(Ease ease);
    // A curve over [0, 1] used as the ease; it is copied.
    Self& SetEase(const AnimationCurve& curve);
    // Seconds before the first loop starts (once, not per loop).
    Self& SetDelay(float seconds);
    // `loops` plays: 0 and 1 both play once, any negative value loops for ever.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart);
    // The end value is an offset from the start value captured when the tween starts.
    Self& SetRelative(bool relative = true);
    // Swaps ends: the target jumps to the given end value now and tweens back to the value it
    // had. With `relative`, the given value is an offset from the current one.
    Self& From(bool relative = false);
    // True: driven by real (unscaled) time, unaffected by the time scale. Tweens inside a
    // sequence follow their sequence's clock.
    Self& SetUpdate(bool independentUpdate);
    // Multiplies the time this tween receives (2 plays twice as fast); >= 0.
    Self& SetTimeScale(float scale);

    // Callbacks run inside Tweens' frame step (or inside Kill/Complete) on the main thread.
    // They may create, kill and complete any tween, this one included. Setting one again
    // replaces it.
    Self& OnStart(Callback fn);
    Self& OnUpdate(Callback fn);
    Self& OnStepComplete(Callback fn);
    Self& OnComplete(Callback fn);
    Self& OnKill(Callback fn);

    // Removes the tween. With `complete`, it first plays out at once (see Tweens::Kill).
    void Kill(bool complete = false);
    void Complete() { Kill(true); }

    // Empty for a handle to nothing.
    std::string id() const;
    // Seconds of one loop, or of all loops (infinity when endless), delay excluded.
    float duration(bool includeLoops = true) const;
    // Seconds played since the delay ended, all loops counted.
    float elapsed() const;
    int completedLoops() const;

protected:
    friend class Tweens;
    friend class TweenSequence;

    TweenHandleBase() = default;
    explicit TweenHandleBase(std::weak_ptr<detail::TweenCore> core) : m_core(std::move(core)) {}
    Self& self() { return static_cast<Self&>(*this); }

    std::weak_ptr<detail::TweenCore> m_core;
};

class TweenHandle : public TweenHandleBase<TweenHandle> {
public:
    TweenHandle() = default;

private:
    friend class Tweens;
    friend class TweenSequence;
    explicit TweenHandle(std::weak_ptr<detail::TweenCore> core)
        : TweenHandleBase(std::move(core)) {}
};

extern template class TweenHandleBase<TweenHandle>;

}  // namespace engine
