#pragma once
// Screen roots and the controls the controller and cannons read. The menus' full dressing comes
// later; these operations switch screens and keep the upgrade block current.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/match/FlagList.h"
#include "game/progression/AngleAndGain.h"

namespace Tavory::Meta::Collectibles {
class CollectibleCounter;
}

namespace game {

class MagicUIElement;
class MiniGameManager;
class SuccessView;

class MenuManager : public engine::Behaviour {
public:
    using GameObjectRef = engine::Ref<engine::GameObject>;

    // Screen roots.
    GameObjectRef mainMenu;
    GameObjectRef gameMenu;
    GameObjectRef winMenu;  // the root of winView
    engine::Ref<SuccessView> winView;
    GameObjectRef loseMenu;
    GameObjectRef bonusPopup;
    GameObjectRef resultPopup;
    GameObjectRef newBallPopup;
    // Controls.
    GameObjectRef tuto;
    GameObjectRef tutoAlternativ;
    GameObjectRef freezeRVButton;  // its parent is the offer's root
    GameObjectRef returnButton;
    GameObjectRef continuousFire;
    GameObjectRef privacyPolicyButton;
    GameObjectRef upgradeBallButton;
    GameObjectRef upgradeBallAdButton;
    GameObjectRef avaibleBallNumber;    // marker: the next ball is affordable
    GameObjectRef unavaibleBallNumber;  // marker: it is not
    GameObjectRef winContinueButton;
    GameObjectRef loseRestartButton;
    GameObjectRef bonusFreeButton;
    GameObjectRef bonusVideoButton;
    GameObjectRef bonusNoThanksButton;
    engine::Ref<engine::ui::Text> levelText;
    engine::Ref<engine::ui::Text> gameLevelText;  // the level, shown during the match
    engine::Ref<engine::ui::Text> winLevelText;   // the level just won, on the win card
    engine::Ref<engine::ui::Text> ballPriceText;
    engine::Ref<engine::ui::Text> ballCountText;
    engine::Ref<engine::ui::Text> resultText;
    engine::Ref<engine::ui::Text> winGainText;
    engine::Ref<engine::ui::Text> loseGainText;
    engine::Ref<Tavory::Meta::Collectibles::CollectibleCounter> monay;
    // Settings and profile.
    GameObjectRef settingButton;
    GameObjectRef settingMenu;
    GameObjectRef closeSetting;
    GameObjectRef haptic;
    engine::Ref<engine::ui::Image> hapticIcon;
    GameObjectRef sound;
    engine::Ref<engine::ui::Image> soundIcon;
    GameObjectRef loadingPopup;
    GameObjectRef bankMenu;
    GameObjectRef leaderboardMenu;
    engine::Ref<engine::ui::InputField> playerNameInputField;
    GameObjectRef flagButton;
    GameObjectRef flagScroll;  // the list's root; its content receives one row per flag
    engine::Ref<engine::Transform> flagScrollContent;
    engine::Ref<FlagList> flagList;  // fills flagScrollContent when the list first shows
    engine::Ref<engine::ui::Slider> debugLevelSlider;
    engine::Ref<engine::ui::Image> playerFlag;
    engine::Ref<engine::ui::Text> playerNameText;
    engine::Ref<engine::ui::Text> playerNameLoseMenu;
    engine::Ref<engine::ui::Image> playerFlagLoseMenu;
    // Matchmaking.
    engine::Ref<MagicUIElement> loadingMatchmaking;
    engine::Ref<MagicUIElement> enemyMagicUi;
    engine::Ref<MagicUIElement> playerMagicUi;
    engine::Ref<engine::ui::Text> enemyName;
    engine::Ref<engine::ui::Image> enemyFlag;
    engine::Ref<engine::ui::Text> enemyNameLoseMenu;
    engine::Ref<engine::ui::Image> enemyFlagLoseMenu;
    engine::Ref<MagicUIElement> magicUiNewBall;
    // The end-of-level wheel and its tuning.
    engine::Ref<MiniGameManager> actualMiniGame;
    float maxAngle = 60;
    float tweenTimeGame = 1.2f;
    float tweenGainText = 0.8f;
    std::vector<AngleAndGain> angleLimits;
    float tweenScaleMultiplierTime = 0.3f;
    float tweenScaleValue = 1.35f;
    GameObjectRef coinFx;  // coin burst shown when the gain has been multiplied
    // Sprites of the haptics icon: [0] on, [1] off.
    std::string hapticSprites[2] = {"icon/check", "icon/close"};
    static constexpr float kFlagRowHeight = 113;

    void Initialisation();
    void Update() override;
    void RestartForGame();
    void OpenMainMenu();
    void OpenGameMenu();
    void OpenWinMenu();
    void OpenLoseMenu();
    void OpenBonusPopup();
    void CloseBonusPopup();
    void OpenResultPopup(const std::string& message);
    void CloseResultPopup();
    void UpdateBallUpgrade();
    engine::Sequence PopupNewBall();
    engine::Sequence EnemySelection();
    void GainMultiplied();
    void OpenSettingMenu();
    void OpenLoadingPopup();
    void Haptic();
    void Sound();
    void SetHaptic();
    void SetSound();
    void ButtonFlagClicked(int number);
    void PlayerNameChanged(const std::string& value);
    void FlagInitialisation();
    void DebugLevelSliderChanged();
    int winGainsShown = 0;  // coins shown on the win menu

private:
    void ShowOnly(const GameObjectRef& screen);
    engine::ScopedHandler<bool> m_shopHandler;
    int m_resultShownFrame = -1;
};

}  // namespace game
