#pragma once
// Screen roots and the controls the controller and cannons read. The menus' full dressing comes
// later; these operations switch screens and keep the upgrade block current.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace Tavory::Meta::Collectibles {
class CollectibleCounter;
}

namespace game {

class MenuManager : public engine::Behaviour {
public:
    using GameObjectRef = engine::Ref<engine::GameObject>;

    // Screen roots.
    GameObjectRef mainMenu;
    GameObjectRef gameMenu;
    GameObjectRef winMenu;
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
    GameObjectRef winContinueButton;
    GameObjectRef loseRestartButton;
    GameObjectRef bonusFreeButton;
    GameObjectRef bonusVideoButton;
    GameObjectRef bonusNoThanksButton;
    engine::Ref<engine::ui::Text> levelText;
    engine::Ref<engine::ui::Text> ballPriceText;
    engine::Ref<engine::ui::Text> ballCountText;
    engine::Ref<engine::ui::Text> resultText;
    engine::Ref<engine::ui::Text> winGainText;
    engine::Ref<engine::ui::Text> loseGainText;
    engine::Ref<Tavory::Meta::Collectibles::CollectibleCounter> monay;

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
    int winGainsShown = 0;  // coins shown on the win menu

private:
    void ShowOnly(const GameObjectRef& screen);
};

}  // namespace game
