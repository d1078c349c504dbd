#pragma once
// Spins its object about its own axes.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class Rotate : public engine::Behaviour {
public:
    float speed = 1;
    engine::Vector3 eulerAngles;  // degrees per second at speed 1

    void Update() override;
};

}  // namespace game
