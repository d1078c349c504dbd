#pragma once
// The click of a button: played on every press while the player's sound switch is on.
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace game {

class ClickSound : public engine::Behaviour {
public:
    float volume = 0.5f;

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Event<>::Token m_token = 0;
};

}  // namespace game
