#pragma once
// One sector of the end-of-level wheel: the needle's swing fraction it starts at, what it pays
// and its two labels (one on each half of the arc).
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace game {

struct AngleAndGain {
    float angle = 0;  // threshold on |needle position|, 0 (centre) to 1 (full swing)
    int gain = 1;
    engine::Ref<engine::ui::Text> rightMultiplier;
    engine::Ref<engine::ui::Text> leftMultiplier;
};

}  // namespace game
