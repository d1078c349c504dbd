#include "engine/tween/detail/TweenerCore.h"

#include <algorithm>
#include <cmath>

namespace engine::detail {

namespace {

struct LoopPoint {
    int loop = 0;         // index of the loop the position is in
    double fraction = 0;  // of that loop, in [0, 1]
    int completed = 0;    // loops finished at the position
};

LoopPoint Locate(double pos, double duration, int loops, double active) {
    LoopPoint p;
    if (loops > 0 && pos >= active - kTimeEpsilon) {
        p.loop = loops - 1;
        p.fraction = 1.0;
        p.completed = loops;
        return p;
    }
    // Only finite tweens can have a zero duration (NormalizeLoops), and those end above.
    p.loop = static_cast<int>(std::floor((pos + kTimeEpsilon) / duration));
    p.fraction = std::clamp((pos - p.loop * duration) / duration, 0.0, 1.0);
    p.completed = p.loop;
    return p;
}

}  // namespace

bool TweenerCore::MoveTo(double position, bool fire) {
    if (m_applied && position == m_pos) return true;
    const bool forward = !m_applied || position > m_pos;
    m_pos = position;
    m_applied = true;

    const LoopPoint p = Locate(position, m_duration, loops(), activeDuration());
    const bool backwardLeg = loopType() == LoopType::Yoyo && p.loop % 2 == 1;
    const double base = loopType() == LoopType::Incremental ? p.loop : 0.0;
    ApplyProgress(base, Eased(static_cast<float>(backwardLeg ? 1.0 - p.fraction : p.fraction)));

    if (!forward) {
        // Played backwards by a sequence: loop ends are not reached again.
        m_completedLoops = p.completed;
        m_complete = false;
        return fire ? Fire(callbacks.onUpdate) : !Halted();
    }
    if (fire && !Fire(callbacks.onUpdate)) return false;
    while (m_completedLoops < p.completed) {
        ++m_completedLoops;
        if (fire && !Fire(callbacks.onStepComplete)) return false;
    }
    if (loops() > 0 && p.completed >= loops() && !m_complete) {
        m_complete = true;
        if (fire && !Fire(callbacks.onComplete)) return false;
    }
    return !Halted();
}

}  // namespace engine::detail
