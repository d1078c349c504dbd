/*
 * Passes the game's ad and privacy requests to the SDK of the running scene and turns a finished
 * video into its boost. The kind of boost is kept on this side: RewardedVideo stores it in the
 * class-wide actualRewarded, and RewardedCallback reads it back when the result arrives in a later
 * update. The privacy answer also arrives later, in ShowPolicyButton, so both handlers look up the
 * game controller afresh and cope with its absence.
 */
#include "game/services/TavoryManager.h"

#include <functional>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/match/GameManager.h"
#include "game/match/LevelManager.h"
#include "game/match/MenuManager.h"
#include "game/match/RemoteConfigLoader.h"
#include "sdk/Sdk.h"

namespace game {

namespace {

// Looked up on every call, because each scene has its own SDK and a kept pointer could belong to
// an earlier scene.
sdk::Sdk* RunningSdk() {
    engine::Scene* scene = engine::Scene::Current();
    if (!scene) {
        engine::Log::Error("TavoryManager: no running scene, SDK call skipped");
        return nullptr;
    }
    return &sdk::Sdk::Get(*scene);
}

// A false answer hides the button rather than leaving it as it was.
void ShowPolicyButton(bool applies) {
    const auto& gm = GameManager::instance();
    if (!gm || !gm->menuScript) return;
    if (auto* button = gm->menuScript->privacyPolicyButton.get()) button->SetActive(applies);
}

}  // namespace

void TavoryManager::Initialisation() {
    if (RemoteConfigLoader::RemoteSettings().crosspromo)
        ShowCrossPromo();
    else
        HideCrossPromo();
}

void TavoryManager::ShowBanner() {
    if (auto* sdk = RunningSdk()) sdk->ShowBanner();
}

void TavoryManager::HideBanner() {
    if (auto* sdk = RunningSdk()) sdk->HideBanner();
}

void TavoryManager::ShowGDPRBanner() {
    if (auto* sdk = RunningSdk()) sdk->ShowPrivacyBanner();
}

void TavoryManager::ShowInterstitial() {
    if (auto* sdk = RunningSdk())
        sdk->ShowInterstitial(&TavoryManager::InterstitialCallback, false);
}

void TavoryManager::InterstitialCallback(bool /*completed*/) {}

void TavoryManager::RewardedVideo(RewardedType type) {
    auto* sdk = RunningSdk();
    // No video counts as available while one plays, so a second request ends here and cannot
    // overwrite the purpose of the video on screen.
    if (!sdk || !sdk->IsRewardedVideoAvailable(true)) return;
    actualRewarded() = type;
    sdk->ShowRewardedVideo(&TavoryManager::RewardedCallback, std::string(ToString(type)));
}

void TavoryManager::RewardedCallback(bool result) {
    GameManager* gm = GameManager::instance().get();
    if (!gm) {
        engine::Log::Warning("TavoryManager: video finished without a game controller");
        return;
    }
    // Set before the result is checked, so the cannon is re-armed after an unrewarded video too.
    gm->firstClickTimer = kRearmSeconds;
    if (!result) {
        if (gm->menuScript) gm->menuScript->OpenResultPopup(kVideoNotCompleted);
        return;
    }
    switch (actualRewarded()) {
        case RewardedType::AddBall:
            gm->UpgradeBallLevel();
            break;
        case RewardedType::MultiplyGain:
            if (gm->menuScript) gm->menuScript->GainMultiplied();
            break;
        case RewardedType::Freeze:
            gm->FreezeAI();
            break;
        case RewardedType::MassiveMultiplier:
            gm->MassiveMultiplier();
            break;
        case RewardedType::BonusLevel:
            if (gm->levelManager) gm->levelManager->CreateBonusLevel();
            break;
        case RewardedType::Revive:
        case RewardedType::Continuous:
            break;  // nothing to grant
    }
}

void TavoryManager::ShowCrossPromo() {
    if (auto* sdk = RunningSdk()) sdk->ShowCrossPromo();
}

void TavoryManager::HideCrossPromo() {
    if (auto* sdk = RunningSdk()) sdk->HideCrossPromo();
}

void TavoryManager::ShowGDPRSettings() {
    if (auto* sdk = RunningSdk()) sdk->ShowPrivacySettings();
}

void TavoryManager::NeedToShowPolicyButton() {
    auto* sdk = RunningSdk();
    if (!sdk) return;
    auto& callback = statics().policyCallback;
    if (!callback) callback = std::make_shared<std::function<void(bool)>>(&ShowPolicyButton);
    // The SDK receives a copy of the stored handler and calls it from a later update, not from
    // inside this call.
    sdk->RequestPrivacyApplicability(*callback);
}

}  // namespace game
