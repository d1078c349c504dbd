#pragma once
// A sequence: a timeline of nested tweens and callbacks, itself a tween (delay, loops,
// callbacks). It owns its nested tweens and places them by absolute time, so nothing is lost
// at the joints. Internal.
//
// Playing forward, nested tweens are moved in order of their start time and callbacks fire in
// time order as the playhead reaches them, after the nested tweens have been brought to their
// time. Yoyo loops play the timeline backwards: nested tweens run in reverse, callbacks fire
// again as they are passed, nested loop and complete callbacks do not.
// Restart loops put every nested tween back to its start (last to first) without callbacks.
// Nested tweens capture their start values the first time the playhead reaches them.
#include <memory>
#include <vector>

#include "engine/tween/detail/TweenCore.h"

namespace engine::detail {

class SequenceCore final : public TweenCore {
public:
    SequenceCore() = default;

    bool isSequence() const override { return true; }
    double loopDuration() const override { return m_duration; }
    void SetLoops(int loops, LoopType type) override;

    // Building; each logs and returns false when refused (the sequence has started, the tween
    // is nested elsewhere, has played, was killed, or would contain this sequence).
    bool Insert(double atSeconds, std::shared_ptr<TweenCore> tween, const char* what);
    bool Append(std::shared_ptr<TweenCore> tween);
    bool Join(std::shared_ptr<TweenCore> tween);
    bool AppendInterval(double seconds);
    bool PrependInterval(double seconds);
    bool InsertCallback(double atSeconds, Callback callback, const char* what);
    bool AppendCallback(Callback callback);

    size_t itemCount() const { return m_items.size(); }

private:
    struct Item {
        double start = 0;
        std::shared_ptr<TweenCore> tween;  // null for a callback
        Callback callback;
    };

    bool MoveTo(double position, bool fire) override;
    bool Forward(double position, bool fire);
    bool Backward(double position, bool fire);
    bool Finish(bool fire);
    // Moves the timeline of the current loop to where `position` falls in it.
    bool DriveLeg(double position, bool fire);
    bool ApplyTimeline(double from, double to, bool fire);
    bool MoveTweens(double from, double to, bool fire);
    bool CanBuild(const char* what) const;
    bool Accepts(const TweenCore& tween, const char* what) const;
    void Place(Item item);

    std::vector<Item> m_items;  // sorted by start time, stable
    double m_duration = 0;      // one loop
    double m_lastInsert = 0;    // where Join puts the next tween
    int m_loop = 0;             // loop the playhead is in
    double m_timeline = -1;     // playhead within the loop; -1: before anything of this loop
};

}  // namespace engine::detail
