/*
 * Opens and closes the shop and shows or hides the button's root to match. Once the view models
 * are ready it listens to categoryChanged, so the root follows the shop whoever opened it. The
 * actions change the shop first, then the cross-promotion, then raise the class-wide event.
 */
#include "game/framework/ShopButton.h"

#include "engine/core/Log.h"
#include "game/common/Seams.h"
#include "game/framework/Fabric.h"

namespace Tavory::Meta::Shop {

namespace {
game::IShopSwitches* Switches() {
    return game::Seams::Current().shop.get();
}
}  // namespace

ShopButton::ShopButton() {
    // The view's own object is the button's host; its root does the showing and hiding.
    SetVisibilityState(Pattern::Visibility::Visible);
}

void ShopButton::OnInitialization(Pattern::FabricRetailer& retailer) {
    m_shop = WaitViewModel<Shop>(retailer);
}

void ShopButton::OnViewModelsReady() {
    // Still null if the retailer had no shop when OnInitialization asked.
    if (m_shop == nullptr) m_shop = Pattern::FabricFacade::Retailer().GetViewModel<Shop>();
    if (m_shop == nullptr) {
        engine::Log::Warning("ShopButton: no shop view model");
        return;
    }
    // Removed first so that a repeated call leaves one subscription, not two.
    m_shop->categoryChanged.Remove(m_categoryToken);
    m_categoryToken = m_shop->categoryChanged.Add([this](Category*) { RefreshRoot(); });
    RefreshRoot();
}

void ShopButton::DisposeManaged() {
    if (m_shop) m_shop->categoryChanged.Remove(m_categoryToken);
    m_shop = nullptr;
}

bool ShopButton::CrossPromoOn() {
    const game::IShopSwitches* switches = Switches();
    return switches && switches->CrossPromoOn();
}

void ShopButton::ShowShop() {
    if (m_shop == nullptr) {
        engine::Log::Warning("ShopButton: the shop is not ready; not opening");
        return;
    }
    m_shop->Show();
    // CrossPromoOn() is true only when the switches exist, so Switches() is not null here.
    if (CrossPromoOn()) Switches()->SetCrossPromo(false);
    EventOnShopStateChanged().Invoke(true);
}

void ShopButton::HideShop() {
    if (m_shop == nullptr) {
        engine::Log::Warning("ShopButton: the shop is not ready; not closing");
        return;
    }
    m_shop->Hide();
    if (CrossPromoOn()) Switches()->SetCrossPromo(true);
    EventOnShopStateChanged().Invoke(false);
}

void ShopButton::RefreshRoot() {
    engine::GameObject* r = root.get();
    if (r == nullptr || m_shop == nullptr) return;
    bool open = m_shop->currentCategory() != nullptr;
    const game::IShopSwitches* switches = Switches();
    bool skinShop = switches && switches->SkinShopOn();
    // With isVisibleWithShop false, a closed shop gives false == false and the root shows if the
    // skin shop is on; an open page gives true == false and hides it.
    r->SetActive(open == isVisibleWithShop && skinShop);
}

}  // namespace Tavory::Meta::Shop
