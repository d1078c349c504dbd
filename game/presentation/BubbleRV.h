#pragma once
// The floating rewarded-video bubble of a match: drifts across the field and bobs; a tap on it
// bursts it and asks for the massive-multiplier video.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class BubbleRV : public engine::Behaviour {
public:
    float driftSpeed = 0.8f;   // units per second across the field
    float bobAmplitude = 0.25f;
    float bobFrequency = 1.2f; // cycles per second
    float lifeTime = 12.0f;    // seconds before it leaves on its own
    float radius = 0.55f;      // tap radius in world units

    void Initialisation();
    void Update() override;
    // A tap at a world point on the field plane; true when it hit the bubble.
    bool TryTap(engine::Vector2 worldPoint);
    void Take();

private:
    float m_age = 0;
    float m_baseY = 0;
    float m_direction = 1;
    bool m_taken = false;
};

}  // namespace game
