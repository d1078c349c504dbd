#pragma once
// A tween whose values are a function of its position: one loop of `duration` seconds, eased,
// repeated by its loop type. Value tweens and delayed calls derive from it. Internal.
#include "engine/tween/detail/TweenCore.h"

namespace engine::detail {

class TweenerCore : public TweenCore {
public:
    double loopDuration() const override { return m_duration; }

protected:
    explicit TweenerCore(double durationSeconds) : m_duration(durationSeconds) {}

    // Sets the values for `loopBase` whole changes already added (Incremental loops; 0
    // otherwise) plus the eased fraction `eased` of one more.
    virtual void ApplyProgress(double loopBase, float eased) = 0;

private:
    bool MoveTo(double position, bool fire) override;

    double m_duration;
};

// A tween without values: a delayed call, or a pause in a sequence.
class IntervalCore final : public TweenerCore {
public:
    explicit IntervalCore(double durationSeconds) : TweenerCore(durationSeconds) {}

private:
    void ApplyProgress(double /*loopBase*/, float /*eased*/) override {}
};

}  // namespace engine::detail
