#pragma once
// One candidate of the AI's adaptive aim scan: an aim value and the multiplication its path
// is predicted to give.

namespace game {

struct PercentAndBallPower {
    float percent = 0;  // aim value in [-1, 1]
    int ballPower = 1;  // product of the crossed gates' factors; 1 when none

    PercentAndBallPower() = default;
    PercentAndBallPower(float per, int nb) : percent(per), ballPower(nb) {}
};

}  // namespace game
