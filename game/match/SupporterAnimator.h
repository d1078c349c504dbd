#pragma once
// A supporter's cheer: bobs its object up and down while enabled and puts it back where it
// stood when disabled. The stand enables it on a win and disables it otherwise.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class SupporterAnimator : public engine::Behaviour {
public:
    // Editor values.
    float amplitude = 0.18f;  // world units of the highest jump
    float frequency = 2.2f;   // jumps per second
    float phase = 0;          // 0..1 of a jump, so neighbours do not move in step

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    engine::Vector3 m_rest;
    float m_elapsed = 0;
};

}  // namespace game
