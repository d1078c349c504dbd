/*
 * Rebuilds the cannon model through the base viewer, dresses it and only then announces its skin,
 * so listeners receive a finished copy. The player's variant repeats this whenever the shop's
 * selection changes, from the moment its view models are ready until DisposeManaged.
 */
#include "game/presentation/CannonCollectibleViewer.h"

#include "game/field/PlayerSkinData.h"
#include "game/presentation/PlayerSkin.h"

namespace Tavory::Meta::Shop::UI {

void CannonCollectibleViewer::UpdatePrefab(ICollectible* forcedCollectible) {
    if (shop == nullptr) return;
    ShopCollectibleViewer::UpdatePrefab(forcedCollectible);
    game::PlayerSkin* skin =
        prefabInstance ? prefabInstance->GetComponent<game::PlayerSkin>() : nullptr;
    if (skin && m_PlayerSkinData) skin->Initialize(m_PlayerSkinData->PairFor(m_IsIA));
    EventOnSkinInitialized.Invoke(skin);
}

void PlayerCannonCollectibleViewer::OnViewModelsReady() {
    CannonCollectibleViewer::OnViewModelsReady();
    if (shop == nullptr) return;
    // The old subscription is dropped first, so view models becoming ready again do not leave two
    // handlers, each rebuilding the model.
    shop->selectedCollectibleChanged.Remove(m_selectionToken);
    m_selectionToken = shop->selectedCollectibleChanged.Add(
        [this](ICollectible* c) { OnSelectedCollectibleChanged(c); });
}

void PlayerCannonCollectibleViewer::DisposeManaged() {
    if (shop) shop->selectedCollectibleChanged.Remove(m_selectionToken);
    m_selectionToken = 0;
}

void PlayerCannonCollectibleViewer::OnSelectedCollectibleChanged(ICollectible* /*collectible*/) {
    UpdatePrefab(nullptr);
}

}  // namespace Tavory::Meta::Shop::UI
