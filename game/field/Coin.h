#pragma once
// A spinning coin of the bonus levels; the first ball through it collects it and flies on.
#include "engine/core/Component.h"

namespace game {

class Coin : public engine::Behaviour {
public:
    float rotationSpeed = 0;  // degrees per second about its own x axis

    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void Collect();

private:
    bool m_collected = false;
};

}  // namespace game
