/*
 * Lifts the object along a rectified sine above the rest position taken at each enable, which
 * OnDisable restores.
 */
#include "game/match/SupporterAnimator.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

void SupporterAnimator::OnEnable() {
    m_rest = transform().localPosition();
    m_elapsed = 0;
}

void SupporterAnimator::Update() {
    m_elapsed += time().deltaTime();
    const float cycle = frequency * m_elapsed + phase;
    // The absolute value makes each whole cycle one hop; cycle 0.25 gives 0.18 * 0.707, about
    // 0.127.
    const float lift = amplitude * std::fabs(std::sin(engine::Mathf::PI * cycle));
    transform().SetLocalPosition(m_rest + engine::Vector3::up() * lift);
}

void SupporterAnimator::OnDisable() {
    transform().SetLocalPosition(m_rest);
}

}  // namespace game
