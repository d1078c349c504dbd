#pragma once
// The floating rewarded-video bubble of a match: it crosses the field once while bobbing up and
// down; a tap bursts it and asks for the massive-multiplier video.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Sequence.h"
#include "engine/tween/TweenHandle.h"

namespace game {

class BubbleRV : public engine::Behaviour {
public:
    float timeToCrossScreen = 9.0f;  // seconds to cross; destroyed after that
    float xSize = 2.8f;              // travels from x = xSize to x = -xSize
    float minTimeBubling = 0.8f, maxTimeBubling = 1.6f;
    float minHeighBubling = -2.6f, maxHeighBubling = -0.6f;
    float timer = 0;
    float tapRadius = 0.7f;  // world units around the bubble that count as a tap on it

    void Initialisation();
    void Bubbling();
    void DestroyBubble();
    // A tap on the bubble (from the pointer's ray on the bubble's plane).
    void OnPointerDown();
    engine::Sequence OnButtonClicked();

    void Update() override;
    void OnDestroy() override;

private:
    bool TappedThisFrame() const;
    engine::TweenHandle m_bob;
    bool m_clicked = false;
};

}  // namespace game
