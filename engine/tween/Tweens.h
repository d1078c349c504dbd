#pragma once
// The tween system of a scene (scene.GetSystem<Tweens>()). It owns every running tween and
// advances them once per frame, after Update and the sequences (OnAfterUpdate): scaled tweens
// by the frame's scaled delta, SetUpdate(true) tweens by the real one. Main thread only.
//
// Timing: a tween created during a frame (in Update, LateUpdate, or a tween callback) plays
// from the next frame's step on, like a sequence's Wait started at the same point, so a
// DelayedCall(1) and a co_await Wait(1) started together end together. Its values are not
// touched before then (From tweens excepted, which jump to their start at once). A tween
// chained from OnComplete therefore starts on the next frame; use a sequence when the joint
// must not lose the rest of the frame.
//
// Ids and targets find top-level tweens only (not tweens nested in sequences); a target is
// matched by identity (the Transform, for the Transform tweens). Kill with complete plays the
// rest of a tween at once: it lands on its end values (a Yoyo with an even loop count lands
// back on its start values), remaining loop ends and sequence callbacks fire in order, then
// OnComplete once and OnKill. An endless tween finishes its current loop that way instead.
// Without complete, values stay where they are and only OnKill runs. A tween whose target or
// link has been destroyed stops without any callback, OnKill included.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/SceneSystem.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenSequence.h"

namespace engine {

class Object;

class Tweens final : public SceneSystem {
public:
    explicit Tweens(Scene& scene);
    ~Tweens() override;

    // A value reached through a getter and a setter, from the value the getter returns when
    // the tween starts (after its delay) to `endValue`. The functions are called only while
    // the tween plays; give it SetTarget or SetLink when they reach into an object.
    TweenHandle To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                   float durationSeconds);
    TweenHandle To(std::function<Vector2()> getter, std::function<void(Vector2)> setter,
                   Vector2 endValue, float durationSeconds);
    TweenHandle To(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                   Vector3 endValue, float durationSeconds);
    TweenHandle To(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue,
                   float durationSeconds);
    // An alpha (0 transparent, 1 opaque), for whatever the UI binds: images, texts, groups.
    TweenHandle DOFade(std::function<float()> getAlpha, std::function<void(float)> setAlpha,
                       float endAlpha, float durationSeconds);
    // Calls `callback` after `seconds` of scaled time (SetUpdate(true) for real time). It is
    // the OnComplete of the returned tween: Kill with complete calls it, Kill without does not.
    TweenHandle DelayedCall(float seconds, std::function<void()> callback);
    TweenSequence CreateSequence();

    // Each returns how many tweens it stopped.
    int Kill(const std::string& id, bool complete = false);
    int Kill(const Object& target, bool complete = false);
    int KillAll(bool complete = false);
    int Complete(const std::string& id) { return Kill(id, true); }
    bool IsTweening(const std::string& id) const;
    bool IsTweening(const Object& target) const;
    // Top-level tweens still running (each sequence counts once).
    int activeCount() const;

    // For the module's own factories (engine/tween/TransformTweens): takes ownership of a
    // tween built elsewhere in the module.
    TweenHandle Add(std::shared_ptr<detail::TweenCore> core);

    void OnAfterUpdate(float deltaTime, float unscaledDeltaTime) override;

private:
    template <class>
    friend class TweenHandleBase;
    friend class TweenSequence;

    void KillTween(detail::TweenCore& core, bool complete);
    template <class Pred>
    int KillWhere(Pred pred, bool complete);
    void Step(detail::TweenCore& core, double dt);
    void RunKillCallback(detail::TweenCore& core);
    bool Running(const detail::TweenCore& core) const;

    std::vector<std::shared_ptr<detail::TweenCore>> m_tweens;
    int m_stepDepth = 0;
};

}  // namespace engine
