#pragma once
// A grass tuft, tilted at random when created, mown by the first ball through it.
#include "engine/core/Component.h"

namespace game {

class Grass : public engine::Behaviour {
public:
    float angle = 0;  // degrees

    void Awake() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
};

}  // namespace game
