/*
 * Lays out the menu UI under one canvas and leaves references to its parts in MenuManager, which
 * is how other code reaches them. BuildMenus runs the builders in an order that matters: some read
 * what earlier ones stored (the main menu, the game menu, the coin counter), and later siblings
 * lie over earlier ones. Popups are built complete and then switched off. Placement goes through
 * RectTransform::Set, whose arguments are the two anchors, the pivot, the position and the size,
 * the size being relative to the parent on an axis where the anchors differ. MakeFlagRowPrefab
 * stands apart from that pass and describes one row of the flag list.
 */
#include "game/scene/MenuBuilder.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/storage/Storage.h"
#include "engine/ui/AspectLayout.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/framework/CollectibleCounter.h"
#include "game/match/FlagList.h"
#include "game/match/MenuManager.h"
#include "game/presentation/CardDock.h"
#include "game/presentation/ChinaAppHideObject.h"
#include "game/presentation/CoinFlight.h"
#include "game/presentation/LocKeys.h"
#include "game/presentation/LocalizerTMP.h"
#include "game/presentation/MagicRecordSet.h"
#include "game/presentation/MagicUIElement.h"
#include "game/quality/QualityChoice.h"
#include "game/scene/Looks.h"
#include "game/scene/ShopBuilder.h"
#include "game/scene/UpgradeUiBuilder.h"
#include "game/scene/WinMenuBuilder.h"

namespace game {

using engine::Color;
using engine::Scene;
using engine::Vector2;
using engine::ui::RectTransform;
using looks::Palette;

namespace {

// Together these two pick the collectible that the coin counter shows; its reference takes the
// label first and the config id second.
constexpr int kCoinConfigId = 1;
constexpr int kCurrencyLabel = 2;

engine::ui::Text& Loc(engine::ui::Text& label, std::string_view key) {
    return looks::Localize(label, key);
}

// Localises the text that looks::Button put in a child of the button. Only the first text found
// gets the key, so buttons with several captions localise each caption by itself instead. The
// button is returned so the call can wrap its creation.
engine::GameObject& LocButton(engine::GameObject& button, std::string_view key) {
    if (auto* label = button.GetComponentInChildren<engine::ui::Text>()) Loc(*label, key);
    return button;
}

// Stretches a bare object over its parent. It has no graphic, so it catches no taps of its own: a
// screen that must block what lies below adds a Dimmer.
RectTransform& Screen(Scene& scene, const char* name, RectTransform* root) {
    auto& rt = RectTransform::Create(scene, name, root);
    rt.SetAnchors({0, 0}, {1, 1});
    rt.SetSizeDelta({0, 0});
    return rt;
}

// A full-screen dimmer that catches taps (popups must not start a match).
RectTransform& Dimmer(Scene& scene, const char* name, RectTransform* root) {
    // A radius of 0 keeps the corners square, so the dimmer leaves no gap at the corners of the
    // screen. The raycast target is deliberately not switched off here, as the panel has to
    // receive the taps.
    auto& rt = looks::Panel(scene, name, root, Palette("ink").WithAlpha(0.55f), 0);
    rt.SetAnchors({0, 0}, {1, 1});
    rt.SetSizeDelta({0, 0});
    return rt;
}

// Makes two objects: a holder called `name` with the given placement, and inside it a label that
// fills it. The returned text is on the inner one, so code that moves or animates a caption has to
// go to its parent.
engine::ui::Text& Caption(Scene& scene, RectTransform* parent, const char* name,
                          const std::string& text, Vector2 anchor, Vector2 pos, Vector2 size,
                          float fontSize, Color color) {
    auto& rt = RectTransform::Create(scene, name, parent);
    rt.Set(anchor, anchor, {0.5f, 0.5f}, pos, size);
    return looks::Label(scene, &rt, text, fontSize, color);
}

// Pass `pop` as false when the caller goes on to Animate the card, or it would end up with two
// MagicUIElements moving the same transform.
RectTransform& Card(Scene& scene, RectTransform* parent, const char* name, Vector2 pos,
                    Vector2 size, Color color, bool pop = true) {
    // A card taller than a wide window shrinks to its height there (a holder scales, so the
    // card's own pop-in keeps its scale).
    constexpr float kWideHeight = 960;  // canvas units a card may take in a wide window
    // The card shrinks about its parent's centre, so an offset from there counts on both sides.
    // The bonus card, 820 high at y 60, needs 820 + 120 = 940 and stays as it is; the settings
    // card, 1100 high at y 40, needs 1180 and is scaled by 960 / 1180, about 0.81.
    const float tall = size.y + 2 * std::fabs(pos.y);
    if (tall > kWideHeight) {
        auto& fit = RectTransform::Create(scene, "Fit", parent);
        // The holder has no size and sits at the parent's centre, so the card, anchored to the
        // holder's middle, lands where it would have been without it. Code that climbs from a card
        // to its screen must allow for this extra level.
        fit.Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        auto& layout = fit.gameObject().AddComponent<engine::ui::AspectLayout>();
        layout.wide = {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, kWideHeight / tall};
        parent = &fit;
    }
    auto& card = looks::Panel(scene, name, parent, color, looks::Style().cornerRadius("large"));
    card.Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    card.GetComponent<engine::ui::Image>()->SetOutline(looks::Style().outlineWidth("thick"),
                                                       Palette("white"));
    // Cards pop in when their screen opens (unless their own records move them).
    if (pop) {
        auto& element = card.gameObject().AddComponent<MagicUIElement>();
        element.SetRecords(
            MagicRecordSet::Load(scene.GetSystem<engine::Storage>().resources(), "ScreenCard"));
    }
    return card;
}

using looks::Icon;

// Puts the element on `rt` itself, so the records act on that transform and everything below it.
// To animate a caption, pass its holder rather than the label inside.
MagicUIElement& Animate(Scene& scene, RectTransform& rt, std::string_view records) {
    auto& element = rt.gameObject().AddComponent<MagicUIElement>();
    element.SetRecords(
        MagicRecordSet::Load(scene.GetSystem<engine::Storage>().resources(), records));
    return element;
}

// A holder placed on screen, with the animated element resting at its origin.
RectTransform& Holder(Scene& scene, RectTransform* parent, const char* name, Vector2 anchor,
                      Vector2 pos) {
    // Having no size, the holder is a single point: a child anchored at {0.5, 0.5} with position
    // {0, 0} rests exactly on `pos`. Records can then move the child around zero, wherever on the
    // screen the holder stands.
    auto& holder = RectTransform::Create(scene, name, parent);
    holder.Set(anchor, anchor, {0.5f, 0.5f}, pos, {0, 0});
    return holder;
}

engine::ui::Image& FlagImage(Scene& scene, RectTransform* parent, Vector2 anchor, Vector2 pos,
                             Vector2 size) {
    auto& rt = RectTransform::Create(scene, "Flag", parent);
    rt.Set(anchor, anchor, {0.5f, 0.5f}, pos, size);
    auto& image = rt.gameObject().AddComponent<engine::ui::Image>();
    image.SetSprite("flag/250");
    // A flag is decoration here, so a tap on it goes to whatever lies behind.
    image.SetRaycastTarget(false);
    return image;
}

// Where `rt` goes in a wide window: the columns beside the field (the portrait pose is the one it
// was built with).
void Wide(RectTransform& rt, Vector2 anchor, Vector2 pivot, Vector2 position, float scale = 1) {
    // One anchor serves as both corners and the pose carries no size, so the element keeps its
    // portrait size and is only scaled. The BallUpgrade block, 980 x 360 at scale 0.5, takes up
    // 490 x 180 in a wide window.
    auto& layout = rt.gameObject().AddComponent<engine::ui::AspectLayout>();
    layout.wide = {anchor, anchor, pivot, position, scale};
}

void BuildCoinCounter(Scene& scene, RectTransform* root, MenuManager& menus) {
    auto& pill = looks::Panel(scene, "CoinCounter", root, Palette("ink").WithAlpha(0.78f), 48);
    pill.Set({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -48}, {400, 104});
    // The counter lies over the other screens, so it must not swallow taps meant for them.
    pill.GetComponent<engine::ui::Image>()->SetRaycastTarget(false);
    Wide(pill, {0, 1}, {0, 1}, {30, -300});  // under the profile and the return button
    Icon(scene, &pill, "icon/coin", {0, 0.5f}, {62, 0}, 80);
    auto& textRt = RectTransform::Create(scene, "Amount", &pill);
    // Stretched over the pill, less 110 in width and moved 46 to the right: in a pill 400 wide the
    // text runs from 101 to 391. The coin, 80 wide and centred at 62, ends at 102, so the two meet
    // without the number covering the coin.
    textRt.Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {46, 0}, {-110, 0});
    auto& amount = looks::Label(scene, &textRt, "0", 60, Palette("white"));
    auto& counter =
        pill.gameObject().AddComponent<Tavory::Meta::Collectibles::CollectibleCounter>();
    counter.amountLabel = &amount;
    counter.collectibleReference = {kCurrencyLabel, kCoinConfigId};
    // BuildMenus reads this pointer back to give the coin flight its target and to connect the
    // skin shop.
    menus.monay = &counter;
}

void BuildMainMenu(Scene& scene, RectTransform* root, MenuManager& menus) {
    auto& main = Screen(scene, "MainMenu", root);
    // Stored first because later builders look the screen up through it: the profile and the debug
    // slider become its children.
    menus.mainMenu = &main.gameObject();
    auto& title = Loc(Caption(scene, &main, "Title", "CANNON CLASH", {0.5f, 1}, {0, -400},
                              {1000, 150}, 112, Palette("white")),
                      LocKeys::kGenericGameTitle);
    // Caption returned the inner label, so the wide pose goes on its parent, the holder that
    // carries the placement. On the label it would replace the stretch that keeps the text filling
    // the holder.
    Wide(*title.transform().parent()->gameObject().GetComponent<RectTransform>(), {0, 0.5f},
         {0, 0.5f}, {30, -120}, 0.5f);
    auto& levelBox = looks::Panel(scene, "LevelCaption", &main, Palette("blue"), 40);
    levelBox.Set({0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, -540}, {420, 96});
    Wide(levelBox, {0, 0.5f}, {0, 0.5f}, {30, -280}, 0.8f);
    // Lets a tap on the level caption through to what lies below, like the rest of the screen
    // between the buttons.
    levelBox.GetComponent<engine::ui::Image>()->SetRaycastTarget(false);
    menus.levelText = &looks::Label(scene, &levelBox, "Level 1", 58, Palette("white"));
    auto& tap = Loc(Caption(scene, &main, "TapToPlay", "TAP TO PLAY", {0.5f, 0.5f}, {0, 80},
                            {900, 120}, 84, Palette("white")),
                    LocKeys::kMenuTapToPlay);
    // The pulse also goes on the caption's holder, so the label inside keeps its own stretched
    // pose.
    Animate(scene, *tap.transform().parent()->gameObject().GetComponent<RectTransform>(), "Pulse");

    auto& block = looks::Panel(scene, "BallUpgrade", &main, Palette("ink").WithAlpha(0.6f), 44);
    // Pivot and anchor are both at the bottom middle, so the block stands 150 above the screen's
    // lower edge and grows upwards if its height changes.
    block.Set({0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 150}, {980, 360});
    Wide(block, {1, 0.5f}, {1, 0.5f}, {-30, -120}, 0.5f);
    menus.ballCountText = &Caption(scene, &block, "BallCount", "4 Balls", {0.5f, 1}, {0, -56},
                                   {900, 80}, 56, Palette("goldLight"));
    // The two buttons mirror each other about the block's middle: 440 wide and centred at -235 and
    // 235, they cover -455 to -15 and 15 to 455. That leaves 30 between them and 35 to each side
    // of the 980 wide block.
    auto& buy = looks::Button(scene, "UpgradeBall", &block, "", Palette("green"), {0.5f, 0},
                              {-235, 120}, {440, 170}, 56);
    menus.upgradeBallButton = &buy;
    auto* buyRt = buy.GetComponent<RectTransform>();
    Loc(Caption(scene, buyRt, "Title", "+1 BALL", {0.5f, 1}, {0, -52}, {400, 70}, 54,
                Palette("white")),
        LocKeys::kUpgradesGetMoreBalls);
    Icon(scene, buyRt, "icon/coin", {0.5f, 0}, {-70, 48}, 58);
    menus.ballPriceText =
        &Caption(scene, buyRt, "Price", "10", {0.5f, 0}, {30, 48}, {200, 64}, 52, Palette("white"));
    // Markers on the button's corner: a tick when the ball is affordable, a lock when not.
    auto marker = [&](const char* name, const char* sprite,
                      engine::Color color) -> engine::GameObject& {
        auto& badge = looks::Panel(scene, name, buyRt, color, 30);
        // Anchored to the button's top right corner with its centre 20 inside both edges. Half of
        // 64 is 32, so the badge sticks out by 12 at the top and at the right.
        badge.Set({1, 1}, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {64, 64});
        badge.GetComponent<engine::ui::Image>()->SetRaycastTarget(false);
        badge.GetComponent<engine::ui::Image>()->SetOutline(4, Palette("white"));
        Icon(scene, &badge, sprite, {0.5f, 0.5f}, {0, 0}, 40);
        return badge.gameObject();
    };
    // Both badges occupy the same corner and are built active, so whoever uses this pair has to
    // hide one of them.
    menus.avaibleBallNumber = &marker("Affordable", "icon/check", Palette("green"));
    menus.unavaibleBallNumber = &marker("TooExpensive", "icon/lock", Palette("greyDark"));
    auto& free = looks::Button(scene, "UpgradeBallAd", &block, "", Palette("purple"), {0.5f, 0},
                               {235, 120}, {440, 170}, 56);
    menus.upgradeBallAdButton = &free;
    auto* freeRt = free.GetComponent<RectTransform>();
    Loc(Caption(scene, freeRt, "Title", "+1 BALL", {0.5f, 1}, {0, -52}, {400, 70}, 54,
                Palette("white")),
        LocKeys::kUpgradesGetMoreBalls);
    Icon(scene, freeRt, "icon/video", {0.5f, 0}, {-110, 48}, 58);
    Loc(Caption(scene, freeRt, "Free", "FREE", {0.5f, 0}, {40, 48}, {230, 64}, 52,
                Palette("white")),
        LocKeys::kGenericFree);

    auto& continuous =
        LocButton(looks::Button(scene, "ContinuousFire", &main, "AUTO", Palette("orange"), {1, 0},
                                {-110, 620}, {170, 170}, 44),
                  LocKeys::kMenuAuto);
    menus.continuousFire = &continuous;
    Wide(*continuous.GetComponent<RectTransform>(), {1, 0.5f}, {1, 0.5f}, {-30, 140}, 0.8f);
    // Takes the finished block as an argument, so it has to follow the block's construction.
    BuildUpgradeButtons(scene, main, block.gameObject());
}

// The screen has no graphic of its own, and its level tag and tutorial bar switch their raycasts
// off, so a drag that starts on them can still aim. Return and the freeze button are the parts
// meant to take taps. BuildMatchmaking later adds its cards to this same screen.
void BuildGameMenu(Scene& scene, RectTransform* root, MenuManager& menus) {
    auto& game = Screen(scene, "GameMenu", root);
    menus.gameMenu = &game.gameObject();
    auto& back = looks::Button(scene, "Return", &game, "", Palette("ink").WithAlpha(0.7f), {0, 1},
                               {90, -90}, {128, 128});
    Icon(scene, back.GetComponent<RectTransform>(), "icon/arrow", {0.5f, 0.5f}, {0, 0}, 72)
        .transform()
        .SetLocalEulerAngles({0, 0, 180});  // the arrow points back
    menus.returnButton = &back;
    // The level being played, top right (the coin counter has the middle), its top 4.5% of the
    // height down in any window shape: the testers' frame-time read-out (--fps) takes the band
    // 2-4% down at the right.
    auto& levelTag = looks::Panel(scene, "LevelTag", &game, Palette("ink").WithAlpha(0.7f), 30);
    // The top right pivot hangs the tag down and to the left of its anchor. On a canvas 2000 units
    // high its upper edge would be 0.045 * 2000 = 90 below the top; a fixed offset in units would
    // drift as a share of the height.
    levelTag.Set({1, 0.955f}, {1, 0.955f}, {1, 1}, {-30, 0}, {280, 90});
    levelTag.GetComponent<engine::ui::Image>()->SetRaycastTarget(false);
    auto& levelLabel = looks::Label(scene, &levelTag, "Level 1", 48, Palette("white"));
    levelLabel.SetRaycastTarget(false);
    menus.gameLevelText = &levelLabel;

    auto& tuto = looks::Panel(scene, "Tuto", &game, Palette("ink").WithAlpha(0.6f), 40);
    tuto.Set({0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 420}, {900, 120});
    tuto.GetComponent<engine::ui::Image>()->SetRaycastTarget(false);
    Loc(looks::Label(scene, &tuto, "DRAG TO AIM - RELEASE TO FIRE", 50, Palette("white")),
        LocKeys::kTutorialDragToAim)
        .GetComponent<RectTransform>()
        ->SetSizeDelta({-60, 0});  // clear of the rounded ends
    menus.tuto = &tuto.gameObject();
    // A bare object with nothing to draw, which gives this field something that can be switched on
    // and off.
    auto& alt = RectTransform::Create(scene, "TutoAlternativ", &game);
    menus.tutoAlternativ = &alt.gameObject();

    // The button gets a full-screen parent, and it is the parent that is switched off below while
    // `menus` holds the button. Activating the button alone therefore shows nothing: its parent
    // has to be activated.
    auto& offer = Screen(scene, "FreezeOffer", &game);
    auto& freeze = looks::Button(scene, "FreezeRV", &offer, "", Palette("cyanDark"), {0.5f, 0.5f},
                                 {0, -200}, {640, 200});
    auto* freezeRt = freeze.GetComponent<RectTransform>();
    Loc(Caption(scene, freezeRt, "Title", "FREEZE THE AI!", {0.5f, 0.5f}, {40, 0}, {520, 100}, 60,
                Palette("white")),
        LocKeys::kBoostFreezeAI);
    Icon(scene, freezeRt, "icon/video", {0, 0.5f}, {80, 0}, 86);
    menus.freezeRVButton = &freeze;
    offer.gameObject().SetActive(false);
}

void BuildEndMenus(Scene& scene, RectTransform* root, MenuManager& menus) {
    BuildWinMenu(scene, root, menus);

    auto& lose = Screen(scene, "LoseMenu", root);
    menus.loseMenu = &lose.gameObject();
    Dimmer(scene, "Dim", &lose);
    // 600 high at y 60 needs 600 + 120 = 720, below the limit in Card, so no extra holder comes
    // between this card and the screen.
    auto& loseCard = Card(scene, &lose, "Card", {0, 60}, {860, 600}, Palette("redDark"));
    Loc(Caption(scene, &loseCard, "Title", "DEFEAT", {0.5f, 1}, {0, -95}, {800, 120}, 90,
                Palette("white")),
        LocKeys::kLoseDefeat);
    Icon(scene, &loseCard, "icon/coin", {0.5f, 0.5f}, {-90, -50}, 90);
    menus.loseGainText = &Caption(scene, &loseCard, "Gain", "+5", {0.5f, 0.5f}, {40, -50},
                                  {260, 100}, 76, Palette("goldLight"));
    // The opponent block (shown with matchmaking): its grandparent is the block.
    auto& block = RectTransform::Create(scene, "OpponentBlock", &loseCard);
    block.Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 70}, {740, 110});
    menus.enemyFlagLoseMenu = &FlagImage(scene, &block, {0, 0.5f}, {60, 0}, {100, 68});
    // The returned text is inside the caption's holder, and that holder is inside the block, which
    // makes the block its grandparent. Another level between them, or a text placed directly on
    // the block, would break that relation.
    menus.enemyNameLoseMenu = &Caption(scene, &block, "Name", "", {0.5f, 0.5f}, {-40, 0}, {360, 80},
                                       50, Palette("white"));
    Loc(Caption(scene, &block, "Wins", "WINS!", {1, 0.5f}, {-110, 0}, {220, 80}, 50,
                Palette("goldLight")),
        LocKeys::kLoseOpponentWins);
    block.gameObject().SetActive(false);
    menus.loseRestartButton =
        &LocButton(looks::Button(scene, "Retry", &loseCard, "RETRY", Palette("orange"), {0.5f, 0},
                                 {0, 100}, {560, 150}),
                   LocKeys::kGenericRetry);
}

// Each popup is filled while active and switched off as its last step, so it starts hidden with
// its references already in `menus`. They come after the main, game and end menus, which puts them
// on top of those.
void BuildPopups(Scene& scene, RectTransform* root, MenuManager& menus) {
    auto& bonus = Screen(scene, "BonusPopup", root);
    menus.bonusPopup = &bonus.gameObject();
    Dimmer(scene, "Dim", &bonus);
    auto& card = Card(scene, &bonus, "Card", {0, 60}, {880, 820}, Palette("purple"));
    Loc(Caption(scene, &card, "Title", "BONUS LEVEL!", {0.5f, 1}, {0, -110}, {800, 120}, 82,
                Palette("white")),
        LocKeys::kBonusLevelTitle);
    Loc(Caption(scene, &card, "Text", "Shoot a field of coins!", {0.5f, 1}, {0, -230}, {800, 80},
                50, Palette("goldLight")),
        LocKeys::kBonusLevelDescription);
    Icon(scene, &card, "icon/gift", {0.5f, 0.5f}, {0, 40}, 180);
    // The first pass builds the free button and the second the video one. Both buttons take the
    // same spot, each in a group of its own, so only one group should be visible at a time.
    for (bool video : {false, true}) {
        auto& group = RectTransform::Create(scene, video ? "VideoGroup" : "FreeGroup", &card);
        // The group and the holder inside it both fill the card, so the button's anchor at the
        // bottom middle still means the bottom of the card, however many such levels lie between.
        group.SetAnchors({0, 0}, {1, 1});
        group.SetSizeDelta({0, 0});
        auto& holder = RectTransform::Create(scene, "Holder", &group);
        holder.SetAnchors({0, 0}, {1, 1});
        holder.SetSizeDelta({0, 0});
        auto& button = looks::Button(scene, video ? "PlayVideo" : "PlayFree", &holder,
                                     video ? "PLAY" : "PLAY FREE", Palette("green"), {0.5f, 0},
                                     {0, 220}, {560, 150});
        LocButton(button, video ? LocKeys::kGenericPlay : LocKeys::kBonusLevelPlayFree);
        if (video) {
            Icon(scene, button.GetComponent<RectTransform>(), "icon/video", {0, 0.5f}, {80, 0}, 80);
            menus.bonusVideoButton = &button;
        } else {
            menus.bonusFreeButton = &button;
        }
    }
    auto& noThanksHolder = RectTransform::Create(scene, "NoThanksHolder", &card);
    noThanksHolder.SetAnchors({0, 0}, {1, 1});
    noThanksHolder.SetSizeDelta({0, 0});
    // 100 high and centred at 75, this button reaches from 25 to 125 above the card's lower edge.
    // The play buttons, 150 high at 220, start at 145, which leaves 20 between the two targets.
    menus.bonusNoThanksButton =
        &LocButton(looks::Button(scene, "NoThanks", &noThanksHolder, "No thanks",
                                 Palette("greyDark"), {0.5f, 0}, {0, 75}, {400, 100}, 46),
                   LocKeys::kGenericNoThanks);
    bonus.gameObject().SetActive(false);

    auto& result = Screen(scene, "ResultPopup", root);
    menus.resultPopup = &result.gameObject();
    Dimmer(scene, "Dim", &result);
    auto& resultCard = Card(scene, &result, "Card", {0, 0}, {860, 360}, Palette("ink"));
    // This label has no localiser, unlike the captions around it, so its words must come already
    // translated from whoever sets resultText.
    menus.resultText = &looks::Label(scene, &resultCard, "", 56, Palette("white"));
    result.gameObject().SetActive(false);

    // Has no dimmer, and the card, icon and label all ignore raycasts, so this notice never blocks
    // the taps of the screen below it.
    auto& newBall = Screen(scene, "NewBallPopup", root);
    menus.newBallPopup = &newBall.gameObject();
    auto& ballHolder = Holder(scene, &newBall, "Holder", {0.5f, 0.5f}, {0, 250});
    // The card's own pop-in is off because the NewBallPopup records below move it. The holder
    // carries the offset of 250 above the centre, so those records can rest at zero.
    auto& ballCard = Card(scene, &ballHolder, "Card", {0, 0}, {620, 200}, Palette("green"), false);
    ballCard.GetComponent<engine::ui::Image>()->SetRaycastTarget(false);
    auto& spinner = Icon(scene, &ballCard, "icon/circle", {0, 0.5f}, {70, 0}, 90);
    spinner.gameObject().SetName("Ball");
    menus.magicUiNewBall = &Animate(scene, ballCard, "NewBallPopup");
    Loc(looks::Label(scene, &ballCard, "NEW BALL!", 76, Palette("white")),
        LocKeys::kSkinUnlockedNewBallUnlocked);
    newBall.gameObject().SetActive(false);
}

void BuildProfile(Scene& scene, RectTransform* main, MenuManager& menus) {
    // Flag button and name field, top left; the gear for the settings, top right.
    auto& profile = looks::Panel(scene, "Profile", main, Palette("ink").WithAlpha(0.6f), 40);
    profile.Set({0, 1}, {0, 1}, {0, 1}, {30, -170}, {560, 110});
    auto& flagButton = RectTransform::Create(scene, "FlagButton", &profile);
    flagButton.Set({0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {14, 0}, {120, 80});
    // This image keeps its raycast target, unlike those from FlagImage, because it is the surface
    // that the Button on the same object is tapped through.
    flagButton.gameObject().AddComponent<engine::ui::Image>().SetSprite("flag/250");
    flagButton.gameObject().AddComponent<engine::ui::Button>();
    menus.flagButton = &flagButton.gameObject();
    auto& field = looks::Panel(scene, "NameField", &profile, Palette("white").WithAlpha(0.15f), 24);
    // With the pivot on the left, the field starts 150 from the profile's left edge, past the flag
    // button that ends at 134. Its width is 560 - 170 = 390, so it stops at 540 and leaves 20 at
    // the right; 24 less in height leaves 12 above and below.
    field.Set({0, 0}, {1, 1}, {0, 0.5f}, {150, 0}, {-170, -24});
    auto& textRt = RectTransform::Create(scene, "Text", &field);
    textRt.Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-24, 0});
    auto& text = looks::Label(scene, &textRt, "Player", 50, Palette("white"));
    text.SetAlignment(engine::ui::HAlign::Left, engine::ui::VAlign::Middle);
    // The input field sits on the panel and not on the text: the label ignores raycasts, so a tap
    // on the name falls through to the panel.
    auto& input = field.gameObject().AddComponent<engine::ui::InputField>();
    input.SetTextComponent(&text);
    menus.playerNameInputField = &input;

    // Lined up with the profile: that panel hangs from 170 below the top and is 110 high, so its
    // middle is at 225, the same as the gear's centre.
    auto& gear = looks::Button(scene, "Settings", main, "", Palette("ink").WithAlpha(0.7f), {1, 1},
                               {-90, -225}, {128, 128});
    Icon(scene, gear.GetComponent<RectTransform>(), "icon/settings", {0.5f, 0.5f}, {0, 0}, 84);
    menus.settingButton = &gear;

    // The flag list: a scroll view over one row per flag.
    auto& scroll = looks::Panel(scene, "FlagScroll", main, Palette("ink"), 40);
    scroll.Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 120}, {760, 1100});
    scroll.GetComponent<engine::ui::Image>()->SetOutline(looks::Style().outlineWidth("medium"),
                                                         Palette("white"));
    constexpr float kHeader = 130;
    Loc(Caption(scene, &scroll, "Title", "COUNTRY", {0, 1}, {300, -kHeader / 2}, {520, 90}, 60,
                Palette("white")),
        LocKeys::kProfileCountry);
    auto& close = looks::Button(scene, "Close", &scroll, "", Palette("redDark"), {1, 1},
                                {-70, -kHeader / 2}, {96, 96});
    Icon(scene, close.GetComponent<RectTransform>(), "icon/close", {0.5f, 0.5f}, {0, 0}, 56);
    // The handler keeps a Ref and tests it before use, rather than holding a bare reference to the
    // list it closes.
    close.GetComponent<engine::ui::Button>()->onClick.Add(
        [list = engine::Ref<engine::GameObject>(&scroll.gameObject())] {
            if (list) list->SetActive(false);
        });
    auto& viewport = RectTransform::Create(scene, "Viewport", &scroll);
    // The pivot is at the bottom: the viewport starts 20 above the panel's lower edge and is 1100
    // - 130 - 20 = 950 high, so it ends at 970, just under the 130 high header. The width is 760 -
    // 40 = 720, with 20 free at each side.
    viewport.Set({0, 0}, {1, 1}, {0.5f, 0}, {0, 20}, {-40, -kHeader - 20});
    auto& content = RectTransform::Create(scene, "Content", &viewport);
    // Pinned to the viewport's top edge with the pivot there too, so giving it a height extends it
    // downwards and the first row stays at the top. It starts with no height, as there are no rows
    // yet.
    content.Set({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    auto& list = scroll.gameObject().AddComponent<engine::ui::ScrollRect>();
    list.SetViewport(&viewport);
    list.SetContent(&content);
    list.SetHorizontal(false);
    menus.flagScroll = &scroll.gameObject();
    menus.flagScrollContent = &content.transform();
    // The list and the menus point at each other: the list gets `menus` here, before the panel is
    // switched off, and the menus find the list through flagList.
    auto& rows = scroll.gameObject().AddComponent<FlagList>();
    rows.menus = &menus;
    menus.flagList = &rows;
    scroll.gameObject().SetActive(false);
}

// Must run after BuildGameMenu, because menus.gameMenu is dereferenced at once. The cards and the
// search panel become children of that screen, so hiding it hides them as well.
void BuildMatchmaking(Scene& scene, MenuManager& menus) {
    auto* game = menus.gameMenu->GetComponent<RectTransform>();
    auto card = [&](const char* name, Vector2 anchor, Vector2 pos,
                    engine::Color color) -> RectTransform& {
        auto& holder = Holder(scene, game, name, anchor, pos);
        // The dock goes on the holder and the MatchmakingPanel records on the card inside it, so
        // each has a transform of its own and neither overwrites the other's position.
        auto& dock = holder.gameObject().AddComponent<CardDock>();
        // The name alone decides whose card this is: "EnemyCard" gives side 1 and any other name
        // gives -1. Renaming it in the call below without changing this comparison would turn the
        // opponent's card into a player's.
        dock.opponent = std::string_view(name) == "EnemyCard";
        dock.side = dock.opponent ? 1.0f : -1.0f;  // away from each cannon's ball count
        dock.wideHome = {pos.x,
                         dock.opponent ? -230.0f : 300.0f};  // above and below the search panel
        dock.hasWideHome = true;
        auto& panel = looks::Panel(scene, "Card", &holder, color.WithAlpha(0.88f), 36);
        panel.Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {460, 88});
        panel.GetComponent<engine::ui::Image>()->SetOutline(looks::Style().outlineWidth("medium"),
                                                            Palette("white"));
        panel.GetComponent<engine::ui::Image>()->SetRaycastTarget(false);
        return panel;
    };
    auto& enemy = card("EnemyCard", {0.5f, 1}, {0, -400}, Palette("enemyTeam"));
    // In a card 460 wide the flag, 88 wide and centred at 64, covers 20 to 108. The name is
    // centred 50 right of the middle, at 280, and 320 wide, so it covers 120 to 440: 12 after the
    // flag and 20 before the edge.
    menus.enemyFlag = &FlagImage(scene, &enemy, {0, 0.5f}, {64, 0}, {88, 60});
    menus.enemyName =
        &Caption(scene, &enemy, "Name", "", {0.5f, 0.5f}, {50, 0}, {320, 70}, 44, Palette("white"));
    menus.enemyMagicUi = &Animate(scene, enemy, "MatchmakingPanel");
    enemy.gameObject().SetActive(false);

    auto& player = card("PlayerCard", {0.5f, 0}, {0, 640}, Palette("playerTeam"));
    menus.playerFlag = &FlagImage(scene, &player, {0, 0.5f}, {64, 0}, {88, 60});
    menus.playerNameText = &Caption(scene, &player, "Name", "Player", {0.5f, 0.5f}, {50, 0},
                                    {320, 70}, 44, Palette("white"));
    menus.playerMagicUi = &Animate(scene, player, "MatchmakingPanel");
    player.gameObject().SetActive(false);
    // The cards sit beside the cannons during play: taps there still aim.
    for (RectTransform* c : {&enemy, &player})
        for (auto* g : c->gameObject().GetComponentsInChildren<engine::ui::Graphic>(true))
            g->SetRaycastTarget(false);

    auto& searchingHolder = Holder(scene, game, "Searching", {0.5f, 0.5f}, {0, 0});
    // `pop` is false here for the same reason as on the new ball card: the MatchmakingPanel
    // records move this one.
    auto& searching = Card(scene, &searchingHolder, "Card", {0, 0}, {860, 300},
                           Palette("ink").WithAlpha(0.9f), false);
    // The search panel has no dimmer either, and lets taps through to the game screen.
    searching.GetComponent<engine::ui::Image>()->SetRaycastTarget(false);
    Loc(Caption(scene, &searching, "Text", "FINDING AN OPPONENT...", {0.5f, 0.5f}, {0, 40},
                {780, 90}, 54, Palette("white")),
        LocKeys::kMatchmakingSearching);
    Caption(scene, &searching, "Vs", "VS", {0.5f, 0.5f}, {0, -70}, {300, 90}, 72, Palette("gold"));
    menus.loadingMatchmaking = &Animate(scene, searching, "MatchmakingPanel");
    searching.gameObject().SetActive(false);
}

// The graphics quality row: its label on the left, the choice in a box on the right; a tap
// moves to the next choice.
void BuildQualityChoice(Scene& scene, RectTransform& card) {
    // Third row of the settings card, placed by its distance from the card's top to continue the
    // step of the toggles above it.
    auto& go = looks::Button(scene, "Quality", &card, "", Palette("blueDark"), {0.5f, 1}, {0, -650},
                             {640, 150});
    auto* rt = go.GetComponent<RectTransform>();
    auto& label = Loc(Caption(scene, rt, "Text", "QUALITY", {0, 0.5f}, {150, 0}, {240, 100}, 52,
                              Palette("white")),
                      LocKeys::kSettingsQuality);
    label.SetAlignment(engine::ui::HAlign::Left, engine::ui::VAlign::Middle);
    // Replaces the limits set by looks::Label, whose lower bound would be 52 * 0.45 = 23.4: this
    // label stops shrinking at 28. Its area runs from 30 to 270 of the 640 wide row, and the box
    // starts at 280, so there is no room to widen it.
    label.SetBestFit(true, 28, 52);
    auto& box = looks::Panel(scene, "Box", rt, Palette("white").WithAlpha(0.2f), 24);
    box.Set({1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-30, 0}, {330, 110});
    // The box covers more than half of the row, so it must let taps through to the button that
    // carries the choice.
    box.GetComponent<engine::ui::Image>()->SetRaycastTarget(false);
    auto& value =
        Caption(scene, &box, "Value", "AUTO", {0.5f, 0.5f}, {0, 0}, {300, 90}, 44, Palette("gold"));
    value.SetAlignment(engine::ui::HAlign::Center, engine::ui::VAlign::Middle);
    value.SetBestFit(true, 24, 44);  // "SANGAT RENDAH", "ОЧЕНЬ ВЫСОКОЕ"
    // The value has no localiser; its text is left to QualityChoice, which sits on the same object
    // as the row's Button.
    go.AddComponent<QualityChoice>().valueLabel = &value;
}

void BuildSettings(Scene& scene, RectTransform* root, MenuManager& menus) {
    auto& settings = Screen(scene, "SettingMenu", root);
    menus.settingMenu = &settings.gameObject();
    Dimmer(scene, "Dim", &settings);
    auto& card = Card(scene, &settings, "Card", {0, 40}, {820, 1100}, Palette("blue"));
    Loc(Caption(scene, &card, "Title", "SETTINGS", {0.5f, 1}, {0, -100}, {760, 120}, 80,
                Palette("white")),
        LocKeys::kSettingsTitle);
    // Builds one row and gives back two things: the button through the `button` reference and the
    // tick's image as the result. The caller needs both, one for taps and the other to show
    // whether the setting is on.
    auto toggle = [&](const char* name, const char* text, std::string_view key, float y,
                      engine::Ref<engine::GameObject>& button) -> engine::ui::Image& {
        auto& go = looks::Button(scene, name, &card, "", Palette("blueDark"), {0.5f, 1}, {0, y},
                                 {640, 150});
        button = &go;
        auto* rt = go.GetComponent<RectTransform>();
        auto& label = Loc(
            Caption(scene, rt, "Text", text, {0, 0.5f}, {220, 0}, {380, 100}, 56, Palette("white")),
            key);
        label.SetAlignment(engine::ui::HAlign::Left, engine::ui::VAlign::Middle);
        auto& box = looks::Panel(scene, "Box", rt, Palette("white").WithAlpha(0.2f), 24);
        box.Set({1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-30, 0}, {110, 110});
        box.GetComponent<engine::ui::Image>()->SetRaycastTarget(false);
        return *Icon(scene, &box, "icon/check", {0.5f, 0.5f}, {0, 0}, 84)
                    .GetComponent<engine::ui::Image>();
    };
    // Rows are 150 high and 180 apart (-290, -470, then quality at -650), which leaves 30 between
    // them. A fourth at -830 would start 755 below the card's top and run into the privacy button,
    // which begins at 1100 - 300 - 60 = 740.
    menus.hapticIcon =
        &toggle("Haptic", "VIBRATION", LocKeys::kSettingsVibration, -290, menus.haptic);
    menus.soundIcon = &toggle("Sound", "SOUND", LocKeys::kSettingsSound, -470, menus.sound);
    BuildQualityChoice(scene, card);
    // Privacy rules of the Chinese build are the store's: the whole entry goes there.
    auto& privacyHolder = RectTransform::Create(scene, "PrivacyHolder", &card);
    privacyHolder.SetAnchors({0, 0}, {1, 1});
    privacyHolder.SetSizeDelta({0, 0});
    privacyHolder.gameObject().AddComponent<ChinaAppHideObject>();
    menus.privacyPolicyButton =
        &LocButton(looks::Button(scene, "Privacy", &privacyHolder, "PRIVACY", Palette("greyDark"),
                                 {0.5f, 0}, {0, 300}, {520, 120}, 50),
                   LocKeys::kSettingsPrivacy);
    // Two switches govern this entry: the holder with ChinaAppHideObject, and the button itself,
    // which starts hidden. It shows only while both are active, so enabling the button does not
    // override the holder.
    menus.privacyPolicyButton->SetActive(false);
    menus.closeSetting = &LocButton(looks::Button(scene, "Close", &card, "OK", Palette("green"),
                                                  {0.5f, 0}, {0, 120}, {400, 140}),
                                    LocKeys::kGenericOk);
    settings.gameObject().SetActive(false);

    auto& loading = Screen(scene, "LoadingPopup", root);
    menus.loadingPopup = &loading.gameObject();
    // Blocks taps on every screen built before this popup while it is up.
    Dimmer(scene, "Dim", &loading);
    auto& loadingCard = Card(scene, &loading, "Card", {0, 0}, {700, 260}, Palette("ink"));
    Loc(looks::Label(scene, &loadingCard, "loading", 60, Palette("white")),
        LocKeys::kGenericLoading);
    loading.gameObject().SetActive(false);
}

}  // namespace

// The function captures nothing and takes the scene from the root it is handed, so the prefab is
// not tied to one scene or one set of menus.
engine::Prefab MakeFlagRowPrefab() {
    return engine::Prefab("FlagRow", [](engine::GameObject& root) {
        Scene& scene = root.scene();
        auto& rt = root.AddComponent<RectTransform>();
        // Spans the width of its parent and hangs from the top edge. Being 10 shorter than
        // kFlagRowHeight, rows placed that distance apart show a gap of 10 between them.
        rt.Set({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, MenuManager::kFlagRowHeight - 10});
        root.AddComponent<engine::ui::Image>().SetColor(Palette("white").WithAlpha(0.08f));
        root.AddComponent<engine::ui::Button>();
        auto& frame = RectTransform::Create(scene, "Frame", &rt);
        frame.Set({0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {20, 0}, {130, 88});
        auto& image = RectTransform::Create(scene, "Flag", &frame);
        image.Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        // The flag and the name both ignore raycasts, so a tap anywhere on the row reaches the
        // Button on its root.
        image.gameObject().AddComponent<engine::ui::Image>().SetRaycastTarget(false);
        auto& name = RectTransform::Create(scene, "Name", &rt);
        // Starts 180 from the left, 30 past the flag frame that ends at 20 + 130 = 150, and is 200
        // narrower than the row, which leaves 20 free at the right.
        name.Set({0, 0}, {1, 1}, {0, 0.5f}, {180, 0}, {-200, 0});
        auto& label = looks::Label(scene, &name, "", 44, Palette("white"), false);
        label.SetAlignment(engine::ui::HAlign::Left, engine::ui::VAlign::Middle);
    });
}

// Needs menus.mainMenu, so it can only run once BuildMainMenu has stored it.
void BuildDebugSlider(Scene& scene, MenuManager& menus) {
    auto* main = menus.mainMenu->GetComponent<RectTransform>();
    auto& track = looks::Panel(scene, "DebugLevelSlider", main, Palette("ink").WithAlpha(0.5f), 20);
    track.Set({0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 560}, {700, 44});
    auto& fill = looks::Panel(scene, "Fill", &track, Palette("gold"), 20);
    // With a zero size delta the fill's extent comes from its anchors alone: it covers the left
    // half of the track now, and moving the right anchor is enough to resize it.
    fill.SetAnchors({0, 0}, {0.5f, 1});
    fill.SetSizeDelta({0, 0});
    auto& slider = track.gameObject().AddComponent<engine::ui::Slider>();
    slider.SetFillRect(&fill);
    slider.SetRange(1, 200);
    // Together with the range this leaves 200 possible values, 1 to 200, both ends included.
    slider.SetWholeNumbers(true);
    menus.debugLevelSlider = &slider;
}

void BuildMenus(Scene& scene, MenuManager& menus, bool debugLevelSlider) {
    auto& canvas = engine::ui::Canvas::Create(scene, "Canvas", 10);
    auto* root = canvas.GetComponent<RectTransform>();
    BuildMainMenu(scene, root, menus);
    BuildGameMenu(scene, root, menus);
    BuildEndMenus(scene, root, menus);
    BuildPopups(scene, root, menus);
    BuildSettings(scene, root, menus);
    BuildMatchmaking(scene, menus);
    if (debugLevelSlider) BuildDebugSlider(scene, menus);
    // Built after the other parts of the main menu, the slider included, so that the flag list in
    // it opens over them.
    BuildProfile(scene, menus.mainMenu->GetComponent<RectTransform>(), menus);
    BuildSkinShop(scene, root, menus);
    // Over every screen, under the coin counter its coins fly to.
    BuildOfflineEarningsPopup(scene, *root);
    auto& flightLayer = RectTransform::Create(scene, "CoinFlight", root);
    flightLayer.Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto& flight = flightLayer.gameObject().AddComponent<CoinFlight>();
    BuildCoinCounter(scene, root, menus);
    // The counter is created after the flight layer in order to lie above it, so the layer can
    // only be given its target now.
    flight.counter = menus.monay;
    if (menus.monay) ConnectSkinShopToCounter(scene, *menus.monay->GetComponent<RectTransform>());
}

}  // namespace game
