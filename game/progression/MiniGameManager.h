#pragma once
// The end-of-level multiplier wheel on the win card: a needle swings over an arc of multiplier
// labels; the wheel button freezes it and asks for a video, whose success multiplies the
// level's coin gain by the sector under the needle while the gain label counts up. Its tuning
// (angles, durations, sectors) is read from the menu manager. Main thread.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "game/progression/AngleAndGain.h"

namespace game {

class MenuManager;

class MiniGameManager : public engine::Behaviour {
public:
    static constexpr const char* kRotationTweenId = "WinRotation";
    static constexpr const char* kScaleTweenId = "MultiplierScale";
    static constexpr const char* kPlacement = "EndLevel_CoinMultiplicator";
    // What a needle nearer the centre than every sector pays.
    static constexpr int kCentreGain = 5;

    using GameObjectRef = engine::Ref<engine::GameObject>;

    engine::Ref<MenuManager> menu;       // holds the tuning and the win menu's root
    GameObjectRef miniGameButtonParent;  // group of the wheel (video) button
    GameObjectRef afterMiniGameButtonParent;
    GameObjectRef arrowParent;     // the needle, turned about the screen's normal
    GameObjectRef barParent;       // the arc of labels
    GameObjectRef continueButton;  // its parent is what gets shown or hidden
    GameObjectRef miniGameButton;
    GameObjectRef afterMiniGameButton;
    GameObjectRef m_NoThanksButton;
    engine::Ref<engine::ui::Text> gainText;
    engine::Ref<engine::ui::Text> miniGameButtonText;  // "CLAIM X<gain under the needle>!"

    bool gamePlayed = false;
    float percentRotation = 0;  // -1 .. +1 of maxAngle
    float percentGainText = 0;  // count-up progress of the gain label
    int sens = 1;
    int multi = 1;
    float timerShowNoThanks = 0;

    // Once, by the menu manager at start-up.
    void Initialisation();
    // Each time the win menu opens.
    void RestartForGame();
    void GameButtonClicked();
    // The MultiplyGain video succeeded: credit the extra coins and count the label up.
    void GainMultiplied();
    // The level's coin gain as shown now (also the in-level score board's figure).
    int GetGains() const;

    void RotationTween(float time);
    void RotationTweenFinished();
    void ActualizeRotation();
    void ActualizeGainText();
    int DetermineMultiplier();
    void SetListeners();

    void Update() override;

private:
    bool WinMenuShown() const;
    // The first sector whose threshold the needle is past, or none (the centre).
    const AngleAndGain* SectorUnderNeedle() const;
    int m_shownGain = 0;
    std::string m_shownLanguage;
};

}  // namespace game
