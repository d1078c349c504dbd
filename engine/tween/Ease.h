#pragma once
// Easing curves for tweens: each maps the normalised time of one loop, 0 at its start and 1 at
// its end, to the fraction of the change applied. Every curve maps 0 to 0 and 1 to 1; Back and
// Elastic overshoot in between.
namespace engine {

enum class Ease : int {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The ease of a tween that sets none.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// `t` is clamped to [0, 1].
float EvaluateEase(Ease ease, float t);

// Name as written in data ("OutQuad"); "?" for a value outside the enum.
const char* EaseName(Ease ease);

}  // namespace engine
