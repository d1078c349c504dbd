/*
 * Shows the skin shop: a grid of cells per category, the highlight of the open page, and the
 * buying and equipping of skins. The shop's category event drives it: a null category hides the
 * view, the first real one builds the pages, and later ones only refresh them. Cells store no
 * state of their own; StateOf works it out from ownership, the skin in use and the price whenever
 * a cell is redrawn or pressed. A press then leads to Equip, Buy or the toast, and the first two
 * select the skin, save, announce the change and redraw the cells.
 */
#include "game/presentation/SkinShopView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/framework/CollectibleViewModel.h"
#include "game/framework/Fabric.h"
#include "game/framework/ShortString.h"
#include "game/framework/TradeCenter.h"
#include "game/presentation/LocKeys.h"
#include "game/presentation/LocManager.h"
#include "game/presentation/SkinCollectiblePreview.h"

namespace Tavory::Meta::Shop::UI {

using engine::GameObject;
using engine::ui::RectTransform;

namespace {

// Null when the cell prefab has no such child. SetShown and SetLabel both accept null, so a prefab
// may leave out pieces such as the lock or the check mark.
GameObject* Child(const GameObject& go, const char* name) {
    engine::Transform* t = go.transform().Find(name);
    return t ? &t->gameObject() : nullptr;
}

// Compares the object's own flag rather than its state in the hierarchy, so a cell under a hidden
// page still gets the right setting for when the page appears.
void SetShown(GameObject* go, bool shown) {
    if (go && go->activeSelf() != shown) go->SetActive(shown);
}

void SetLabel(GameObject* holder, const std::string& text, engine::Color color) {
    auto* label = holder ? holder->GetComponentInChildren<engine::ui::Text>(true) : nullptr;
    if (label == nullptr) return;
    game::LocManager::UpdateTMP(*label);
    label->SetText(text);
    label->SetColor(color);
}

}  // namespace

// The view counts as visible from the start; whether the shop is on screen is decided by
// OnCategoryChanged through `root` and `stage`. The trade centre may be null, which PriceOf and
// Buy allow for.
void SkinShopView::OnInitialization(Pattern::FabricRetailer& retailer) {
    m_shop = WaitViewModel<Shop>(retailer);
    m_collectibles = WaitViewModel<Collectibles::CollectibleViewModel>(retailer);
    m_trade = retailer.GetService<Trade::TradeCenter>();
    SetVisibilityState(Pattern::Visibility::Visible);
}

void SkinShopView::OnViewModelsReady() {
    if (m_shop == nullptr || m_collectibles == nullptr) {
        engine::Log::Warning("SkinShopView: no shop to show");
        return;
    }
    // The old tokens are removed before adding, so running this again leaves one subscription per
    // event instead of handling each change twice.
    m_shop->categoryChanged.Remove(m_categoryToken);
    m_categoryToken = m_shop->categoryChanged.Add([this](Category* c) { OnCategoryChanged(c); });
    m_collectibles->collectibleAmountChanged.Remove(m_amountToken);
    // Coins earned or spent change what is affordable.
    m_amountToken =
        m_collectibles->collectibleAmountChanged.Add([this](const Collectibles::CollectEvent&) {
            // Skipped while the shop is closed, because OnCategoryChanged refreshes every cell
            // when it opens again.
            if (openCategory()) RefreshCells();
        });
    // A category may have been chosen before the subscription existed, so the view is brought into
    // step by hand; with none chosen this hides it.
    OnCategoryChanged(m_shop->currentCategory());
}

// Both handlers capture `this`, so they must be gone before the view is.
void SkinShopView::DisposeManaged() {
    if (m_shop) m_shop->categoryChanged.Remove(m_categoryToken);
    if (m_collectibles) m_collectibles->collectibleAmountChanged.Remove(m_amountToken);
    m_categoryToken = m_amountToken = 0;
}

// Counts down in unscaled time, so the toast still disappears when game time is slowed or stopped.
// The early return means it is hidden once, in the frame where the count crosses zero.
void SkinShopView::Update() {
    if (m_toastLeft <= 0) return;
    m_toastLeft -= time().unscaledDeltaTime();
    if (m_toastLeft <= 0) SetShown(toastRoot.get(), false);
}

bool SkinShopView::toastShown() const {
    return toastRoot && toastRoot->activeInHierarchy();
}

void SkinShopView::OnCategoryChanged(Category* category) {
    // Read before the root is switched on, as it tells opening the shop apart from changing
    // category. Only opening restarts the previews, so moving between pages does not disturb them.
    const bool wasShown = root && root->activeSelf();
    SetShown(root.get(), category != nullptr);
    SetShown(stage.get(), category != nullptr);
    if (category == nullptr) {
        // Clearing the timer together with the toast keeps an old countdown from cutting short a
        // toast shown after reopening.
        m_toastLeft = 0;
        SetShown(toastRoot.get(), false);
        return;
    }
    if (!m_built) BuildPages();
    RefreshCells();
    RefreshPanels();
    if (!wasShown)
        for (auto& preview : previews)
            if (preview) preview->ShowCurrent();
}

void SkinShopView::BuildPages() {
    // Set before the loop, so building happens once: a page whose category is not found now stays
    // empty and is not tried again.
    m_built = true;
    for (const Page& page : pages)
        if (Category* category = m_shop->GetCategory(page.categoryId)) BuildPage(page, *category);
}

void SkinShopView::BuildPage(const Page& page, Category& category) {
    if (!page.grid || !cellPrefab.valid()) return;
    // The grid's width is read below, so its layout has to be up to date first.
    page.grid->EnsureLayout();
    const auto& members = category.Collectibles();
    // At least one row, which also keeps the division below from dividing by zero. That division
    // rounds up: 10 skins in 3 rows need (10 + 2) / 3 = 4 columns, even if the config asks for 3.
    const int count = static_cast<int>(members.size());
    // The category's page shape, widened when its rows cannot hold every skin.
    const int rows = std::max(1, category.config()->GetInt("row"));
    const int columns =
        std::max({1, category.config()->GetInt("column"), (count + rows - 1) / rows});
    // Largest width at which all columns and the gaps between them fit, capped at the normal cell
    // width. A grid 800 wide with 4 columns and spacing 20 gives 820 / 4 - 20 = 185, and 4 * 185 +
    // 3 * 20 is 800 again.
    const float width =
        std::min(cellSize.x, (page.grid->rect().width + cellSpacing) / static_cast<float>(columns) -
                                 cellSpacing);
    for (int i = 0; i < count; ++i) {
        ICollectible* skin = members[static_cast<size_t>(i)];
        GameObject& go = scene().Instantiate(cellPrefab, &page.grid->transform());
        const int row = i / columns, column = i % columns;
        // The last row is centred when it is not full.
        const int inRow = std::min(columns, count - row * columns);
        auto& rt = RectTransform::Ensure(go);
        // Offsets run from the grid's top centre to the cell's centre. With 10 skins in 4 columns
        // the last row holds 2, so with width 185 and spacing 20 they sit at x = -102.5 and 102.5.
        const float x = (static_cast<float>(column) - static_cast<float>(inRow - 1) / 2) *
                        (width + cellSpacing);
        const float y = -static_cast<float>(row) * (cellSize.y + cellSpacing) - cellSize.y / 2;
        rt.Set({0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {x, y}, {width, cellSize.y});
        if (auto* icon = Child(go, "Icon"))
            if (auto* image = icon->GetComponent<engine::ui::Image>())
                image->SetSprite(skin->Icon());
        // The handler keeps the skin's address, so the skin must outlive the cell. What a click
        // does is decided when it happens, so the handler stays right after the skin is bought or
        // equipped.
        if (auto* button = go.GetComponent<engine::ui::Button>())
            button->onClick.Add([this, skin] { Press(*skin); });
        m_cells.push_back({page.categoryId, skin, &go});
    }
}

// Both cases use the same outline width, so only the colour marks the open page and the panels do
// not appear to change size.
void SkinShopView::RefreshPanels() {
    const Category* open = openCategory();
    for (const Page& page : pages) {
        auto* image = page.panel ? page.panel->GetComponent<engine::ui::Image>() : nullptr;
        if (image)
            image->SetOutline(
                6, open && open->Id() == page.categoryId ? colors.highlight : colors.panelEdge);
    }
}

// Covers every page and not just the open one, since a change in coins can alter what is
// affordable on the others too.
void SkinShopView::RefreshCells() {
    for (const Cell& cell : m_cells) RefreshCell(cell);
}

void SkinShopView::RefreshCell(const Cell& cell) {
    if (!cell.go || cell.skin == nullptr) return;
    const CellState state = StateOf(*cell.skin);
    // Locked means not owned yet. It decides whether the cell shows its price or its caption, so
    // exactly one of the two is visible.
    const bool locked = state == CellState::Affordable || state == CellState::TooExpensive;
    if (auto* frame = cell.go->GetComponent<engine::ui::Image>()) {
        frame->SetColor(state == CellState::Equipped ? colors.equipped : colors.cell);
        frame->SetOutline(
            state == CellState::Equipped ? 10.0f : 4.0f,
            state == CellState::Equipped ? colors.highlight : colors.cell.WithAlpha(1));
    }
    if (auto* icon = Child(*cell.go, "Icon"))
        if (auto* image = icon->GetComponent<engine::ui::Image>())
            image->SetColor(state == CellState::TooExpensive ? engine::Color(0.55f, 0.55f, 0.6f, 1)
                                                             : engine::Color::white());
    SetShown(Child(*cell.go, "Caption"), !locked);
    SetShown(Child(*cell.go, "Price"), locked);
    SetShown(Child(*cell.go, "Lock"), state == CellState::TooExpensive);
    SetShown(Child(*cell.go, "Check"), state == CellState::Equipped);
    if (locked) {
        SetLabel(Child(*cell.go, "Price"),
                 ExtensionMethodsDouble::ToShortString(PriceOf(*cell.skin)),
                 state == CellState::Affordable ? colors.affordable : colors.tooExpensive);
    } else {
        SetLabel(Child(*cell.go, "Caption"),
                 game::LocManager::Get(state == CellState::Equipped ? game::LocKeys::kShopEquipped
                                                                    : game::LocKeys::kShopUse),
                 engine::Color::white());
    }
}

Category* SkinShopView::CategoryOf(const ICollectible& skin) const {
    if (m_shop == nullptr) return nullptr;
    // Compares addresses after the lookup by id, so a different skin that happens to share the id
    // in another category is not taken for this one.
    for (Category* c : m_shop->fullCategoryList())
        if (c->MemberWithId(skin.Id()) == &skin) return c;
    return nullptr;
}

const SkinShopView::Cell* SkinShopView::CellOf(const ICollectible& skin) const {
    for (const Cell& cell : m_cells)
        if (cell.skin == &skin) return &cell;
    return nullptr;
}

// NaN stands for "no price": StateOf treats it as too expensive, so a skin without a category or
// trade centre can never be bought. Buy passes the same currency, amount and trade function to
// Convert, and the two calls must stay alike or the price shown could differ from the one charged.
double SkinShopView::PriceOf(const ICollectible& skin) const {
    Category* category = CategoryOf(skin);
    if (category == nullptr || m_trade == nullptr) return std::numeric_limits<double>::quiet_NaN();
    return m_trade->ConversionFor(
        category->config()->GetInt("currencyId"), skin.Id(), 1,
        [category](double price) { return category->TradeFunction(static_cast<float>(price)); });
}

SkinShopView::CellState SkinShopView::StateOf(const ICollectible& skin) const {
    const Category* category = CategoryOf(skin);
    // Ownership is tested first, so an owned skin is never priced and stays usable whatever the
    // balance. Without a category it can only be Owned, as nothing says which skin is in use.
    if (skin.Amount() > 0) {
        return category && category->UsedCollectibleId() == skin.Id() ? CellState::Equipped
                                                                      : CellState::Owned;
    }
    const double price = PriceOf(skin);
    if (!std::isfinite(price) || category == nullptr || m_collectibles == nullptr)
        return CellState::TooExpensive;
    // The cost is passed as a negative change of the balance: a price of 500 asks whether -500 can
    // be afforded.
    return m_collectibles->CanAfford(category->config()->GetInt("currencyId"), -price)
               ? CellState::Affordable
               : CellState::TooExpensive;
}

ICollectible* SkinShopView::CheapestAffordable() const {
    if (m_shop == nullptr) return nullptr;
    ICollectible* best = nullptr;
    double bestPrice = 0;
    for (Category* category : m_shop->fullCategoryList())
        for (ICollectible* skin : category->Collectibles()) {
            if (StateOf(*skin) != CellState::Affordable) continue;
            const double price = PriceOf(*skin);
            // The null test lets the first affordable skin in, so the starting price of 0 never
            // takes part. The strict comparison keeps the earlier skin on a tie: prices 300, 200,
            // 200 give the second one.
            if (best == nullptr || price < bestPrice) best = skin, bestPrice = price;
        }
    return best;
}

// The skin's own category is selected before its state is read, so pressing a cell on another page
// also opens that page, even when the skin is already equipped and nothing else happens.
void SkinShopView::Press(ICollectible& skin) {
    if (Category* category = CategoryOf(skin); category && m_shop) m_shop->SelectCategory(category);
    switch (StateOf(skin)) {
        case CellState::Equipped:
            break;
        case CellState::Owned:
            Equip(skin);
            break;
        case CellState::Affordable:
            Buy(skin);
            break;
        case CellState::TooExpensive:
            ShowToast();
            break;
    }
}

// Checks the state again instead of relying on Press, so a direct call cannot buy a skin that is
// owned or out of reach. False means that nothing was selected or saved.
bool SkinShopView::Buy(ICollectible& skin) {
    Category* category = CategoryOf(skin);
    if (category == nullptr || m_trade == nullptr || StateOf(skin) != CellState::Affordable)
        return false;
    const bool bought = m_trade->Convert(
        category->config()->GetInt("currencyId"), skin.Id(), 1,
        [category](double price) { return category->TradeFunction(static_cast<float>(price)); });
    if (!bought) return false;
    // Saved before the frame that shows the coins spent is drawn: a kill now keeps both the
    // skin and the balance.
    category->SelectCollectible(&skin);
    Pattern::FabricFacade::SaveProgressNow();
    m_shop->selectedCollectibleChanged.Invoke(&skin);
    // The coins are decoration: a skin without a cell on any page is still bought, just without
    // the flight.
    if (const Cell* cell = CellOf(skin)) FlyCoins(*cell);
    // Has to follow SelectCollectible, so that the skin used before drops back to owned and the
    // new one shows as equipped.
    RefreshCells();
    return true;
}

// Owned skins only. CategoryOf returns null when there is no shop, so the check below also covers
// the use of `m_shop` further down.
void SkinShopView::Equip(ICollectible& skin) {
    Category* category = CategoryOf(skin);
    if (category == nullptr || skin.Amount() <= 0) return;
    category->SelectCollectible(&skin);
    Pattern::FabricFacade::SaveProgressNow();
    m_shop->selectedCollectibleChanged.Invoke(&skin);
    RefreshCells();
}

void SkinShopView::ShowToast() {
    if (!toastRoot) return;
    if (toast) {
        game::LocManager::UpdateTMP(*toast);
        toast->SetText(game::LocManager::Get(game::LocKeys::kShopNotEnoughCoins));
    }
    toastRoot->SetActive(true);
    // Set on every call, so pressing again while the toast is up gives it its full time once more.
    // The scale is put back to 1.15 as well, which makes it pop again.
    m_toastLeft = kToastSeconds;
    auto& t = toastRoot->transform();
    t.SetLocalScale(engine::Vector3::one() * 1.15f);
    engine::tween::DOScale(t, 1.0f, 0.25f).SetUpdate(true);
}

void SkinShopView::FlyCoins(const Cell& cell) {
    auto* target = cell.go ? cell.go->GetComponent<RectTransform>() : nullptr;
    if (!flyLayer || !coinOrigin || !target) return;
    engine::Vector2 from, to;
    // Both ends are converted into the fly layer's space, where the coins live. If either
    // conversion fails, the whole effect is skipped.
    if (!coinOrigin->LocalToOtherLocal({0, 0}, *flyLayer, from) ||
        !target->LocalToOtherLocal({0, 0}, *flyLayer, to))
        return;
    auto& tweens = scene().GetSystem<engine::Tweens>();
    for (int i = 0; i < kFlyingCoins; ++i) {
        auto& coin = RectTransform::Create(scene(), "FlyingCoin", flyLayer.get());
        // Spreads the coins evenly about the origin, 22 apart: five coins would start at -44, -22,
        // 0, 22 and 44. All of them end at the same point.
        const float spread = (static_cast<float>(i) - (kFlyingCoins - 1) / 2.0f) * 22.0f;
        coin.Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, from + engine::Vector2{spread, 0},
                 {72, 72});
        auto& image = coin.gameObject().AddComponent<engine::ui::Image>();
        image.SetSprite("icon/coin");
        // Otherwise the coins would catch presses meant for the cells beneath them.
        image.SetRaycastTarget(false);
        // The callbacks run in later frames, when the coin may already be gone, so they hold
        // references that can be tested instead of plain pointers.
        engine::Ref<RectTransform> ref = &coin;
        engine::Ref<GameObject> go = &coin.gameObject();
        tweens
            .To([ref] { return ref ? ref->anchoredPosition() : engine::Vector2{}; },
                [ref](engine::Vector2 v) {
                    if (ref) ref->SetAnchoredPosition(v);
                },
                to, kCoinFlightSeconds)
            .SetDelay(0.05f * static_cast<float>(i))
            .SetEase(engine::Ease::InQuad)
            .SetUpdate(true)
            .SetLink(coin.gameObject())
            .OnComplete([go] {
                if (go) go->scene().Destroy(go.get());
            });
    }
    auto& t = target->transform();
    // The cell pulses as the first coin, which has no delay, arrives: it grows to 1.12 and shrinks
    // back, 0.15 seconds each way.
    engine::tween::DOScale(t, 1.12f, 0.15f)
        .SetDelay(kCoinFlightSeconds)
        .SetLoops(2, engine::LoopType::Yoyo)
        .SetUpdate(true);
}

// Keeps the order in which the cells were built, which is the category's own order. Destroyed
// cells are left out, so positions match the category's list only while all of them exist.
std::vector<GameObject*> SkinShopView::cells(int categoryId) const {
    std::vector<GameObject*> out;
    for (const Cell& cell : m_cells)
        if (cell.go && cell.categoryId == categoryId) out.push_back(cell.go.get());
    return out;
}

}  // namespace Tavory::Meta::Shop::UI
