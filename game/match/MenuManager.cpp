/*
 * Switches the game between its screens and popups and keeps the profile, settings, level and ball
 * upgrade shown on them current. Initialisation wires the buttons and fills the widgets; after
 * that, clicks, the controller and Update drive the Open and Close methods. The state itself lives
 * mostly in GameManager: handlers change it there, store settings and profile in the prefs, then
 * redraw the widgets from it. Full screens replace each other through ShowOnly, while popups such
 * as the bonus and new-ball ones are shown and hidden on their own. Matchmaking and the new-ball
 * popup are sequences that run over several frames.
 */
#include "game/match/MenuManager.h"
#include "game/progression/IncrementalManager.h"

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/storage/Storage.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "game/common/StoredKeys.h"
#include "game/framework/CollectibleCounter.h"
#include "game/framework/ShopButton.h"
#include "game/match/GameManager.h"
#include "game/match/Level.h"
#include "game/match/LevelManager.h"
#include "game/match/PrefAndConst.h"
#include "game/match/RemoteConfigLoader.h"
#include "game/presentation/LocKeys.h"
#include "game/presentation/LocManager.h"
#include "game/presentation/MagicUIElement.h"
#include "game/presentation/UiToggles.h"
#include "game/progression/MiniGameManager.h"
#include "game/progression/SuccessView.h"
#include "game/services/TavoryManager.h"
#include "sdk/Sdk.h"

namespace game {

namespace {

using toggles::Bind;
using toggles::SetParentShown;
using toggles::SetShown;

// An unset reference or an object without a Button is skipped, so a scene may leave the control
// out.
void SetInteractable(const engine::Ref<engine::GameObject>& go, bool on) {
    if (!go) return;
    if (auto* button = go->GetComponent<engine::ui::Button>()) button->SetInteractable(on);
}

// Can be null, so callers test the result. Handlers look it up when they fire instead of capturing
// the raw pointer.
GameManager* Game() {
    return GameManager::instance().get();
}

}  // namespace

// The controller must already hold its level manager, flag, name and settings, because they are
// read here. Meant to run once: a second call would add another name handler to the input field.
void MenuManager::Initialisation() {
    SetShown(bankMenu, true);
    SetShown(leaderboardMenu, false);
    Bind(haptic, [this] { Haptic(); });
    Bind(sound, [this] { Sound(); });
    Bind(privacyPolicyButton, [] { TavoryManager::ShowGDPRSettings(); });
    Bind(closeSetting, [this] { OpenMainMenu(); });
    Bind(settingButton, [this] { OpenSettingMenu(); });
    if (playerNameInputField) {
        playerNameInputField->SetCharacterLimit(GameManager::kPlayerNameMaxLength);
        playerNameInputField->onValueChanged.Add(
            [this](const std::string& value) { PlayerNameChanged(value); });
    }
    Bind(flagButton, [this] { SetShown(flagScroll, true); });
    Bind(returnButton, [] {
        if (auto* gm = Game()) gm->InteruptGameReturnToMain();
    });
    Bind(freezeRVButton, [] { TavoryManager::RewardedVideo(RewardedType::Freeze); });
    Bind(upgradeBallButton, [] {
        if (auto* gm = Game()) gm->PayToUpgradeBallLevel();
    });
    Bind(upgradeBallAdButton, [] { TavoryManager::RewardedVideo(RewardedType::AddBall); });
    Bind(continuousFire, [] { TavoryManager::RewardedVideo(RewardedType::Continuous); });
    Bind(winContinueButton, [] {
        if (auto* gm = Game()) gm->ReturnToMainMenuAndRestartGame();
    });
    Bind(loseRestartButton, [] {
        if (auto* gm = Game()) gm->ReturnToMainMenuAndRestartGame();
    });
    // Resolved once, here: if the controller or its level manager is not set by now, the free
    // bonus button does nothing when clicked.
    engine::Ref<LevelManager> levels = Game() ? Game()->levelManager : engine::Ref<LevelManager>();
    Bind(bonusFreeButton, [levels] {
        if (levels) levels->CreateBonusLevel();
    });
    Bind(bonusVideoButton, [] { TavoryManager::RewardedVideo(RewardedType::BonusLevel); });
    Bind(bonusNoThanksButton, [this] { CloseBonusPopup(); });
    SetHaptic();
    SetSound();
    SetShown(newBallPopup, false);
    if (magicUiNewBall) magicUiNewBall->gameObject().SetActive(false);
    auto* gm = Game();
    // A name and flag matter only with opponents or a leaderboard. Passing the current values
    // through the change handlers fills the widgets that show them; otherwise the whole name block
    // is hidden through the field's parent.
    if (gm && (gm->enemySelection || gm->leaderboard)) {
        ButtonFlagClicked(gm->flagNumber);
        PlayerNameChanged(gm->playerName);
        // A FlagList puts off building the rows until the list is wanted; without one they are all
        // created now.
        if (flagList)
            flagList->Want();
        else
            FlagInitialisation();
    } else if (playerNameInputField) {
        if (auto* parent = playerNameInputField->transform().parent())
            parent->gameObject().SetActive(false);
    }
    if (actualMiniGame) actualMiniGame->Initialisation();
    // The handler captures this, so the subscription is held in a member and ends with it. Closing
    // the shop shows mainMenu directly, without passing through ShowOnly.
    m_shopHandler =
        engine::ScopedHandler<bool>(Tavory::Meta::Shop::ShopButton::EventOnShopStateChanged(),
                                    [this](bool open) { SetShown(mainMenu, !open); });
}

void MenuManager::RestartForGame() {
    OpenMainMenu();
}

void MenuManager::Update() {
    // Any later tap closes the result popup; not the one whose quick release opened it.
    auto* input = scene().FindSystem<engine::Input>();
    if (resultPopup && resultPopup->activeInHierarchy() && input && input->GetMouseButtonDown(0) &&
        time().frameCount() != m_resultShownFrame)
        CloseResultPopup();
    // The slider is applied on release rather than during the drag, because applying it reloads
    // the scene. OpenMainMenu sets it to the current level, so a release that leaves it there does
    // nothing.
    auto* gm = Game();
    if (gm && debugLevelSlider && mainMenu && mainMenu->activeInHierarchy() &&
        debugLevelSlider->gameObject().activeInHierarchy() && input && input->GetMouseButtonUp(0) &&
        debugLevelSlider->value() != static_cast<float>(gm->level))
        DebugLevelSliderChanged();
}

// Compares the objects behind the references. `screen` must be one of the seven roots listed:
// another object would hide them all and show nothing. A result or loading popup left open is
// closed by any screen change; bonusPopup and newBallPopup are not in the list and keep their
// state.
void MenuManager::ShowOnly(const GameObjectRef& screen) {
    for (const auto* root :
         {&mainMenu, &gameMenu, &winMenu, &loseMenu, &settingMenu, &loadingPopup, &resultPopup})
        SetShown(*root, root->get() == screen.get());
}

// Price, level and slider are refreshed on every opening, since a match or a purchase may have
// changed them while the menu was hidden.
void MenuManager::OpenMainMenu() {
    ShowOnly(mainMenu);
    UpdateBallUpgrade();
    auto* gm = Game();
    if (levelText && gm) {
        // Against selected opponents the level line is hidden through its parent; the text is
        // still kept up to date.
        if (auto* parent = levelText->transform().parent())
            parent->gameObject().SetActive(!gm->enemySelection);
        LocManager::UpdateTMP(*levelText);
        levelText->SetText(LocManager::Get(LocKeys::kGenericLevel) + " " +
                           std::to_string(gm->level));
    }
    TavoryManager::ShowBanner();
    TavoryManager::ShowGDPRBanner();
    // Without a controller the offer counts as off and is hidden.
    SetShown(continuousFire, gm && gm->packRV);
    SetShown(flagScroll, false);
    // Set without notification, so that refreshing the menu does not look like a user moving the
    // slider.
    if (debugLevelSlider && gm)
        debugLevelSlider->SetValueWithoutNotify(static_cast<float>(gm->level));
}

void MenuManager::OpenSettingMenu() {
    ShowOnly(settingMenu);
    TavoryManager::NeedToShowPolicyButton();
}

// Lies over the current screen instead of replacing it, so ShowOnly is not used; the next screen
// change closes it.
void MenuManager::OpenLoadingPopup() {
    SetShown(loadingPopup, true);
    SetShown(resultPopup, false);
}

// The flag on the controller is flipped first, then stored as 1 or 0, and the icon is redrawn from
// the flag. Without a controller the click has no effect.
void MenuManager::Haptic() {
    auto* gm = Game();
    if (!gm) return;
    gm->hapticActived = !gm->hapticActived;
    scene().GetSystem<engine::Storage>().prefs().SetInt(StoredKeys::kHaptic,
                                                        gm->hapticActived ? 1 : 0);
    SetHaptic();
}

void MenuManager::Sound() {
    auto* gm = Game();
    if (!gm) return;
    gm->soundActived = !gm->soundActived;
    scene().GetSystem<engine::Storage>().prefs().SetInt(StoredKeys::kSound,
                                                        gm->soundActived ? 1 : 0);
    SetSound();
}

void MenuManager::SetHaptic() {
    auto* gm = Game();
    // Haptics swap the sprite, index 0 for on and 1 for off; the sound icon below is hidden
    // instead when sound is off.
    if (hapticIcon && gm) hapticIcon->SetSprite(hapticSprites[gm->hapticActived ? 0 : 1]);
}

void MenuManager::SetSound() {
    auto* gm = Game();
    if (soundIcon && gm) soundIcon->gameObject().SetActive(gm->soundActived);
}

// Runs on a click and also from Initialisation with the current flag, so repeating it with the
// same number must stay harmless. Flag 7 puts the sprite "flag/7" on the player's image, the flag
// button and the lose menu, then closes the list.
void MenuManager::ButtonFlagClicked(int number) {
    auto* gm = Game();
    if (!gm) return;
    gm->flagNumber = number;
    scene().GetSystem<engine::Storage>().prefs().SetInt(StoredKeys::kFlagNumber, number);
    const std::string sprite = "flag/" + std::to_string(number);
    if (playerFlag) playerFlag->SetSprite(sprite);
    if (flagButton)
        if (auto* image = flagButton->GetComponent<engine::ui::Image>()) image->SetSprite(sprite);
    if (playerFlagLoseMenu) playerFlagLoseMenu->SetSprite(sprite);
    SetShown(flagScroll, false);
}

// Called for each edit of the input field, and by Initialisation to show the current name. Every
// call stores the name, so there is no separate confirm step.
void MenuManager::PlayerNameChanged(const std::string& value) {
    auto* gm = Game();
    if (!gm) return;
    gm->playerName = value;
    scene().GetSystem<engine::Storage>().prefs().SetString(StoredKeys::kPlayerName,
                                                           value);  // a bound value
    if (playerNameText) playerNameText->SetText(value);
    // The field differs from `value` when the name did not come from typing. Writing it without
    // notification keeps onValueChanged from calling this method again.
    if (playerNameInputField && playerNameInputField->text() != value)
        playerNameInputField->SetTextWithoutNotify(value);
    if (playerNameLoseMenu) playerNameLoseMenu->SetText(value);
}

// Creates one row per flag in a single pass. Rows are appended to the content, so calling it twice
// would list every flag twice.
void MenuManager::FlagInitialisation() {
    auto* gm = Game();
    if (!gm || !gm->prefScript || !flagScrollContent || !gm->prefScript->elementFlagPrefab.valid())
        return;
    auto& content = *flagScrollContent;
    for (int i = 0; i < gm->prefScript->flagCount; ++i) {
        auto& row = scene().Instantiate(gm->prefScript->elementFlagPrefab, &content);
        // Rows hang downwards from the top of the content: with a height of 113, row 2 sits at y =
        // -226.
        if (auto* rect = row.GetComponent<engine::ui::RectTransform>())
            rect->SetAnchoredPosition({0, -static_cast<float>(i) * kFlagRowHeight});
        if (auto* button = row.GetComponent<engine::ui::Button>())
            button->onClick.Add([this, i] { ButtonFlagClicked(i); });
        const std::string sprite = "flag/" + std::to_string(i);
        // Relies on the prefab's layout: the flag image is on the first child of the first child,
        // and the label is somewhere under the second child. A row laid out otherwise simply keeps
        // its own picture or text.
        if (auto* first = row.transform().childCount() > 0 ? row.transform().GetChild(0) : nullptr)
            if (auto* holder = first->childCount() > 0 ? first->GetChild(0) : nullptr)
                if (auto* image = holder->gameObject().GetComponent<engine::ui::Image>())
                    image->SetSprite(sprite);
        // The row names the country; the sprite's name only when the table has none.
        const auto& names = gm->prefScript->flagNames;
        const std::string shown =
            i < static_cast<int>(names.size()) && !names[static_cast<size_t>(i)].empty()
                ? names[static_cast<size_t>(i)]
                : sprite;
        if (auto* second = row.transform().childCount() > 1 ? row.transform().GetChild(1) : nullptr)
            if (auto* label = second->gameObject().GetComponentInChildren<engine::ui::Text>(true))
                label->SetText(shown);
    }
    // The content is sized by its child count so that the scroll reaches the last row: 10 rows
    // give 1130.
    if (auto* rect = content.gameObject().GetComponent<engine::ui::RectTransform>())
        rect->SetSizeDelta({0, static_cast<float>(content.childCount()) * kFlagRowHeight});
}

// The level is stored before the reload, so the prefs already hold the new value when the scene
// starts again. The cast drops any fraction of the slider's value.
void MenuManager::DebugLevelSliderChanged() {
    auto* gm = Game();
    if (!gm || !debugLevelSlider) return;
    gm->level = static_cast<int>(debugLevelSlider->value());
    scene().GetSystem<engine::Storage>().prefs().SetInt(StoredKeys::kLevel, gm->level);
    scene().ReloadActiveScene();
}

void MenuManager::OpenGameMenu() {
    ShowOnly(gameMenu);
    if (auto* gm = Game(); gm && gameLevelText) {
        LocManager::UpdateTMP(*gameLevelText);
        gameLevelText->SetText(LocManager::Get(LocKeys::kGenericLevel) + " " +
                               std::to_string(gm->level));
    }
    // Each match starts with the first tutorial form and with no freeze offer, whatever the last
    // match left visible.
    SetShown(tuto, true);
    SetShown(tutoAlternativ, false);
    SetParentShown(freezeRVButton, false);
}

// Besides showing the card, this puts the wheel back to its starting state, so the order of the
// steps below matters.
void MenuManager::OpenWinMenu() {
    ShowOnly(winMenu);
    if (auto* gm = Game(); gm && winLevelText) {
        // The controller has already moved on to the next level (a bonus level keeps it).
        const int won = gm->isBonusLevel ? gm->level : gm->level - 1;
        // After a win on level 7 the controller holds 8 and the card reads 7; after a bonus level
        // with 8 in force it reads 8.
        LocManager::UpdateTMP(*winLevelText);
        winLevelText->SetText(LocManager::Get(LocKeys::kGenericLevel) + " " + std::to_string(won));
    }
    // The confetti belonged to the moment of winning; it does not rain behind the card.
    if (auto* gm = Game(); gm && gm->levelManager && gm->levelManager->actualLevel)
        for (auto& confetti : gm->levelManager->actualLevel->m_Confettis)
            if (confetti) confetti->SetActive(false);
    if (winView && actualMiniGame) winView->OnLevelComplete(*actualMiniGame);
    // The scale tweens are ended before the labels go back to scale 1 below; one still running
    // would overwrite that reset.
    scene().GetSystem<engine::Tweens>().Kill(MiniGameManager::kScaleTweenId, true);
    SetShown(coinFx, false);
    if (actualMiniGame) actualMiniGame->RestartForGame();
    for (auto& entry : angleLimits)
        for (auto* label : {entry.rightMultiplier.get(), entry.leftMultiplier.get()})
            if (label) label->transform().SetLocalScale({1, 1, 1});
    // The plain gain is written here only when there is no wheel.
    if (winGainText && !actualMiniGame) winGainText->SetText("+" + std::to_string(winGainsShown));
}

void MenuManager::OpenLoseMenu() {
    ShowOnly(loseMenu);
    if (enemyNameLoseMenu) {
        auto* parent = enemyNameLoseMenu->transform().parent();
        // The opponent's block is rooted two levels above the name label, so that is the object to
        // show or hide.
        auto* grand = parent ? parent->parent() : nullptr;
        if (grand) grand->gameObject().SetActive(Game() && Game()->enemySelection);
    }
    auto* gm = Game();
    // Integer division rounds down: a win gain of 25 shows "+12".
    if (loseGainText && gm && gm->prefScript)
        loseGainText->SetText("+" + std::to_string(gm->prefScript->winGains / 2));
}

// bonusPopup is not among ShowOnly's roots, so the other screens are hidden by hand; gameMenu is
// left as it is.
void MenuManager::OpenBonusPopup() {
    for (const auto* root : {&mainMenu, &winMenu, &loseMenu, &resultPopup}) SetShown(*root, false);
    SetShown(bonusPopup, true);
    auto* gm = Game();
    // At 0 the free button is offered, above 0 the video one. No controller counts as 0.
    const int last = gm ? gm->lastBonusLevel : 0;
    auto grandparentShown = [](const GameObjectRef& go, bool shown) {
        if (!go) return;
        auto* parent = go->transform().parent();
        auto* grand = parent ? parent->parent() : nullptr;
        if (grand) grand->gameObject().SetActive(shown);
    };
    grandparentShown(bonusFreeButton, last == 0);
    grandparentShown(bonusVideoButton, last > 0);
    SetParentShown(bonusNoThanksButton, false);
    // The refusal button appears after three seconds. The reference is passed as a parameter
    // because a coroutine copies its parameters into its frame, whereas captures live in the
    // lambda object, which is gone once this statement ends.
    StartSequence([](GameObjectRef noThanks) -> engine::Sequence {
        co_await engine::Wait(3.0f);
        SetParentShown(noThanks, true);
    }(bonusNoThanksButton));
}

// Shows no screen itself; what comes next is left to the controller's restart.
void MenuManager::CloseBonusPopup() {
    SetShown(bonusPopup, false);
    if (auto* gm = Game()) gm->RestartForGame();
}

void MenuManager::OpenResultPopup(const std::string& message) {
    SetShown(resultPopup, true);
    // Update compares this frame with the current one to tell the opening tap from a later one.
    m_resultShownFrame = time().frameCount();
    if (resultText) resultText->SetText(message);
}

void MenuManager::CloseResultPopup() {
    SetShown(resultPopup, false);
}

// Must be called again whenever coins, price or ball level change, as nothing here watches them.
// In incremental mode the markers and the ball count are hidden, but both buttons are still
// updated.
void MenuManager::UpdateBallUpgrade() {
    auto* gm = Game();
    if (!gm) return;
    const bool incremental = IncrementalManager::Enabled();
    const int price = gm->GetBallPrice();
    const double coins = monay ? monay->amountValue() : 0.0;
    if (ballPriceText) ballPriceText->SetText(std::to_string(price));
    // Having exactly the price is enough: 100 coins buy a ball that costs 100. A missing counter
    // counts as 0 coins.
    const bool affordable = coins >= static_cast<double>(price);
    SetShown(avaibleBallNumber, affordable && !incremental);
    SetShown(unavaibleBallNumber, !affordable && !incremental);
    SetInteractable(upgradeBallButton, coins >= static_cast<double>(price));
    auto& sdk = sdk::Sdk::Get(scene());
    sdk.RewardedVideoButtonShown("UpgradeBallNumber");
    SetInteractable(upgradeBallAdButton, sdk.IsRewardedVideoAvailable(true));
    if (ballCountText) {
        ballCountText->gameObject().SetActive(!incremental);
        // The count adds the base balls to the upgrade level: level 3 with a base of 2 shows 5.
        const int balls = gm->ballLevel + (gm->prefScript ? gm->prefScript->baseBalls : 0);
        LocManager::UpdateTMP(*ballCountText);
        ballCountText->SetText(std::to_string(balls) + LocManager::Get(LocKeys::kUpgradesBalls));
    }
}

engine::Sequence MenuManager::PopupNewBall() {
    SetShown(newBallPopup, true);
    if (magicUiNewBall) magicUiNewBall->ShowAll();
    if (auto* gm = Game()) gm->checkUpgradeTimer = 3.0f;
    // This sequence does not turn the ad button on again; UpdateBallUpgrade does, once a video is
    // available.
    SetInteractable(upgradeBallAdButton, false);
    co_await engine::Wait(2.0f);
    if (magicUiNewBall)
        magicUiNewBall->HideAll();
    else
        SetShown(newBallPopup, false);
}

// Flicks through random opponents like a draw. The last one picked stays on the labels, so the
// choice is made by when the loop stops.
engine::Sequence MenuManager::EnemySelection() {
    auto& rng = scene().random();
    // With 1 to 3 seconds in total and steps of 0.15 to 0.35, about 3 to 20 opponents are shown.
    // The last step may run slightly past the total.
    float remaining = rng.Range(1.0f, 3.0f);
    for (auto* element : {loadingMatchmaking.get(), enemyMagicUi.get(), playerMagicUi.get()}) {
        if (!element) continue;
        element->gameObject().SetActive(true);
        element->ShowAll();
    }
    while (remaining > 0) {
        const float step = rng.Range(0.15f, 0.35f);
        if (auto* gm = Game(); gm && gm->prefScript) {
            const Identity opponent = gm->prefScript->GetRandomIdentity();
            const std::string flag = "flag/" + std::to_string(opponent.flag);
            // The lose menu gets the same name and flag in each step, so it later shows the
            // opponent that was met.
            for (auto* label : {enemyName.get(), enemyNameLoseMenu.get()})
                if (label) label->SetText(opponent.name);
            for (auto* image : {enemyFlag.get(), enemyFlagLoseMenu.get()})
                if (image) image->SetSprite(flag);
        }
        co_await engine::Wait(step);
        remaining -= step;
    }
    if (loadingMatchmaking) loadingMatchmaking->HideAll();
    if (playerMagicUi) playerMagicUi->EventAll();
    if (enemyMagicUi) enemyMagicUi->EventAll();
}

void MenuManager::GainMultiplied() {
    if (actualMiniGame) actualMiniGame->GainMultiplied();
    // The burst stays on until OpenWinMenu hides it for the next win.
    SetShown(coinFx, true);
}

}  // namespace game
