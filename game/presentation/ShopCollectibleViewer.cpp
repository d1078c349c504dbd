#include "game/presentation/ShopCollectibleViewer.h"

#include "engine/core/Scene.h"
#include "game/match/GameManager.h"
#include "game/presentation/SkinLibrary.h"

namespace Tavory::Meta::Shop::UI {

namespace {
// Without a controller (menus on their own) the skin features are on.
bool SkinShopOn() {
    const game::GameManager* gm = game::GameManager::instance().get();
    return gm == nullptr || gm->skinShop;
}
}  // namespace

void ShopCollectibleViewer::OnInitialization(Pattern::FabricRetailer& retailer) {
    shop = WaitViewModel<Shop>(retailer);
    SetVisibilityState(Pattern::Visibility::Visible);
}

ICollectible* ShopCollectibleViewer::Choose(ICollectible* forced) const {
    if (!SkinShopOn()) return shop->GetDefaultCollectibleFor(mainLabel);
    if (forced != nullptr) return forced;
    return m_IsIA ? shop->GetRandomUsedCollectibleFor(mainLabel)
                  : shop->GetCurrentlyUsedCollectibleFor(mainLabel);
}

void ShopCollectibleViewer::UpdatePrefab(ICollectible* forcedCollectible) {
    if (shop == nullptr) return;
    ICollectible* c = Choose(forcedCollectible);
    if (prefabInstance) {
        // Hidden now, gone at the end of the frame: the old and new copies never show together.
        prefabInstance->SetActive(false);
        scene().Destroy(prefabInstance.get());
        prefabInstance.reset();
    }
    m_shown = c;
    if (c == nullptr) return;
    const engine::Prefab prefab = scene().GetSystem<game::SkinLibrary>().Find(c->Prefab());
    if (!prefab.valid()) return;
    prefabInstance = &scene().Instantiate(prefab, m_Parent ? m_Parent.get() : &transform());
}

}  // namespace Tavory::Meta::Shop::UI
