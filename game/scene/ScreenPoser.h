#pragma once
// A developer aid for screenshots and look checks (--show-screen): once the game is up, opens one
// screen of the menus as the game itself would.
#include <string>

#include "engine/core/Component.h"

namespace game {

class ScreenPoser : public engine::Behaviour {
public:
    // "main", "settings", "win", "gift" (the win that completes a gift bar), "lose", "bonus",
    // "matchmaking", "result", "newball", "flags", "bubble" (a match with the floating bubble).
    std::string screen;
    float delay = 1.2f;
    static constexpr int kPosedScore =
        1240;  // seconds after start, so the loading and the camera move are done

    static bool Known(const std::string& name);
    void Update() override;

private:
    bool m_done = false;
    bool m_bubblePending = false;
    float m_elapsed = 0;
};

}  // namespace game
