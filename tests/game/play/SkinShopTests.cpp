// The skin shop in the real game scene: opened from the main menu, skins put in use or bought
// with a tap, prices from the trade centre, and what a purchase leaves on disk at once.
#include <gtest/gtest.h>

#include <cmath>

#include "GameFixture.h"
#include "SkinTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/Resources.h"
#include "game/field/Player.h"
#include "game/framework/CollectibleViewModel.h"
#include "game/framework/Database.h"
#include "game/framework/Fabric.h"
#include "game/framework/RecordTypes.h"
#include "game/framework/Shop.h"
#include "game/framework/ShopButton.h"
#include "game/match/GameManager.h"
#include "game/match/MenuManager.h"
#include "game/match/RemoteConfigLoader.h"
#include "game/presentation/CannonCollectibleViewer.h"
#include "game/presentation/SkinShopView.h"

namespace {

using cctest::GameFixture;
using cctest::TempDir;
using Tavory::Data::RecordTypes;
using Tavory::Meta::Collectibles::CollectibleViewModel;
using Tavory::Meta::Collectibles::ICollectible;
using Tavory::Meta::Shop::Shop;
using Tavory::Meta::Shop::ShopButton;
using Tavory::Meta::Shop::UI::SkinShopView;
using State = SkinShopView::CellState;

// Drives the skin shop inside a booted game and checks three places that must agree: the cell
// states in the view, the running game's coins and skin in use, and the records on disk. Skins are
// pressed through the view directly, while opening and closing go through real screen taps. Disk
// checks load a second database from the same folder while the game is still running, so they see
// what has really been written.
constexpr int kCoin = 1, kCannons = 10, kBalls = 11;

bool Shown(const engine::Ref<engine::GameObject>& go) {
    return go && go->activeInHierarchy();
}
using cctest::Skin;
using cctest::TheShop;
// Passing true matters to callers that ask for the view while the shop is closed, as the
// multiplier test does.
SkinShopView& View(GameFixture& game) {
    return *game.scene().FindObjectOfType<SkinShopView>(true);
}

// Both the opening and the closing button are ShopButtons; isVisibleWithShop tells them apart.
// FAIL returns from this helper alone, so the calling test carries on after it.
void OpenShop(GameFixture& game) {
    for (auto* button : game.scene().FindObjectsOfType<ShopButton>())
        if (!button->isVisibleWithShop) {
            const auto at = GameFixture::ScreenCentre(button->gameObject());
            game.Tap(at.x, at.y);
            return;
        }
    FAIL() << "no shop button on the main menu";
}

// What a start on `dir` right now (as after a kill) would read: amounts and selections.
struct Saved {
    // Stays at -1 when no record is found, which keeps a missing record distinct from a saved
    // amount of 0.
    double coins = -1, skin = -1;
    int used = 0;
};
// Builds its own prefs and database, so nothing held in the running game's memory can leak into
// the result. A missing list leaves the defaults of Saved in place.
Saved ReadSaved(const TempDir& dir, int skinId, int categoryId) {
    engine::LogCapture quiet;
    engine::Resources resources = engine::Resources::Locate();
    engine::PlayerPrefs prefs(dir.path());
    Tavory::Data::Database db(resources, prefs, dir.path());
    db.Initialize();
    Saved out;
    if (auto* list =
            db.GetProgressInfo(RecordTypes::CollectibleProgress(RecordTypes::kCollectibleConfig)))
        for (const auto& r : list->data()) {
            if (r->configId() == kCoin) out.coins = r->GetDouble("amount");
            if (r->configId() == skinId) out.skin = r->GetDouble("amount");
        }
    if (auto* list = db.GetProgressInfo(RecordTypes::kCategoryProgress))
        for (const auto& r : list->data())
            if (r->configId() == categoryId) out.used = r->GetInt("usedCollectibleId");
    return out;
}

TEST(SkinShop, OpensFromTheMainMenuWithAPanelPerCategoryAndClosesBack) {
    TempDir dir;
    GameFixture game(dir);
    OpenShop(game);
    game.Step(2);
    SkinShopView& view = View(game);
    ASSERT_TRUE(Shown(view.root));
    EXPECT_FALSE(Shown(game.menus().mainMenu));
    EXPECT_FALSE(game.gm().gameOn);
    EXPECT_EQ(view.cells(kCannons).size(), 6u);
    EXPECT_EQ(view.cells(kBalls).size(), 8u);
    EXPECT_EQ(view.StateOf(Skin(100)), State::Equipped);
    // A fresh game has no coins, so even the 250-coin ball is out of reach.
    EXPECT_EQ(view.StateOf(Skin(201)), State::TooExpensive);
    // Taps on the shop never start a match.
    game.Tap(540, 700);
    game.Step(30);
    EXPECT_FALSE(game.gm().gameOn);

    // The closing button is the one shown together with the shop, the reverse of the test in
    // OpenShop.
    for (auto* button : game.scene().FindObjectsOfType<ShopButton>())
        if (button->isVisibleWithShop) {
            const auto at = GameFixture::ScreenCentre(button->gameObject());
            game.Tap(at.x, at.y);
        }
    game.Step(2);
    EXPECT_FALSE(Shown(view.root));
    EXPECT_TRUE(Shown(game.menus().mainMenu));
}

TEST(SkinShop, TapsBuyWhatIsAffordableEquipWhatIsOwnedAndRefuseTheRest) {
    TempDir dir;
    {
        GameFixture game(dir);
        OpenShop(game);
        game.Step(2);
        SkinShopView& view = View(game);
        game.gm().ChangeMonay(700);
        game.Step();
        const double price = view.PriceOf(Skin(102));
        EXPECT_EQ(price, 1000);
        EXPECT_EQ(view.StateOf(Skin(102)), State::TooExpensive);

        engine::LogCapture quiet;
        view.Press(Skin(102));  // too expensive: nothing changes, the note shows
        EXPECT_EQ(Skin(102).Amount(), 0);
        EXPECT_EQ(game.coins(), 700);
        EXPECT_TRUE(view.toastShown());
        game.Step(120);
        EXPECT_FALSE(view.toastShown());

        view.Press(Skin(101));  // 500: bought and put in use
        EXPECT_EQ(Skin(101).Amount(), 1);
        // The 3 passed here is not kCannons: that id, 10, finds the cells and the saved category
        // record. The two numbers can't be swapped.
        EXPECT_EQ(TheShop().GetCurrentlyUsedCollectibleFor(3)->Id(), 101);
        EXPECT_EQ(game.player().m_CannonCollectibleViewer->shownCollectible()->Id(), 101)
            << "the match follows";
        EXPECT_EQ(view.StateOf(Skin(101)), State::Equipped);
        EXPECT_EQ(view.flyLayer->transform().childCount(), SkinShopView::kFlyingCoins)
            << "coins fly in";
        // No step runs between the press and this read, so the purchase has to be written within
        // Press itself. 700 coins less 500 leaves 200.
        const Saved saved = ReadSaved(dir, 101, kCannons);
        EXPECT_EQ(saved.coins, 200) << "a kill now keeps the purchase and the balance";
        EXPECT_EQ(saved.skin, 1);
        EXPECT_EQ(saved.used, 101);

        game.Step(60);
        EXPECT_EQ(view.flyLayer->transform().childCount(), 0) << "and are gone once landed";
        view.Press(Skin(101));  // already owned and in use: nothing spent
        view.Press(Skin(100));  // owned: put back in use, free
        // Buy refuses a skin that is already owned, so the balance below must still be 200.
        EXPECT_FALSE(view.Buy(Skin(100)));
        game.Step(60);
        EXPECT_EQ(game.coins(), 200);
        EXPECT_EQ(view.StateOf(Skin(101)), State::Owned);
        EXPECT_EQ(view.StateOf(Skin(100)), State::Equipped);
        EXPECT_EQ(ReadSaved(dir, 101, kCannons).used, 100);
        game.Quit();
    }
    // A second launch on the same folder has to bring back the last choice, skin 100, and still
    // own the bought 101.
    GameFixture again(dir);
    EXPECT_EQ(again.coins(), 200);
    EXPECT_EQ(Skin(101).Amount(), 1);
    EXPECT_EQ(TheShop().GetCurrentlyUsedCollectibleFor(3)->Id(), 100);
}

TEST(SkinShop, PricesFollowTheEconomicMultiplier) {
    TempDir dir;
    GameFixture game(dir);
    SkinShopView& view = View(game);
    auto& balancing = game::RemoteConfigLoader::RemoteBalancing();
    const float before = balancing.economicMultiplier;
    balancing.economicMultiplier = 2;
    // Skin 201 has a base price of 250, so a multiplier of 2 makes it 500, above the 400 coins
    // given next. Back at 1 it is affordable, with no reload in between.
    EXPECT_EQ(view.PriceOf(Skin(201)), 500);
    game.gm().ChangeMonay(400);
    EXPECT_EQ(view.StateOf(Skin(201)), State::TooExpensive);
    balancing.economicMultiplier = 1;
    EXPECT_EQ(view.StateOf(Skin(201)), State::Affordable);
    // Puts the shared balancing value back for whatever runs next; the EXPECT checks above don't
    // return early, so this line is reached.
    balancing.economicMultiplier = before;
}

}  // namespace

namespace {

TEST(SkinShop, TheBotBuysTheCheapestSkinItCanAffordAndWearsIt) {
    TempDir dir;
    GameFixture game(dir, {.autoplay = true});
    game.gm().ChangeMonay(300);
    // With 300 coins the 250-coin ball is within reach and the 500-coin cannon skin 101 is not.
    // The 50 left over can't pay for another skin at these prices.
    ASSERT_TRUE(game.StepUntil([] { return Skin(201).Amount() > 0; }, 5)) << "the 250-coin ball";
    EXPECT_EQ(Skin(101).Amount(), 0);
    EXPECT_EQ(TheShop().GetCurrentlyUsedCollectibleFor(4)->Id(), 201);
    EXPECT_EQ(game.coins(), 50);
}

}  // namespace
