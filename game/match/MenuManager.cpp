#include "game/match/MenuManager.h"

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "game/framework/CollectibleCounter.h"
#include "game/match/GameManager.h"
#include "game/match/LevelManager.h"
#include "game/match/PrefAndConst.h"
#include "game/match/RemoteConfigLoader.h"
#include "game/services/TavoryManager.h"
#include "sdk/Sdk.h"

namespace game {

namespace {

void SetShown(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}

void SetParentShown(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (!go) return;
    if (auto* parent = go->transform().parent()) parent->gameObject().SetActive(shown);
}

void Bind(const engine::Ref<engine::GameObject>& go, std::function<void()> fn) {
    if (!go) return;
    if (auto* button = go->GetComponent<engine::ui::Button>()) button->onClick.Add(std::move(fn));
}

void SetInteractable(const engine::Ref<engine::GameObject>& go, bool on) {
    if (!go) return;
    if (auto* button = go->GetComponent<engine::ui::Button>()) button->SetInteractable(on);
}

GameManager* Game() { return GameManager::instance.get(); }

}  // namespace

void MenuManager::Initialisation() {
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
    engine::Ref<LevelManager> levels = Game() ? Game()->levelManager : engine::Ref<LevelManager>();
    Bind(bonusFreeButton, [levels] {
        if (levels) levels->CreateBonusLevel();
    });
    Bind(bonusVideoButton, [] { TavoryManager::RewardedVideo(RewardedType::BonusLevel); });
    Bind(bonusNoThanksButton, [this] { CloseBonusPopup(); });
}

void MenuManager::RestartForGame() { OpenMainMenu(); }

void MenuManager::Update() {
    // Any tap closes the result popup.
    auto* input = scene().FindSystem<engine::Input>();
    if (resultPopup && resultPopup->activeInHierarchy() && input && input->GetMouseButtonDown(0))
        CloseResultPopup();
}

void MenuManager::ShowOnly(const GameObjectRef& screen) {
    for (const auto* root : {&mainMenu, &gameMenu, &winMenu, &loseMenu, &resultPopup})
        SetShown(*root, root->get() == screen.get());
}

void MenuManager::OpenMainMenu() {
    ShowOnly(mainMenu);
    UpdateBallUpgrade();
    auto* gm = Game();
    if (levelText && gm) {
        if (auto* parent = levelText->transform().parent())
            parent->gameObject().SetActive(!gm->enemySelection);
        levelText->SetText("Level " + std::to_string(gm->level));
    }
    TavoryManager::ShowBanner();
    TavoryManager::ShowGDPRBanner();
    SetShown(continuousFire, gm && gm->packRV);
}

void MenuManager::OpenGameMenu() {
    ShowOnly(gameMenu);
    SetShown(tuto, true);
    SetShown(tutoAlternativ, false);
    SetParentShown(freezeRVButton, false);
}

void MenuManager::OpenWinMenu() {
    ShowOnly(winMenu);
    if (winGainText) winGainText->SetText("+" + std::to_string(winGainsShown));
}

void MenuManager::OpenLoseMenu() {
    ShowOnly(loseMenu);
    auto* gm = Game();
    if (loseGainText && gm && gm->prefScript)
        loseGainText->SetText("+" + std::to_string(gm->prefScript->winGains / 2));
}

void MenuManager::OpenBonusPopup() {
    for (const auto* root : {&mainMenu, &winMenu, &loseMenu, &resultPopup}) SetShown(*root, false);
    SetShown(bonusPopup, true);
    auto* gm = Game();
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
    StartSequence([](GameObjectRef noThanks) -> engine::Sequence {
        co_await engine::Wait(3.0f);
        SetParentShown(noThanks, true);
    }(bonusNoThanksButton));
}

void MenuManager::CloseBonusPopup() {
    SetShown(bonusPopup, false);
    if (auto* gm = Game()) gm->RestartForGame();
}

void MenuManager::OpenResultPopup(const std::string& message) {
    SetShown(resultPopup, true);
    if (resultText) resultText->SetText(message);
}

void MenuManager::CloseResultPopup() { SetShown(resultPopup, false); }

void MenuManager::UpdateBallUpgrade() {
    auto* gm = Game();
    if (!gm) return;
    const bool incremental = RemoteConfigLoader::RemoteSettings.incremental;
    const int price = gm->GetBallPrice();
    const double coins = monay ? monay->amountValue() : 0.0;
    if (ballPriceText) ballPriceText->SetText(std::to_string(price));
    SetInteractable(upgradeBallButton, coins >= static_cast<double>(price));
    auto& sdk = sdk::Sdk::Get(scene());
    sdk.RewardedVideoButtonShown("UpgradeBallNumber");
    SetInteractable(upgradeBallAdButton, sdk.IsRewardedVideoAvailable(true));
    if (ballCountText) {
        ballCountText->gameObject().SetActive(!incremental);
        const int balls = gm->ballLevel + (gm->prefScript ? gm->prefScript->baseBalls : 0);
        ballCountText->SetText(std::to_string(balls) + " Balls");
    }
}

engine::Sequence MenuManager::PopupNewBall() {
    SetShown(newBallPopup, true);
    if (auto* gm = Game()) gm->checkUpgradeTimer = 3.0f;
    SetInteractable(upgradeBallAdButton, false);
    co_await engine::Wait(2.0f);
    SetShown(newBallPopup, false);
}

engine::Sequence MenuManager::EnemySelection() {
    auto& rng = scene().random();
    float remaining = rng.Range(1.0f, 3.0f);
    while (remaining > 0) {
        const float step = rng.Range(0.15f, 0.35f);
        if (auto* gm = Game(); gm && gm->prefScript) (void)gm->prefScript->GetRandomIdentity();
        co_await engine::Wait(step);
        remaining -= step;
    }
}

void MenuManager::GainMultiplied() {}

}  // namespace game
