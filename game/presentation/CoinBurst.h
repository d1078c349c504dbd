#pragma once
// A burst of coins from the object's centre, played each time the object is shown; the object
// hides itself when the coins have faded. UI only (a RectTransform parent).
#include "engine/core/Component.h"

namespace game {

class CoinBurst : public engine::Behaviour {
public:
    int coins = 14;
    float radius = 260;    // canvas units the coins fly out to
    float seconds = 0.9f;  // flight and fade

    void OnEnable() override;
};

}  // namespace game
