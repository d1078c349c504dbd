#pragma once
// A bot in the player's seat (--autoplay, the simulator): starts matches from the main menu and
// fires when allowed. The expert aims at the best gate with the same path preview the adaptive
// AI uses plus a little human noise; the novice plays like someone new to the game: a rough aim
// anywhere in the cannon's range and a second or two between volleys. With takeOffers it plays the
// win loop like a player who always says yes (the wheel, the gift) when a video is there, and
// declines when none is; without, it leaves the win, lose and bonus screens the plain way.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class Player;

enum class BotSkill { Expert, Novice };

class PlayerBot : public engine::Behaviour {
public:
    engine::Ref<Player> player;
    BotSkill skill = BotSkill::Expert;
    // Novice: a first guess within this part of the range, plus an error of up to noviceError.
    float noviceReach = 0.7f;
    float noviceError = 0.35f;
    float noviceMinDelay = 1.0f;  // seconds between being allowed to fire and firing
    float noviceMaxDelay = 2.0f;
    int candidates = 12;          // aims tried per volley
    float aimNoise = 0.06f;       // uniform noise added to the chosen aim, in aim units
    float menuDelay = 1.0f;       // seconds on a menu before the bot moves on (game time)
    float thinkDelay = 0.35f;     // seconds between being allowed to fire and firing
    bool playMatches = true;      // start matches from the main menu
    bool leaveEndScreens = true;  // press continue / retry / no thanks
    // On the main menu: buy every upgrade the coins cover, then the cheapest skin they cover,
    // and claim offline earnings through the video (the plain claim when no video comes). Off in
    // the simulator.
    bool buyUpgrades = false;
    bool takeOffers = false;  // press the wheel and claim gifts on the win menu

    static constexpr float kGiftBarSeconds = 1.6f;  // the bar's delay, fill and popup

    int volleysFired = 0;
    int ballsFired = 0;

    void Update() override;

private:
    void Aim();
    void AimLikeANovice();
    float ThinkDelay();
    // True while it is busy with the upgrades or the offline popup (no match starts then).
    bool TendProgression();
    // One step through the win menu; true while the bot stays on it.
    bool PlayWinMenu();
    float m_wheelTimer = 0;
    float m_menuTimer = 0;
    float m_thinkTimer = 0;
    float m_delay = -1;  // this volley's wait; drawn when the cannon is ready
};

}  // namespace game
