#pragma once
// A button of the shop (open or close) and its root object: the root shows exactly when the
// shop's open state equals isVisibleWithShop and the skin shop is on, so the "open" button
// shows over the menu and the "close" button inside the shop. Opening and closing also hide
// and bring back the cross-promotion when the remote setting asks for it, and tell the menus.
#include <functional>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/common/GameContext.h"
#include "game/framework/Shop.h"
#include "game/framework/View.h"

namespace Tavory::Meta::Shop {

class ShopButton : public Pattern::View {
public:
    // Class-wide members, one set per scene (GameContext).
    struct Statics {
        engine::Event<bool> EventOnShopStateChanged;
    };
    static Statics& statics() { return game::ClassWide<Statics>(); }
    // Raised by ShowShop (true) and HideShop (false).
    static engine::Event<bool>& EventOnShopStateChanged() {
        return statics().EventOnShopStateChanged;
    }

    // What the framework cannot see comes from the scene's Seams::shop, injected by the scene
    // assembly. None: cross-promotion off, skin shop off (the root stays hidden), nothing to call.

    ShopButton();

    bool isVisibleWithShop = false;
    // Shown and hidden by the rule above; none: the button leaves everything as it is.
    engine::Ref<engine::GameObject> root;
    // Null until the view models are ready.
    Shop* shop() const { return m_shop; }

    // The button actions. Nothing (a logged line) before the shop is there.
    void ShowShop();
    void HideShop();

protected:
    void OnInitialization(Pattern::FabricRetailer& retailer) override;
    void OnViewModelsReady() override;
    void DisposeManaged() override;

private:
    void RefreshRoot();
    static bool CrossPromoOn();

    Shop* m_shop = nullptr;
    engine::Event<Category*>::Token m_categoryToken = 0;
};

}  // namespace Tavory::Meta::Shop
