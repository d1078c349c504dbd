#pragma once
// Keeps a matchmaking card out of play: once the match is on, the card's holder glides beside its
// cannon and shrinks, following the camera (any window shape), so the field, the gates and both
// nets stay clear. It goes home again when the game menu is hidden, ready for the next draw.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace game {

class CardDock : public engine::Behaviour {
public:
    bool opponent = false;      // beside the AI's cannon, else beside the player's
    float side = 1;             // +1: right of the cannon (on screen), -1: left
    float worldGap = 1.0f;      // world units from the cannon's centre to the card's near edge
    float dockedScale = 0.6f;   // of the holder, once docked
    float cardHalfWidth = 230;  // canvas units at scale 1
    float glideRate = 9;        // per second, on real time
    // Where the holder waits during the matchmaking in a wide window (canvas width >= 0.9 x
    // height), where the tall screen's places would meet in the middle.
    engine::Vector2 wideHome;
    bool hasWideHome = false;

    bool docked() const { return m_docked; }

    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    bool Target(engine::Vector2& anchored) const;
    engine::Vector2 Home() const;
    bool m_homeKnown = false;
    bool m_docked = false;
    engine::Vector2 m_home;
};

}  // namespace game
