/*
 * Paints one upgrade button and turns its press into an upgrade request. Initialize stores the
 * kind, its title key and its active colours; it must run before RefreshUpgradeData, which builds
 * the label and repaints from them. The video flag kept by the last refresh then decides which way
 * Upgrade goes: straight to IncrementalManager, or through a rewarded video first.
 */
#include "game/progression/IncrementalButton.h"

#include "engine/core/Scene.h"
#include "game/framework/ShortString.h"
#include "game/presentation/HapticManager.h"
#include "game/presentation/LocManager.h"
#include "game/progression/IncrementalManager.h"
#include "sdk/Sdk.h"

namespace game {

std::string IncrementalButton::Placement(EIncrementalType type) {
    return std::string(ToString(type)) + "RVIncrementalUpgrade";
}

void IncrementalButton::Initialize(const IncrementalViewValuesData& data) {
    m_Type = data.type;
    if (m_Icon) m_Icon->SetSprite(data.viewConfig.icon);
    m_InteractableBackgroundColor = data.viewConfig.color;
    if (m_Background) m_Background->SetColor(m_InteractableBackgroundColor);
    m_InteractableShadowColor = data.viewConfig.shadowColor;
    if (m_Shadow) m_Shadow->SetColor(m_InteractableShadowColor);
    m_TitlePrefix = data.viewConfig.title;
}

void IncrementalButton::RefreshUpgradeData(const IncrementalUpgradeValuesData& data) {
    LocManager::UpdateTMP(m_LevelText.get());
    RefreshButton(data.isRV, data.interactable);
    // Levels are stored from 0, so the label adds one: stored level 4 reads "X5".
    if (m_LevelText)
        m_LevelText->SetText(LocManager::Get(m_TitlePrefix) + " X" +
                             std::to_string(data.level + 1));
    if (m_PriceText) m_PriceText->SetText(Tavory::ExtensionMethodsFloat::ToShortString(data.price));
}

void IncrementalButton::RefreshButton(bool _RV, bool _Interactable) {
    // Kept because Upgrade has no other sign of whether this press costs coins or a video, so the
    // press matches what the button last showed.
    m_RVState = _RV;
    if (m_PriceParent) m_PriceParent->SetActive(!_RV);
    if (m_RVIcon) m_RVIcon->SetActive(_RV);
    if (m_Button) m_Button->SetInteractable(_Interactable);
    if (m_Background)
        m_Background->SetColor(_Interactable ? m_InteractableBackgroundColor
                                             : m_UninteractableBackgroundColor);
    if (m_Shadow)
        m_Shadow->SetColor(_Interactable ? m_InteractableShadowColor : m_UninteractableShadowColor);
}

void IncrementalButton::Upgrade() {
    HapticManager::Haptic(HapticForce::Light);
    if (!m_RVState) {
        if (auto* manager = IncrementalManager::Instance()) manager->UpgradeValue(m_Type, false);
        return;
    }
    // The callback captures a copy of the type and not the button, since the video may end after
    // the button is gone. The manager is looked up again at that point for the same reason.
    const EIncrementalType type = m_Type;
    sdk::Sdk::Get(scene()).ShowRewardedVideo(
        [type](bool success) {
            // A video that did not succeed requests no upgrade, so the level stays as it was.
            if (!success) return;
            if (auto* manager = IncrementalManager::Instance()) manager->UpgradeValue(type, true);
        },
        Placement(type));
}

}  // namespace game
