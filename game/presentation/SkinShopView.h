#pragma once
// The skin shop screen: one panel per skin category with a grid of its skins and their icons,
// and the previews of the skins in use. Touching a panel makes its category the shop's open one. An
// owned skin is put in use with a tap; a locked one shows its coin price (from the trade centre, so
// it follows the economic multiplier) and is bought with a tap when affordable: the purchase is
// saved at once, then coins fly from the counter into the cell. A tap on a skin the player cannot
// afford changes nothing and says so. The screen shows while the shop has a category open.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"
#include "game/framework/Shop.h"
#include "game/framework/View.h"

namespace engine::ui {
class Image;
class RectTransform;
class Text;
}  // namespace engine::ui

namespace Tavory::Meta::Trade {
class TradeCenter;
}

namespace Tavory::Meta::Shop::UI {

class SkinCollectiblePreview;

struct SkinShopColors {
    engine::Color cell = engine::Color::white();
    engine::Color equipped = engine::Color::white();
    engine::Color affordable = engine::Color::white();
    engine::Color tooExpensive = engine::Color::white();
    engine::Color highlight =
        engine::Color::white();  // the open panel's and the equipped cell's edge
    engine::Color panelEdge = engine::Color::white();
};

class SkinShopView : public Pattern::View {
public:
    enum class CellState { Equipped, Owned, Affordable, TooExpensive };
    static constexpr float kToastSeconds = 1.6f;
    static constexpr float kCoinFlightSeconds = 0.55f;
    static constexpr int kFlyingCoins = 6;

    // A category's panel and the grid its cells are laid out in (centred under its top edge).
    struct Page {
        int categoryId = 0;
        engine::Ref<engine::ui::RectTransform> panel;
        engine::Ref<engine::ui::RectTransform> grid;
    };

    // Scene references. The cell template's children: "Icon" (Image), "Caption" (a Text in
    // it), "Price" (a Text in it), "Lock" and "Check" (badges).
    engine::Ref<engine::GameObject> root;
    engine::Ref<engine::GameObject> stage;              // the world corner the previews stand in
    engine::Ref<engine::ui::RectTransform> flyLayer;    // full screen, for the coin flight
    engine::Ref<engine::ui::RectTransform> coinOrigin;  // the coin counter
    engine::Ref<engine::GameObject> toastRoot;          // "not enough coins", shown a moment
    engine::Ref<engine::ui::Text> toast;
    std::vector<Page> pages;
    std::vector<engine::Ref<SkinCollectiblePreview>> previews;  // one per category label
    engine::Prefab cellPrefab;
    engine::Vector2 cellSize{300, 300};
    float cellSpacing = 24;
    SkinShopColors colors;

    // What a tap does (also the actions tests and the bot use).
    void Press(ICollectible& skin);
    // Buys a locked skin the player can afford; false (nothing changed) otherwise.
    bool Buy(ICollectible& skin);
    void Equip(ICollectible& skin);

    CellState StateOf(const ICollectible& skin) const;
    // The cheapest locked skin the coins cover, of any category; null when none.
    ICollectible* CheapestAffordable() const;
    // Coins the skin costs now; NaN when it has no price.
    double PriceOf(const ICollectible& skin) const;
    Category* openCategory() const { return m_shop ? m_shop->currentCategory() : nullptr; }
    // The cells of a category's panel, in the category's order.
    std::vector<engine::GameObject*> cells(int categoryId) const;
    bool toastShown() const;

    void Update() override;

protected:
    void OnInitialization(Pattern::FabricRetailer& retailer) override;
    void OnViewModelsReady() override;
    void DisposeManaged() override;

private:
    struct Cell {
        int categoryId = 0;
        ICollectible* skin = nullptr;
        engine::Ref<engine::GameObject> go;
    };
    void OnCategoryChanged(Category* category);
    void BuildPages();
    void BuildPage(const Page& page, Category& category);
    void RefreshCells();
    void RefreshCell(const Cell& cell);
    void RefreshPanels();
    void ShowToast();
    void FlyCoins(const Cell& cell);
    Category* CategoryOf(const ICollectible& skin) const;
    const Cell* CellOf(const ICollectible& skin) const;

    Shop* m_shop = nullptr;
    Collectibles::CollectibleViewModel* m_collectibles = nullptr;
    Trade::TradeCenter* m_trade = nullptr;
    std::vector<Cell> m_cells;
    bool m_built = false;
    engine::Event<Category*>::Token m_categoryToken = 0;
    engine::Event<const Collectibles::CollectEvent&>::Token m_amountToken = 0;
    float m_toastLeft = 0;
};

}  // namespace Tavory::Meta::Shop::UI
