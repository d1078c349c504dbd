/*
 * Builds a timeline of tweens and callbacks sorted by start time and moves a playhead over it.
 * Insert and InsertCallback place items and grow the length of one loop; once playback has begun,
 * building is refused. MoveTo splits a move into loops through Forward or Backward, DriveLeg maps
 * the position into the current loop, and ApplyTimeline alternates between moving nested tweens
 * and firing callbacks. A false result from a playing method means the sequence must stop, and
 * each caller passes it up at once.
 */
#include "engine/tween/detail/SequenceCore.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine::detail {

void SequenceCore::SetLoops(int loops, LoopType type) {
    if (type == LoopType::Incremental) {
        Log::Warning(
            fmt::format("{}: incremental loops are not supported on sequences; using "
                        "Restart",
                        Describe()));
        type = LoopType::Restart;
    }
    TweenCore::SetLoops(loops, type);
}

// ---------------------------------------------------------------- building

bool SequenceCore::CanBuild(const char* what) const {
    // GotoLocal sets the advanced state even during the delay, so building closes at the first
    // step, not when the delay ends. This also keeps m_items unchanged while the playing loops
    // iterate over it and run callbacks.
    if (!advanced() && !killed()) return true;
    Log::Warning(fmt::format("{}: {} ignored, the sequence has already started or was killed",
                             Describe(), what));
    return false;
}

bool SequenceCore::Accepts(const TweenCore& tween, const char* what) const {
    const char* why = nullptr;
    if (tween.killed())
        why = "the tween was killed";
    else if (tween.parent())
        why = "the tween is already in a sequence";
    else if (tween.advanced())
        why = "the tween has already started playing";
    else if (tween.owner() != owner())
        why = "the tween belongs to another scene";
    // Walks from this sequence up through its parents. If A holds B and B is asked to take A, A
    // has no parent and passes the checks above, but the walk from B reaches it.
    for (const TweenCore* t = this; t && !why; t = t->parent())
        if (t == &tween) why = "a sequence cannot contain itself";
    if (!why) return true;
    Log::Warning(fmt::format("{}: {} ignored, {}", Describe(), what, why));
    return false;
}

void SequenceCore::Place(Item item) {
    // upper_bound finds the slot after equal starts, so items at the same time keep the order they
    // were added in, which is also the order they are moved and fired in.
    auto at = std::upper_bound(m_items.begin(), m_items.end(), item.start,
                               [](double s, const Item& i) { return s < i.start; });
    m_items.insert(at, std::move(item));
}

bool SequenceCore::Insert(double atSeconds, std::shared_ptr<TweenCore> tween, const char* what) {
    // The null test must come first, since Accepts dereferences the tween.
    if (!tween || !CanBuild(what) || !Accepts(*tween, what)) return false;
    // An endless tween has an infinite duration, which would make this sequence's length infinite
    // and leave no end to append at.
    if (tween->loops() < 0) {
        Log::Warning(
            fmt::format("{}: endless loops inside a sequence play once", tween->Describe()));
        tween->SetLoops(1, tween->loopType());
    }
    tween->SetParent(this);
    // With a length of 2, a tween of 1 second inserted at 1.5 extends it to 2.5, while one
    // inserted at 0.5 leaves it at 2.
    m_duration = std::max(m_duration, atSeconds + tween->fullDuration());
    m_lastInsert = atSeconds;
    Place(Item{atSeconds, std::move(tween), nullptr});
    return true;
}

bool SequenceCore::Append(std::shared_ptr<TweenCore> tween) {
    return Insert(m_duration, std::move(tween), "Append");
}

bool SequenceCore::Join(std::shared_ptr<TweenCore> tween) {
    return Insert(m_lastInsert, std::move(tween), "Join");
}

bool SequenceCore::AppendInterval(double seconds) {
    if (!CanBuild("AppendInterval")) return false;
    // The interval counts as the element added last. From a length of 2, an interval of 1 makes a
    // following Join start at 2 and a following Append at 3.
    m_lastInsert = m_duration;
    m_duration += seconds;
    return true;
}

bool SequenceCore::PrependInterval(double seconds) {
    if (!CanBuild("PrependInterval")) return false;
    // Shifting each item by the same amount keeps the list sorted.
    for (Item& item : m_items) item.start += seconds;
    m_duration += seconds;
    // The new interval begins at 0, so a following Join plays alongside it.
    m_lastInsert = 0;
    return true;
}

bool SequenceCore::InsertCallback(double atSeconds, Callback callback, const char* what) {
    if (!CanBuild(what)) return false;
    m_duration = std::max(m_duration, atSeconds);
    m_lastInsert = atSeconds;
    Place(Item{atSeconds, nullptr, std::move(callback)});
    return true;
}

bool SequenceCore::AppendCallback(Callback callback) {
    return InsertCallback(m_duration, std::move(callback), "AppendCallback");
}

// ---------------------------------------------------------------- playing

bool SequenceCore::MoveTo(double position, bool fire) {
    // m_applied lets the very first move through even when it equals m_pos; otherwise items at
    // time 0 would be missed.
    if (m_applied && position == m_pos) return true;
    m_applied = true;
    return position >= m_pos ? Forward(position, fire) : Backward(position, fire);
}

// Plays each loop boundary on the way in full. With a length of 2, three loops and a move from 0
// to 5, it drives to 2 and to 4, firing onStepComplete at each, then to 5 in the last loop and
// fires onUpdate once.
bool SequenceCore::Forward(double position, bool fire) {
    const int total = loops();
    while (true) {
        const bool lastLoop = total > 0 && m_loop >= total - 1;
        const double legEnd = (m_loop + 1) * m_duration;
        if (lastLoop || position < legEnd - kTimeEpsilon) {
            if (!DriveLeg(position, fire)) return false;
            m_pos = position;
            if (lastLoop && position >= legEnd - kTimeEpsilon) return Finish(fire);
            return fire ? Fire(callbacks.onUpdate) : !Halted();
        }
        if (!DriveLeg(legEnd, fire)) return false;
        m_pos = legEnd;
        // Updated before the callback, so a completion requested inside it counts this loop as
        // done.
        m_completedLoops = ++m_loop;
        if (fire && !Fire(callbacks.onStepComplete)) return false;
        if (loopType() == LoopType::Restart) {
            if (!ApplyTimeline(m_duration, 0.0, false)) return false;
            // Back to -1, not 0: ApplyTimeline skips callbacks at or before its starting point, so
            // from 0 a callback at time 0 would not fire in the next loop. Yoyo keeps the playhead
            // at the end it reached and returns from there.
            m_timeline = -1;
        }
    }
}

// Mirror of Forward, used when an enclosing sequence rewinds or plays in reverse. Clearing
// m_complete lets Finish act again on a later forward pass.
bool SequenceCore::Backward(double position, bool fire) {
    m_complete = false;
    while (true) {
        const double legStart = m_loop * m_duration;
        m_completedLoops = m_loop;
        if (m_loop == 0 || position > legStart - kTimeEpsilon) {
            if (!DriveLeg(position, fire)) return false;
            m_pos = position;
            return fire ? Fire(callbacks.onUpdate) : !Halted();
        }
        if (!DriveLeg(legStart, fire)) return false;
        m_pos = legStart;
        --m_loop;
        if (loopType() == LoopType::Restart) {
            // Back into the end of the previous loop: nested tweens jump to their ends silently.
            if (!ApplyTimeline(std::max(m_timeline, 0.0), m_duration, false)) return false;
            m_timeline = m_duration;
        }
    }
}

bool SequenceCore::Finish(bool fire) {
    if (m_complete) return !Halted();
    m_complete = true;
    // The last loop never advances m_loop: with three loops it stays at 2, so the count is taken
    // from loops().
    m_completedLoops = loops();
    if (!fire) return !Halted();
    // The chain stops at the first callback that throws or halts the sequence, so the later ones
    // do not fire.
    return Fire(callbacks.onUpdate) && Fire(callbacks.onStepComplete) && Fire(callbacks.onComplete);
}

bool SequenceCore::DriveLeg(double position, bool fire) {
    double t = std::clamp(position - m_loop * m_duration, 0.0, m_duration);
    // Odd Yoyo loops run mirrored. With a length of 2, position 2.5 lies 0.5 into loop 1 and maps
    // to time 1.5.
    if (loopType() == LoopType::Yoyo && m_loop % 2 == 1) t = m_duration - t;
    if (!ApplyTimeline(m_timeline, t, fire)) return false;
    m_timeline = t;
    return true;
}

bool SequenceCore::ApplyTimeline(double from, double to, bool fire) {
    // Callbacks fire in time order, each once the nested tweens have been brought to its time,
    // so a tween that ends before a callback has completed when it runs.
    double at = from;
    if (fire && to >= from) {
        for (const Item& item : m_items) {
            // The start of a move is exclusive and its end inclusive. For a callback at 0.5, the
            // step from 0.2 to 0.5 fires it and the step from 0.5 to 0.8 does not.
            if (item.tween || item.start <= from + kTimeEpsilon) continue;
            if (item.start > to + kTimeEpsilon) break;
            if (!MoveTweens(at, item.start, fire)) return false;
            at = m_timeline = item.start;  // a callback that completes the sequence goes on here
            if (!Fire(item.callback)) return false;
        }
    } else if (fire) {
        // The same rule in reverse: callbacks at `from` are skipped and those at `to` fire.
        for (size_t i = m_items.size(); i-- > 0;) {
            const Item& item = m_items[i];
            if (item.tween || item.start >= from - kTimeEpsilon) continue;
            if (item.start < to - kTimeEpsilon) break;
            if (!MoveTweens(at, item.start, fire)) return false;
            at = m_timeline = item.start;
            if (!Fire(item.callback)) return false;
        }
    }
    return MoveTweens(at, to, fire);
}

bool SequenceCore::MoveTweens(double from, double to, bool fire) {
    if (to >= from) {
        for (const Item& item : m_items) {
            // Tweens beyond the playhead are left untouched, so they read their start values only
            // when it reaches them.
            if (item.start > to + kTimeEpsilon) break;
            if (item.tween && !item.tween->GotoLocal(to - item.start, fire)) return false;
        }
        return true;
    }
    // Backwards, last to first, so the earliest tween of a property sets it last.
    for (size_t i = m_items.size(); i-- > 0;) {
        const Item& item = m_items[i];
        if (item.start > from + kTimeEpsilon) continue;  // not reached in this loop
        // The local time can be negative, as when the playhead returns to 0 for a tween starting
        // at 1; GotoLocal clamps that to the tween's start.
        if (item.tween && !item.tween->GotoLocal(to - item.start, fire)) return false;
    }
    return true;
}

}  // namespace engine::detail
