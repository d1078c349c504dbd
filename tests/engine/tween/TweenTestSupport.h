#pragma once
// Shared fixture for the tween tests: a real scene on the virtual clock, its Tweens system,
// and a journal that callbacks write to.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/tween/Tweens.h"

namespace tweentest {

struct Journal {
    std::vector<std::string> lines;
    std::function<void()> Note(std::string line) {
        return [this, line] { lines.push_back(line); };
    }
    int Count(const std::string& line) const {
        int n = 0;
        for (auto& l : lines) n += l == line;
        return n;
    }
};

struct TweenScene {
    engine::Scene scene;
    engine::Tweens& tweens = scene.GetSystem<engine::Tweens>();
    Journal journal;

    // A float tween on `value` with a linear ease, the simplest thing to reason about.
    engine::TweenHandle Linear(float& value, float to, float seconds) {
        return tweens.To([&value] { return value; }, [&value](float v) { value = v; }, to, seconds)
            .SetEase(engine::Ease::Linear);
    }
};

}  // namespace tweentest
