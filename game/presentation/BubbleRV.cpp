#include "game/presentation/BubbleRV.h"

#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "game/match/GameManager.h"
#include "game/services/TavoryManager.h"

namespace game {

namespace {
constexpr float kFieldHalfWidth = 3.0f;
}

void BubbleRV::Initialisation() {
    m_age = 0;
    m_taken = false;
    m_direction = random().Range(0, 2) == 0 ? 1.0f : -1.0f;
    m_baseY = random().Range(-2.5f, -0.8f);
    transform().SetPosition({-m_direction * kFieldHalfWidth, m_baseY, -0.4f});
}

void BubbleRV::Update() {
    if (m_taken) return;
    m_age += time().deltaTime();
    auto p = transform().position();
    p.x += m_direction * driftSpeed * time().deltaTime();
    p.y = m_baseY + bobAmplitude * std::sin(2.0f * std::numbers::pi_v<float> * bobFrequency * m_age);
    transform().SetPosition(p);
    if (m_age > lifeTime || std::fabs(p.x) > kFieldHalfWidth + 0.8f) scene().Destroy(&gameObject());
}

bool BubbleRV::TryTap(engine::Vector2 worldPoint) {
    if (m_taken) return false;
    const auto p = transform().position();
    const float dx = worldPoint.x - p.x, dy = worldPoint.y - p.y;
    if (dx * dx + dy * dy > radius * radius) return false;
    Take();
    return true;
}

void BubbleRV::Take() {
    m_taken = true;
    if (GameManager::instance) GameManager::instance->bubbleGameobject.reset();
    TavoryManager::RewardedVideo(RewardedType::MassiveMultiplier);
    scene().Destroy(&gameObject());
}

}  // namespace game
