// Collectibles, coins, shop and trade over the shipped database, booted through the framework
// as the game boots it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/storage/Storage.h"
#include "engine/ui/Text.h"
#include "game/framework/CollectParticleFx.h"
#include "game/framework/CollectibleCounter.h"
#include "game/framework/CollectibleFxService.h"
#include "game/framework/CollectibleViewModel.h"
#include "game/framework/Database.h"
#include "game/framework/Fabric.h"
#include "game/framework/FabricTailor.h"
#include "game/framework/RecordTypes.h"
#include "game/framework/Shop.h"
#include "game/framework/ShortString.h"
#include "game/framework/TradeCenter.h"
#include "support/TempDir.h"

namespace {

using namespace Tavory;
using namespace Tavory::Meta::Collectibles;
using Tavory::Meta::Shop::Shop;
using Tavory::Meta::Trade::TradeCenter;

constexpr int kCoin = 1;
// These are labels, not category ids: the cannon skins are category 10, and selecting a skin there
// changes what label 3 returns.
constexpr int kCannonLabel = 3;
constexpr int kBallLabel = 4;

// One app run on a data folder: boot, a coin counter, then quit on destruction.
struct App {
    // The order matters: storage first, then the old coin key, so that it is already there when
    // the framework and the counter start. The default of -1 writes no key.
    explicit App(const std::filesystem::path& data, int legacyCoins = -1) {
        scene.GetSystem<engine::Storage>().Open(
            data, engine::Resources(std::string(CC_TEST_ASSETS_DIR) + "/Resources"));
        if (legacyCoins >= 0) prefs().SetInt(CollectibleCounter::kLegacyCoinKey, legacyCoins);
        tailor = &scene.CreateGameObject("Fabric").AddComponent<Pattern::FabricTailor>();
        auto& go = scene.CreateGameObject("Coins");
        label = &go.AddComponent<engine::ui::Text>();
        counter = &go.AddComponent<CollectibleCounter>();
        // The label and the reference must be set before the frame below, in which the counter
        // starts and takes over the stored balance.
        counter->amountLabel = label;
        counter->collectibleReference = {2, kCoin};
        scene.StepFrames(1);
    }
    // Quitting is what saves the run, so a test that needs a restart ends the first App's scope
    // before it builds the second on the same folder.
    ~App() {
        if (!tailor->disposed()) scene.NotifyQuit();
    }
    engine::PlayerPrefs& prefs() { return scene.GetSystem<engine::Storage>().prefs(); }
    CollectibleViewModel& collectibles() {
        return *Pattern::FabricFacade::Retailer().GetViewModel<CollectibleViewModel>();
    }
    Shop& shop() { return *Pattern::FabricFacade::Retailer().GetViewModel<Shop>(); }
    TradeCenter& trade() { return *Pattern::FabricFacade::Retailer().GetService<TradeCenter>(); }
    // This is the balance held by the collectible. The counter's amountValue() is the shown
    // amount, which can lag behind while effects fly.
    double coins() { return collectibles().FindWithConfigId(kCoin)->Amount(); }

    engine::Scene scene;
    Pattern::FabricTailor* tailor = nullptr;
    engine::ui::Text* label = nullptr;
    CollectibleCounter* counter = nullptr;
};

TEST(ShortString, FormatsFloatsAndDoublesAlike) {
    // Digits are cut, not rounded, in 1999999, which gives "1.99m", yet 999.6 already counts as
    // "1.00k". The letter pairs follow on in steps of a thousand: 2^410 is about 2.64e123 and
    // shows as "aa", and 2^420 is about 2.70e126 and shows as "ab".
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {-5, "0"},
        {0.5, "0"},
        {0.99, "0"},
        {1, "1"},
        {999, "999"},
        {999.6, "1.00k"},
        {1000, "1.00k"},
        {1234, "1.23k"},
        {12345, "12.3k"},
        {123456, "123k"},
        {1999999, "1.99m"},
        {1e6, "1.00m"},
        {1e9, "1.00b"},
        {1e12, "1.00t"},
        {std::ldexp(1.0, 410), "2.64aa"},
        {std::ldexp(1.0, 420), "2.70ab"},
        {std::numeric_limits<double>::infinity(), "Inf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ExtensionMethodsDouble::ToShortString(c.value), c.text);
        // Large values are left out for floats: a float holds whole numbers exactly just up to
        // 2^24, about 16.8 million, and 2^410 is beyond its range altogether. Infinity converts to
        // float infinity, so it is still checked.
        if (std::abs(c.value) < 1e7 || std::isinf(c.value)) {
            EXPECT_EQ(ExtensionMethodsFloat::ToShortString(static_cast<float>(c.value)), c.text);
        }
    }
}

TEST(Collectibles, FirstSkinsOwnedAndSelectedFromTheStart) {
    cctest::TempDir dir;
    App app(dir.path());
    EXPECT_EQ(app.coins(), 0);
    ICollectible* cannon = app.shop().GetCurrentlyUsedCollectibleFor(kCannonLabel);
    ICollectible* ball = app.shop().GetCurrentlyUsedCollectibleFor(kBallLabel);
    ASSERT_NE(cannon, nullptr);
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(cannon->Id(), 100);
    EXPECT_EQ(ball->Id(), 200);
    // Owning a skin means having an amount of 1. The first cannon skin starts with it, while skin
    // 101 starts at 0.
    EXPECT_EQ(cannon->Amount(), 1);
    EXPECT_EQ(app.collectibles().FindWithConfigId(101)->Amount(), 0);
    EXPECT_EQ(app.shop().GetCategory(10)->Collectibles().size(), 6u);
    EXPECT_EQ(app.shop().GetCategory(11)->Collectibles().size(), 8u);
    // An unknown category id and a label without a used collectible both give null, so callers
    // have to check.
    EXPECT_EQ(app.shop().GetCategory(-1), nullptr);
    EXPECT_EQ(app.shop().GetCurrentlyUsedCollectibleFor(2), nullptr);
}

TEST(Collectibles, CoinsAndSelectedSkinKeptAcrossRestarts) {
    cctest::TempDir dir;
    {
        App app(dir.path());
        app.counter->Collect(1234);
        Category* cannons = app.shop().GetCategory(10);
        ICollectible* emerald = app.collectibles().FindWithConfigId(102);
        // The skin is given before it is selected, so the selection that is saved refers to an
        // owned skin.
        emerald->CollectDelta(1, true);
        cannons->SelectCollectible(emerald);
        EXPECT_EQ(app.label->text(), "1.23k");
    }
    App again(dir.path());
    EXPECT_EQ(again.coins(), 1234);
    // The new counter begins at the saved balance and does not count up from zero.
    EXPECT_EQ(again.counter->amountValue(), 1234);
    EXPECT_EQ(again.shop().GetCurrentlyUsedCollectibleFor(kCannonLabel)->Id(), 102);
    EXPECT_EQ(again.collectibles().FindWithConfigId(102)->Amount(), 1);
    // A base amount applies to new records only: the owned first skin stays owned.
    EXPECT_EQ(again.collectibles().FindWithConfigId(100)->Amount(), 1);
}

TEST(Collectibles, PauseSavesWhatAKillWouldOtherwiseLose) {
    cctest::TempDir dir;
    App app(dir.path());
    app.counter->Collect(77);
    // The app stays alive until the end of the test, so the quit in its destructor can't have
    // written what is read below; the pause has to.
    app.scene.NotifyPause(true);
    // What a fresh start reads while this run is still alive (as after a kill).
    engine::Resources resources(std::string(CC_TEST_ASSETS_DIR) + "/Resources");
    // A second set of preferences and a second database are opened on the same folder, so the
    // value comes from disk and not from the memory of the running app.
    engine::PlayerPrefs prefs(dir.path());
    Data::Database db(resources, prefs, dir.path());
    db.Initialize();
    auto coins = db.GetData(
        Data::RecordTypes::CollectibleProgress(Data::RecordTypes::kCollectibleConfig), false);
    ASSERT_TRUE(coins && !coins->empty());
    EXPECT_EQ(coins->front()->GetDouble("amount"), 77);
}

TEST(Collectibles, LegacyCoinKeyMovesOnceIntoAnEmptyBalance) {
    cctest::TempDir dir;
    {
        // The balance is empty here, so the 250 coins move into it and the key is deleted, which
        // keeps them from being added again on the next start.
        App app(dir.path(), 250);
        EXPECT_EQ(app.coins(), 250);
        EXPECT_EQ(app.counter->amountValue(), 250);
        EXPECT_FALSE(app.prefs().HasKey(CollectibleCounter::kLegacyCoinKey));
    }
    // A key found again while coins are held is left alone.
    App again(dir.path(), 99);
    EXPECT_EQ(again.coins(), 250);
    EXPECT_EQ(again.prefs().GetInt(CollectibleCounter::kLegacyCoinKey), 99);
}

TEST(Collectibles, OverspendingLeavesCounterAndBalanceAgreeingAtZero) {
    cctest::TempDir dir;
    App app(dir.path());
    int refreshes = 0;
    // The handler captures a local and the event is static, so the token is needed to remove it
    // before the test returns.
    auto token = CollectibleCounter::EventOnRefresh().Add([&] { ++refreshes; });
    app.counter->Collect(30);
    // Taking 50 from 30 stops at 0. The counter has to apply the 30 that were really taken and not
    // the 50 asked for, or it would show -20 beside a balance of 0.
    app.counter->Collect(-50);
    EXPECT_EQ(app.coins(), 0);
    EXPECT_EQ(app.counter->amountValue(), 0);
    EXPECT_EQ(app.label->text(), "0");
    EXPECT_EQ(refreshes, 2);
    // Nothing left to take: no change, no refresh.
    app.counter->Collect(-10);
    EXPECT_EQ(app.counter->amountValue(), 0);
    EXPECT_EQ(refreshes, 2);
    // The amount is a signed change: -1 means spending one coin, which an empty balance can't
    // cover.
    EXPECT_FALSE(app.collectibles().CanAfford(kCoin, -1));
    CollectibleCounter::EventOnRefresh().Remove(token);
}

TEST(Collectibles, HardCollectOutsideTheBoundsChangesNothing) {
    cctest::TempDir dir;
    App app(dir.path());
    ICollectible* skin = app.collectibles().FindWithConfigId(101);
    // With false, a change that would leave the bounds is dropped whole and not cut to fit: 0 + 2
    // stays 0 although there is room for 1.
    skin->CollectDelta(2, false);
    EXPECT_EQ(skin->Amount(), 0);
    skin->CollectDelta(1, false);
    EXPECT_TRUE(skin->IsMaxedOut());
    // A maxed-out collectible ignores even a negative delta.
    skin->CollectDelta(-1, true);
    EXPECT_EQ(skin->Amount(), 1);
}

TEST(Trade, PricesSkinsInCoins) {
    cctest::TempDir dir;
    App app(dir.path());
    TradeCenter& trade = app.trade();
    EXPECT_EQ(trade.ConversionFor(kCoin, 101, 1), 500);
    EXPECT_EQ(trade.ConversionFor(kCoin, 207, 1), 6000);
    // An id without a price gives NaN. NaN compares unequal to everything, itself included, hence
    // the isnan check.
    EXPECT_TRUE(std::isnan(trade.ConversionFor(kCoin, 999, 1)));
    EXPECT_FALSE(trade.CanAfford(kCoin, 101, 1));
    app.counter->Collect(600);
    Category* cannons = app.shop().GetCategory(10);
    auto price = [cannons](double p) { return cannons->TradeFunction(static_cast<float>(p)); };
    EXPECT_TRUE(trade.Convert(kCoin, 101, 1, price));
    EXPECT_EQ(app.coins(), 100);
    EXPECT_EQ(app.counter->amountValue(), 100);
    EXPECT_EQ(app.collectibles().FindWithConfigId(101)->Amount(), 1);
    // The 100 coins left over don't cover skin 102, and the refused trade leaves them untouched.
    EXPECT_FALSE(trade.Convert(kCoin, 102, 1, price));
    EXPECT_EQ(app.coins(), 100);
    // The balance rises to 1000, twice the price of the skin, so the refusal that follows is not
    // for lack of coins.
    app.counter->Collect(900);
    EXPECT_FALSE(trade.Convert(kCoin, 101, 1, price)) << "an owned skin is not paid for twice";
    EXPECT_EQ(app.coins(), 1000);
}

TEST(Shop, RandomLockedSkinIsNoneOnceAllAreOwned) {
    cctest::TempDir dir;
    App app(dir.path());
    Category* cannons = app.shop().GetCategory(10);
    // The pick is random, so it is repeated to give an owned skin several chances to turn up
    // wrongly.
    for (int i = 0; i < 10; ++i) {
        ICollectible* locked = app.shop().GetRandomLockedCollectible(kCannonLabel);
        ASSERT_NE(locked, nullptr);
        EXPECT_EQ(locked->Amount(), 0);
        ASSERT_NE(app.shop().GetRandomUsedCollectibleFor(kCannonLabel), nullptr);
    }
    EXPECT_FALSE(cannons->IsMaxedOut());
    // The first skin is already at its maximum and ignores the extra one, so the loop needn't skip
    // it.
    for (ICollectible* skin : cannons->Collectibles()) skin->CollectDelta(1, true);
    EXPECT_TRUE(cannons->IsMaxedOut());
    EXPECT_EQ(app.shop().GetRandomLockedCollectible(kCannonLabel), nullptr);
    EXPECT_EQ(cannons->RandomPick(app.scene.random()), nullptr);
}

// A fly effect that lands when told to.
class HeldFx : public ICollectibleFx {
public:
    int plays = 0;
    // The last change is kept so that Land() can report the same event that Play() was given.
    // Land() therefore has to come after a Play().
    CollectEvent last;
    bool TakesPartIn(const ICollectible& c) const override { return c.Id() == kCoin; }
    void Play(const CollectEvent& change, ICollectibleParticipant*,
              ICollectibleParticipant*) override {
        ++plays;
        last = change;
    }
    void Land() { completed.Invoke(last); }
};

TEST(CollectibleFx, CounterWaitsForFlightsAndAllCompletedFiresOnce) {
    cctest::TempDir dir;
    App app(dir.path());
    auto& fx = *Pattern::FabricFacade::Retailer().GetService<CollectibleFxService>();
    HeldFx a, b;
    // Attaching the same effect or source twice must count once: one collect then gives one play
    // on a, and two flights in total, one for a and one for b.
    fx.AttachFx(&a);
    fx.AttachFx(&a);
    fx.AttachFx(&b);
    fx.AttachSource(app.counter);
    fx.AttachSource(app.counter);
    int all = 0;
    fx.allCollectFXCompleted.Add([&] { ++all; });
    app.counter->Collect(10);
    EXPECT_EQ(a.plays, 1);
    EXPECT_EQ(fx.FxCount(), 2);
    // In flight: the effect moves the shown amount, not the service.
    EXPECT_EQ(app.counter->amountValue(), 0);
    // One of the two flights is still open after this, so the completion event has to wait for b.
    a.Land();
    EXPECT_EQ(all, 0);
    b.Land();
    EXPECT_EQ(all, 1);
    EXPECT_EQ(fx.FxCount(), 0);
    // The service was given raw pointers to these locals, so they are detached while both are
    // still alive.
    fx.DettachFx(&a);
    fx.DettachFx(&b);
    fx.DettachSource(app.counter);
    // With nothing left to fly, the counter moves at once. The held effects never raised it, so it
    // goes from 0 to 5 by the new change alone.
    app.counter->Collect(5);
    EXPECT_EQ(app.counter->amountValue(), 5);
}

TEST(CollectibleFx, CoinsSpreadOnTheDiscThenLandIntoTheCounter) {
    cctest::TempDir dir;
    App app(dir.path());
    auto& fx = app.scene.CreateGameObject("CoinFx").AddComponent<CollectParticleFx>();
    fx.collectibleReference = {-1, kCoin};
    // The effect needs this frame to join the service before the first collect.
    app.scene.StepFrames(1);
    auto& service = *Pattern::FabricFacade::Retailer().GetService<CollectibleFxService>();
    int all = 0;
    service.allCollectFXCompleted.Add([&] { ++all; });
    app.counter->Collect(100);
    app.counter->Collect(25);
    EXPECT_EQ(service.FxCount(), 2);
    // The balance takes both changes immediately; just the shown amount waits for the coins to
    // land.
    EXPECT_EQ(app.coins(), 125);
    // Just before one second the coins of both collects, ten for each, are spread out and none has
    // landed.
    app.scene.StepSeconds(0.99f);
    EXPECT_EQ(app.counter->amountValue(), 0);
    auto coins = fx.particles();
    ASSERT_EQ(coins.size(), 20u);
    for (auto p : coins) {
        float r = std::sqrt(p.x * p.x + p.y * p.y);
        EXPECT_GT(r, 85.0f);
        EXPECT_LT(r, 121.0f);
    }
    // About 1.59 seconds in, some coins have landed and others are still flying, so the shown
    // amount lies strictly between 0 and 125.
    app.scene.StepSeconds(0.6f);
    double midway = app.counter->amountValue();
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 125);
    EXPECT_EQ(all, 0);
    // By about 2.09 seconds both flights are over. The event has fired once for the two together,
    // and no particles are left.
    app.scene.StepSeconds(0.5f);
    EXPECT_EQ(app.counter->amountValue(), 125);
    EXPECT_EQ(all, 1);
    EXPECT_EQ(service.FxCount(), 0);
    EXPECT_TRUE(fx.particles().empty());
}

}  // namespace
