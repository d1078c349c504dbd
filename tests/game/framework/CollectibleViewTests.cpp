// What the collectible views show and do: the counter's icon and its punch on each change, the
// shop buttons, and category prices under the remote economic multiplier.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/storage/Storage.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "game/common/Seams.h"
#include "game/framework/CollectParticleFx.h"
#include "game/framework/CollectibleCounter.h"
#include "game/framework/CollectibleViewModel.h"
#include "game/framework/Fabric.h"
#include "game/framework/FabricTailor.h"
#include "game/framework/Shop.h"
#include "game/framework/ShopButton.h"
#include "game/framework/TradeCenter.h"
#include "support/TempDir.h"

namespace {

using namespace Tavory;
using namespace Tavory::Meta::Collectibles;
using Tavory::Meta::Shop::Shop;
using Tavory::Meta::Shop::ShopButton;
using Tavory::Meta::Trade::TradeCenter;

// These ids belong to the shipped database: 1 and 101 are looked up as collectibles, while 10 is a
// category id for GetCategory.
constexpr int kCoin = 1;
constexpr int kCannonSkins = 10;
constexpr int kBronzeCannon = 101;  // 500 coins

// The framework booted over the shipped database, on a fresh data folder.
class CollectibleViews : public ::testing::Test {
protected:
    // Storage is opened before the tailor is created, and one frame is stepped here, so a test
    // body can ask the retailer for view models straight away.
    CollectibleViews() {
        scene.GetSystem<engine::Storage>().Open(
            dir.path(), engine::Resources(std::string(CC_TEST_ASSETS_DIR) + "/Resources"));
        tailor = &scene.CreateGameObject("Fabric").AddComponent<Pattern::FabricTailor>();
        scene.StepFrames(1);
    }
    // A test may already have shut the tailor down; the check keeps it from getting a second quit.
    ~CollectibleViews() override {
        if (!tailor->disposed()) scene.NotifyQuit();
    }
    // The scene's shop switches, answered by the test.
    struct Switches final : game::IShopSwitches {
        // The defaults answer "off" and ignore calls, so a test replaces just the functions it
        // cares about.
        std::function<bool()> crossPromoOn = [] { return false; };
        std::function<bool()> skinShopOn = [] { return false; };
        std::function<void(bool)> setCrossPromo = [](bool) {};
        bool CrossPromoOn() const override { return crossPromoOn(); }
        bool SkinShopOn() const override { return skinShopOn(); }
        void SetCrossPromo(bool show) override { setCrossPromo(show); }
    };
    // The shared pointer stored in the seam keeps the object alive after this returns. The
    // reference holds until another object is put in that seam.
    Switches& InjectSwitches() {
        auto switches = std::make_shared<Switches>();
        game::Seams::Current().shop = switches;
        return *switches;
    }
    struct Economy final : game::IEconomy {
        explicit Economy(float m) : multiplier(m) {}
        float multiplier;
        float EconomicMultiplier() const override { return multiplier; }
    };
    // The icon and the reference are set before the frame is stepped, because the counter takes
    // its icon and colour during that frame. A caller that wants another colour has to change the
    // config before calling this.
    CollectibleCounter& AddCounter(const std::string& name) {
        auto& go = scene.CreateGameObject(name);
        auto& counter = go.AddComponent<CollectibleCounter>();
        counter.icon = &go.AddComponent<engine::ui::Image>();
        counter.collectibleReference = {-1, kCoin};
        scene.StepFrames(1);
        return counter;
    }
    // The result is dereferenced without a check, so this relies on the constructor having booted
    // the framework.
    CollectibleViewModel& collectibles() {
        return *Pattern::FabricFacade::Retailer().GetViewModel<CollectibleViewModel>();
    }
    Shop& shop() { return *Pattern::FabricFacade::Retailer().GetViewModel<Shop>(); }
    engine::Tweens& tweens() { return scene.GetSystem<engine::Tweens>(); }

    // Members are destroyed in reverse order, so the scene goes away before the folder its storage
    // was opened on.
    cctest::TempDir dir;
    engine::Scene scene;
    Pattern::FabricTailor* tailor = nullptr;
};

TEST_F(CollectibleViews, CounterIconTakesTheCollectibleIconAndColour) {
    // The cast gives access to config(), through which each case rewrites the colour.
    auto* coin = dynamic_cast<Collectible*>(collectibles().FindWithConfigId(kCoin));
    ASSERT_NE(coin, nullptr);
    // A short colour has its digits doubled: "#FFD2" reads as FF, FF, DD, 22, so its fourth digit
    // becomes the fourth byte. An empty colour and an unreadable one both end as white, but just
    // the unreadable one is logged.
    const struct {
        std::string color;
        engine::Color shown;
        bool logged;
    } cases[] = {
        {"#FFD23F", engine::Color::FromBytes(0xFF, 0xD2, 0x3F), false},
        {"", engine::Color::white(), false},
        {"#FFD2", engine::Color::FromBytes(0xFF, 0xFF, 0xDD, 0x22), false},
        {"sunny yellow", engine::Color::white(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.color);
        ASSERT_TRUE(coin->config()->Set("color", c.color));
        // The capture opens before the counter is made and lasts for one case, so a warning from
        // one colour can't count for another.
        engine::LogCapture log;
        CollectibleCounter& counter = AddCounter("Coins " + c.color);
        EXPECT_EQ(counter.icon->sprite(), "Icon_Coin");
        EXPECT_EQ(counter.icon->color(), c.shown);
        EXPECT_EQ(log.Contains(engine::LogLevel::Warning,
                               "CollectibleCounter: collectible 1 has an unreadable colour "
                               "\"sunny yellow\"; using white"),
                  c.logged);
    }
}

TEST_F(CollectibleViews, ChangesRestartThePunchInsteadOfStackingIt) {
    CollectibleCounter& a = AddCounter("A");
    CollectibleCounter& b = AddCounter("B");
    engine::Transform& t = a.transform();
    const engine::Vector3 rest{2, 2, 2};
    // The resting scale is deliberately not one: a punch that ended at a fixed scale of one, and
    // not at the object's own scale, would fail the last comparison. The peak follows as 2 * (1 +
    // strength).
    t.SetLocalScale(rest);
    const float peak = rest.x * (1 + a.animation.strength);
    ASSERT_NE(a.punchTweenId(), b.punchTweenId());

    b.RefreshAmount(1);
    float largest = 0;
    // A change every other frame, quicker than a punch lasts, then one within the same frame.
    for (int i = 0; i < 12; ++i) {
        if (i % 2 == 0) a.RefreshAmount(5);
        scene.StepFrames(1);
        largest = std::max(largest, t.localScale().x);
        // One punch each: A's restarts leave B's running.
        EXPECT_EQ(tweens().activeCount(), 2);
    }
    a.RefreshAmount(1);
    a.RefreshAmount(1);
    EXPECT_EQ(tweens().activeCount(), 2);
    EXPECT_TRUE(tweens().IsTweening(a.punchTweenId()));
    EXPECT_TRUE(tweens().IsTweening(b.punchTweenId()));
    // The lower bound proves that the punch was visible at all, the upper one that restarts never
    // added their heights together. The small margin allows for float rounding.
    EXPECT_GT(largest, rest.x + 0.05f);
    EXPECT_LE(largest, peak + 1e-4f);
    scene.StepSeconds(a.animation.durationSeconds + 0.1f);
    EXPECT_FALSE(tweens().IsTweening(a.punchTweenId()));
    // The comparison is exact: a restart that took the enlarged scale of a running punch as its
    // resting scale would leave the object bigger than 2.
    EXPECT_EQ(t.localScale(), rest);
    // Six changes of 5 and two of 1 make 32, so restarting the animation loses none of the
    // amounts.
    EXPECT_EQ(a.amountValue(), 32);
    // Zero is no change: no punch.
    a.RefreshAmount(0);
    EXPECT_FALSE(tweens().IsTweening(a.punchTweenId()));
}

TEST_F(CollectibleViews, FlyingCoinsLandWholeWhateverTheFxRatio) {
    CollectibleCounter& counter = AddCounter("Coins");
    // The ratio must not reach the totals: after collecting 100, both the shown amount and the
    // balance have to be 100.
    counter.fxAmountRatio = 0.25f;
    auto& fx = scene.CreateGameObject("CoinFx").AddComponent<CollectParticleFx>();
    fx.collectibleReference = {-1, kCoin};
    scene.StepFrames(1);
    counter.Collect(100);
    float largest = 0;
    // Stepping one frame at a time lets the scale be sampled after each one; a single long step
    // would miss the peak.
    for (int i = 0; i < 180; ++i) {
        scene.StepFrames(1);
        largest = std::max(largest, counter.transform().localScale().x);
    }
    EXPECT_EQ(counter.amountValue(), 100);
    EXPECT_EQ(collectibles().FindWithConfigId(kCoin)->Amount(), 100);
    // Ten landings, one punch's height at most, and back at rest.
    EXPECT_GT(largest, 1.05f);
    EXPECT_LE(largest, 1 + counter.animation.strength + 1e-4f);
    EXPECT_EQ(counter.transform().localScale(), engine::Vector3::one());
}

TEST_F(CollectibleViews, ShopButtonsOpenAndCloseTheShop) {
    auto& host = scene.CreateGameObject("ShopButton");
    auto& rootObject = scene.CreateGameObject("ShopButtonRoot");
    auto& button = host.AddComponent<ShopButton>();
    button.root = &rootObject;
    std::vector<bool> states, crossPromo;
    bool crossPromoOn = false;
    Switches& switches = InjectSwitches();
    switches.crossPromoOn = [&] { return crossPromoOn; };
    switches.skinShopOn = [] { return true; };
    switches.setCrossPromo = [&](bool show) { crossPromo.push_back(show); };
    // The event is static and outlives the test. The scoped handler is declared after the vector
    // it fills, so it unsubscribes before that vector is destroyed.
    engine::ScopedHandler<bool> listen(ShopButton::EventOnShopStateChanged(),
                                       [&](bool open) { states.push_back(open); });
    scene.StepFrames(1);
    ASSERT_EQ(button.shop(), &shop());

    button.ShowShop();
    // Opening selects the first category of the full list, and closing clears the selection to
    // null.
    EXPECT_EQ(shop().currentCategory(), shop().fullCategoryList().front());
    button.HideShop();
    EXPECT_EQ(shop().currentCategory(), nullptr);
    crossPromoOn = true;
    button.ShowShop();
    button.HideShop();
    EXPECT_EQ(states, (std::vector<bool>{true, false, true, false}));
    // Over the two open and close rounds SetCrossPromo is called exactly twice, first with false
    // and then with true.
    EXPECT_EQ(crossPromo, (std::vector<bool>{false, true}));
}

TEST_F(CollectibleViews, ShopButtonRootShowsWithTheShopStateItIsFor) {
    // With the skin shop on, the root is shown in the state that matches isVisibleWithShop, open
    // for true and closed for false. With it off, the root stays hidden in both states.
    const struct {
        bool isVisibleWithShop;
        bool skinShop;
        bool shownClosed;
        bool shownOpen;
    } cases[] = {
        {false, true, true, false},
        {true, true, false, true},
        {false, false, false, false},
        {true, false, false, false},
    };
    bool skinShop = false;
    // The lambda reads the local at the time of the call, so one injection serves all the cases.
    InjectSwitches().skinShopOn = [&] { return skinShop; };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "isVisibleWithShop " << c.isVisibleWithShop << ", skinShop " << c.skinShop);
        skinShop = c.skinShop;
        auto& rootObject = scene.CreateGameObject("Root");
        auto& button = scene.CreateGameObject("Button").AddComponent<ShopButton>();
        button.isVisibleWithShop = c.isVisibleWithShop;
        button.root = &rootObject;
        // The root starts in the opposite of the expected state, so the check after the first
        // frame passes only if the button itself set it.
        rootObject.SetActive(!c.shownClosed);
        scene.StepFrames(1);
        EXPECT_EQ(rootObject.activeSelf(), c.shownClosed);
        button.ShowShop();
        EXPECT_EQ(rootObject.activeSelf(), c.shownOpen);
        // Turning pages keeps the shop open.
        shop().SelectCategory(shop().GetCategory(11));
        EXPECT_EQ(rootObject.activeSelf(), c.shownOpen);
        // Closed from elsewhere than this button.
        shop().Hide();
        EXPECT_EQ(rootObject.activeSelf(), c.shownClosed);
        // The button is destroyed here so that it doesn't answer the shop events of the next case.
        scene.DestroyImmediate(&button.gameObject());
    }
}

TEST_F(CollectibleViews, CategoryPricesFollowTheEconomicMultiplier) {
    Category* cannons = shop().GetCategory(kCannonSkins);
    ASSERT_NE(cannons, nullptr);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The third row is 500 * 1.5 = 750, then 750 * (1 + 2 * 0.2) = 1050: the category's increase
    // grows linearly with the items given, since compounding would give 750 * 1.2 * 1.2 = 1080. A
    // negative or infinite economic multiplier is ignored with a warning and leaves the price at
    // 500.
    const struct {
        float economic;  // NaN: no hook
        float categoryMultiplier;
        double given;  // items the category has given
        float price;
        bool logged;
    } cases[] = {
        {nan, 1, 0, 500, false},
        {1.5f, 1, 0, 750, false},
        {1.5f, 1.2f, 2, 1050, false},
        {-1, 1, 0, 500, true},
        {std::numeric_limits<float>::infinity(), 1, 0, 500, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.economic);
        game::Seams::Current().economy =
            std::isnan(c.economic) ? nullptr : std::make_shared<Economy>(c.economic);
        // The config and the amount outlive a case, so both are set again each time.
        ASSERT_TRUE(cannons->config()->Set("multiplier", c.categoryMultiplier));
        cannons->ForceSet(c.given, false);
        engine::LogCapture log;
        EXPECT_FLOAT_EQ(cannons->TradeFunction(500), c.price);
        EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "Category: economic multiplier"),
                  c.logged);
    }

    // Paying through the trade centre takes the multiplied price.
    game::Seams::Current().economy = std::make_shared<Economy>(1.5f);
    ASSERT_TRUE(cannons->config()->Set("multiplier", 1.0f));
    cannons->ForceSet(0, false);
    TradeCenter& trade = *Pattern::FabricFacade::Retailer().GetService<TradeCenter>();
    // The trade centre hands its base price to this function as a double, while TradeFunction
    // takes a float.
    auto price = [cannons](double p) { return cannons->TradeFunction(static_cast<float>(p)); };
    ICollectible* coins = collectibles().FindWithConfigId(kCoin);
    // The price is 500 * 1.5 = 750, so 749 coins are one too few. The refused trade must take
    // nothing, or the one coin added next would not be enough and the balance would not end at
    // exactly 0.
    coins->CollectDelta(749, true);
    EXPECT_FALSE(trade.Convert(kCoin, kBronzeCannon, 1, price));
    coins->CollectDelta(1, true);
    EXPECT_TRUE(trade.Convert(kCoin, kBronzeCannon, 1, price));
    EXPECT_EQ(coins->Amount(), 0);
}

}  // namespace
