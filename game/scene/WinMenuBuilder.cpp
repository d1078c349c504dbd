/*
 * Builds the win screen in code: scores, leaderboard, multiplier wheel, gift bar, gift popup and
 * coin burst. BuildWinMenu loads the tuning once and passes it to the sections that need it; the
 * helpers create the objects and store pointers to them in the views, the wheel and the
 * MenuManager. Order matters, since later siblings paint over earlier ones and some sections need
 * a view made before them. The leaderboard and the wheel overlap on the card, so the components
 * have to show them in turn. The finished menu is left inactive.
 */
#include "game/scene/WinMenuBuilder.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/serial/JsonFields.h"
#include "engine/storage/Storage.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/match/MenuManager.h"
#include "game/presentation/CoinBurst.h"
#include "game/presentation/FitToParent.h"
#include "game/presentation/LocKeys.h"
#include "game/presentation/LocalizerTMP.h"
#include "game/presentation/MagicRecordSet.h"
#include "game/presentation/MagicUIElement.h"
#include "game/progression/LeaderboardLayoutView.h"
#include "game/progression/MiniGameManager.h"
#include "game/progression/SkinProgressionBar.h"
#include "game/progression/SkinProgressionUnlockedView.h"
#include "game/progression/SkinProgressionView.h"
#include "game/progression/SuccessView.h"
#include "game/progression/WinMenuTuning.h"
#include "game/scene/Looks.h"

namespace game {

using engine::Color;
using engine::Scene;
using engine::Vector2;
using engine::ui::RectTransform;
using engine::ui::Text;
using looks::Palette;

namespace {

// Adds a localizer to a finished label and returns the label, so calls can be nested. Use it for
// fixed captions; a label that another component writes, such as the wheel's button text, must do
// without it or the two would compete.
Text& Loc(Text& label, std::string_view key) {
    auto& localizer = label.gameObject().AddComponent<LocalizerTMP>();
    localizer.text = &label;
    localizer.locId = std::string(key);
    return label;
}

RectTransform& Box(Scene& scene, const char* name, RectTransform* parent, Vector2 anchor,
                   Vector2 pos, Vector2 size) {
    auto& rt = RectTransform::Create(scene, name, parent);
    rt.Set(anchor, anchor, {0.5f, 0.5f}, pos, size);
    return rt;
}

// Anchors in opposite corners with a zero size delta make the box follow its parent's size.
RectTransform& Fill(Scene& scene, const char* name, RectTransform* parent) {
    auto& rt = RectTransform::Create(scene, name, parent);
    rt.SetAnchors({0, 0}, {1, 1});
    rt.SetSizeDelta({0, 0});
    return rt;
}

Text& Caption(Scene& scene, RectTransform* parent, const char* name, const std::string& text,
              Vector2 anchor, Vector2 pos, Vector2 size, float fontSize, Color color) {
    return looks::Label(scene, &Box(scene, name, parent, anchor, pos, size), text, fontSize, color);
}

engine::ui::Image& Icon(Scene& scene, RectTransform* parent, const char* name,
                        const std::string& sprite, Vector2 anchor, Vector2 pos, float size) {
    auto& img = Box(scene, name, parent, anchor, pos, {size, size})
                    .gameObject()
                    .AddComponent<engine::ui::Image>();
    img.SetSprite(sprite);
    img.SetRaycastTarget(false);
    return img;
}

engine::ui::Image& Disc(Scene& scene, RectTransform* parent, const char* name, Vector2 pos,
                        float size, Color color) {
    // A square panel whose corner radius is half its side is a circle: size 840 gives radius 420.
    auto& rt = looks::Panel(scene, name, parent, color, size * 0.5f);
    rt.Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, {size, size});
    auto* img = rt.GetComponent<engine::ui::Image>();
    img->SetRaycastTarget(false);
    return *img;
}

// A circle sprite in `color`, over a white rim `rim` units wide when rim > 0.
engine::ui::Image& Round(Scene& scene, RectTransform* parent, const char* name, Vector2 pos,
                         float size, Color color, float rim = 0) {
    // The rim is a larger circle created first, so the coloured one covers all but its edge. A
    // size of 370 with a rim of 12 puts a 394-wide white circle below. The coloured circle is
    // returned, so a later colour change leaves the rim white.
    if (rim > 0)
        Icon(scene, parent, "Rim", "shape/circle", {0.5f, 0.5f}, pos, size + 2 * rim)
            .SetColor(Palette("white"));
    auto& img = Icon(scene, parent, name, "shape/circle", {0.5f, 0.5f}, pos, size);
    img.SetColor(color);
    return img;
}

void OnClick(engine::GameObject& go, std::function<void()> fn) {
    // Without a Button on the object the handler is dropped silently.
    if (auto* button = go.GetComponent<engine::ui::Button>()) button->onClick.Add(std::move(fn));
}

// ---------------------------------------------------------------- leaderboard

constexpr float kRowHeight = 96;

// The function captures nothing and builds a full row on whatever root it is given, so each row
// has its own labels and images. The LeaderboardPlayerSlot added near the end gets pointers to the
// parts it fills in.
engine::Prefab MakeLeaderboardRowPrefab() {
    return engine::Prefab("LeaderboardRow", [](engine::GameObject& root) {
        Scene& scene = root.scene();
        auto& rt = root.AddComponent<RectTransform>();
        // Anchor and pivot are at the top centre, so a row's position is the distance of its top
        // edge from the top of the slot parent.
        rt.Set({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 0}, {840, kRowHeight});
        // The fill is fully transparent, so just the gold line shows. The size delta of 16 puts it
        // 8 units outside the row on each side.
        auto& outline = looks::Panel(scene, "Outline", &rt, Palette("white").WithAlpha(0), 30);
        outline.Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {16, 16});
        outline.GetComponent<engine::ui::Image>()->SetOutline(6, Palette("gold"));
        outline.GetComponent<engine::ui::Image>()->SetRaycastTarget(false);
        auto& background = *looks::Panel(scene, "Background", &rt, Palette("blue"), 24)
                                .GetComponent<engine::ui::Image>();
        background.rectTransform().SetAnchors({0, 0}, {1, 1});
        background.rectTransform().SetSizeDelta({0, 0});
        background.SetRaycastTarget(false);
        auto& rankBack = looks::Panel(scene, "RankBackground", &rt, Palette("blueDark"), 20);
        rankBack.Set({0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {8, 0}, {196, 76});
        rankBack.GetComponent<engine::ui::Image>()->SetRaycastTarget(false);
        auto& rank = looks::Label(scene, &rankBack, "#1", 44, Palette("white"));
        auto& medal = Icon(scene, &rt, "Medal", "icon/medal_gold", {0, 0.5f}, {250, 0}, 80);
        auto& flag = Box(scene, "Flag", &rt, {0, 0.5f}, {334, 0}, {78, 52})
                         .gameObject()
                         .AddComponent<engine::ui::Image>();
        flag.SetRaycastTarget(false);
        auto& nameBox = RectTransform::Create(scene, "Name", &rt);
        // Stretches between the flag and the score. In the 840-wide row it starts at 384 and is
        // 840 - 384 - 190 = 266 units wide, ending at 650.
        nameBox.Set({0, 0}, {1, 1}, {0, 0.5f}, {384, 0}, {-384 - 190, 0});
        auto& name = looks::Label(scene, &nameBox, "", 44, Palette("white"));
        name.SetAlignment(engine::ui::HAlign::Left, engine::ui::VAlign::Middle);
        auto& scoreBox = RectTransform::Create(scene, "Score", &rt);
        scoreBox.Set({1, 0}, {1, 1}, {1, 0.5f}, {-24, 0}, {170, 0});
        auto& score = looks::Label(scene, &scoreBox, "0", 44, Palette("goldLight"));
        score.SetAlignment(engine::ui::HAlign::Right, engine::ui::VAlign::Middle);
        auto& slot = root.AddComponent<LeaderboardPlayerSlot>();
        slot.m_RankTxt = &rank;
        slot.m_FlagIcon = &flag;
        slot.m_PlayerName = &name;
        slot.m_Score = &score;
        slot.m_Background = &background;
        slot.m_RankBackground = rankBack.GetComponent<engine::ui::Image>();
        slot.m_Outline = &outline.gameObject();
        slot.m_Medal = &medal;
        // Measured from the row's left edge, the stars sit 18 units outside either end: -18, and
        // 840 + 18 = 858. A change of the row's width must change the second number too.
        for (float x : {-18.0f, 858.0f}) {
            auto& star = Icon(scene, &rt, "Sparkle", "icon/star", {0, 0.5f}, {x, 26}, 56);
            slot.m_FXValidation.emplace_back(&star.gameObject());
        }
    });
}

LeaderboardLayoutView& BuildLeaderboard(Scene& scene, RectTransform* card) {
    auto& resources = scene.GetSystem<engine::Storage>().resources();
    LeaderboardData data = LeaderboardData::Load(resources);
    // One row fewer than the board holds is in view: the spare one scrolls in from the edge.
    const float rows = static_cast<float>(std::max(1, data.slotCount - 1));
    // There is one margin fewer than there are rows, hence the subtraction; the 16 is 8 units of
    // padding above and below, which the viewport takes off again. With 5 slots and a margin of
    // 10, 4 rows give 4 * 106 - 10 + 16 = 430.
    const float height = rows * (kRowHeight + data.margin) - data.margin + 16;
    auto& board = looks::Panel(scene, "Leaderboard", card, Palette("ink").WithAlpha(0.35f), 36);
    // In the middle of the card below the scores (the wheel takes the place once it is done).
    board.Set({0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, -860}, {880, height});
    board.GetComponent<engine::ui::Image>()->SetRaycastTarget(false);
    auto& viewport = RectTransform::Create(scene, "Viewport", &board);
    viewport.Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, -16});
    // Clips the rows to the viewport, which keeps the spare row out of sight until it scrolls in.
    viewport.gameObject().AddComponent<engine::ui::RectMask>();
    auto& content = RectTransform::Create(scene, "Slots", &viewport);
    // A strip of zero height along the viewport's top: rows hang from it by their own top anchors,
    // so it needs no height to place them.
    content.Set({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    auto& view = board.gameObject().AddComponent<LeaderboardLayoutView>();
    view.m_SlotParent = &content;
    view.m_SlotPrefab = MakeLeaderboardRowPrefab();
    // The data is moved away here, so slotCount and margin have to be read for the height before
    // this line.
    view.m_LeaderboardData = std::move(data);
    view.m_PseudoPool = Tavory::Pattern::Random::PseudoPool::Load(resources);
    // Starts hidden because it covers the same part of the card as the wheel.
    board.gameObject().SetActive(false);
    return view;
}

// ---------------------------------------------------------------- wheel

// The arc: sectors as pie cuts painted from the widest down, a hub over the middle, and the
// sector labels along the arc.
void BuildArc(Scene& scene, RectTransform* parent, MenuManager& menus, const WinMenuTuning& t) {
    constexpr float kRadius = 420, kHub = 175;
    // Colours run from the outermost sector to the centre. Indices are capped at 4, so with more
    // than four limits the inner sectors share the last colour.
    const Color colors[] = {Palette("red"), Palette("orange"), Palette("gold"), Palette("green"),
                            Palette("cyan")};
    // Limits are fractions of maxAngle and must run from the widest to the narrowest, because each
    // pie has to leave a strip of the one before it visible.
    const size_t n = t.angleLimits.size();
    auto pie = [&](const char* name, float fromCentreDeg, Color color, float size) {
        // Radial fill from the left edge, clockwise over the top: fraction of a full turn.
        auto& img = Disc(scene, parent, name, {0, 0}, size, color);
        img.SetFillMethod(engine::ui::FillMethod::Radial360);
        img.SetFillOrigin(3);
        img.SetFillClockwise(true);
        // Zero degrees points straight up and -90 is the left edge where the fill starts. An angle
        // of 0 fills 90/360 = 0.25 of the circle, and 90 fills 0.5, the whole upper half.
        img.SetFillAmount((90.0f + fromCentreDeg) / 360.0f);
        return &img;
    };
    // Right half, outermost sector first: each later pie covers up to a narrower edge.
    pie("Sector", t.maxAngle, colors[0], kRadius * 2);
    // With maxAngle 80 and limits 0.75 and 0.25, the right-hand pies end at 80, 60 and 20 degrees
    // in colours 0, 1 and 2. The left-hand loop then runs backwards and paints up to -20 in colour
    // 1 and up to -60 in colour 0. Colour 2 stays visible from -20 to 20, and both halves mirror
    // each other.
    for (size_t i = 0; i < n; ++i)
        pie("Sector", t.angleLimits[i].angle * t.maxAngle, colors[std::min(i + 1, size_t{4})],
            kRadius * 2);
    // Left half: cover from the left edge to each sector's start.
    for (size_t i = n; i-- > 0;)
        pie("Sector", -t.angleLimits[i].angle * t.maxAngle, colors[std::min(i, size_t{4})],
            kRadius * 2);
    // Painted in the card's blue, it wipes out everything left of -maxAngle. It is 4 units wider
    // than the sectors, so no coloured fringe is left at the rim.
    pie("Edge", -t.maxAngle, Palette("blue"), kRadius * 2 + 4);
    // Hides the seam the cuts leave along the left radius.
    auto& base = looks::Panel(scene, "Base", parent, Palette("blue"), 0);
    // The pivot is the top edge, 3 units above the arc's centre, so the panel overlaps the flat
    // lower edge of the pies and covers what lies below. The hub comes after it and is not cut.
    base.Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 1}, {0, 3}, {kRadius * 2 + 12, kRadius + 8});
    base.GetComponent<engine::ui::Image>()->SetRaycastTarget(false);
    pie("HubRim", 90, Palette("white"), kHub * 2 + 16);
    pie("Hub", 90, Palette("blueDark"), kHub * 2);
    // Labels at the middle of each sector, both halves.
    auto label = [&](float fromDeg, float toDeg, int gain) -> Text& {
        // The label sits halfway between hub and rim, at r = (420 + 175) / 2 = 297.5. As zero
        // degrees points up, x takes the sine and y the cosine: a sector from 60 to 80 has its
        // middle at 70, which gives about (280, 102).
        const float mid = (fromDeg + toDeg) * 0.5f * engine::Mathf::Deg2Rad,
                    r = (kRadius + kHub) * 0.5f;
        auto& text =
            Caption(scene, parent, "Multiplier", fmt::format("x{}", gain), {0.5f, 0.5f},
                    {r * std::sin(mid), r * std::cos(mid)}, {120, 76}, 56, Palette("white"));
        // The negated middle angle tilts the text along the arc: 60 to 80 gives -70, and the
        // mirrored sector gives 70.
        text.transform().SetLocalEulerAngles({0, 0, -fromDeg * 0.5f - toDeg * 0.5f});
        return text;
    };
    // Emptied first, so that a second build would not leave entries pointing at the labels of an
    // earlier one.
    menus.angleLimits.clear();
    float outer = t.maxAngle;
    for (const auto& sector : t.angleLimits) {
        AngleAndGain entry;
        // The entry keeps the fraction, not degrees; just the label positions use the angle
        // multiplied by maxAngle.
        entry.angle = sector.angle;
        entry.gain = sector.gain;
        const float inner = sector.angle * t.maxAngle;
        entry.rightMultiplier = &label(inner, outer, sector.gain);
        entry.leftMultiplier = &label(-outer, -inner, sector.gain);
        // This sector's inner edge is the next one's outer edge. With maxAngle 80 and limits 0.75
        // and 0.25, the labels are centred in 60 to 80 and then in 20 to 60.
        outer = inner;
        menus.angleLimits.push_back(entry);
    }
    // What is left between the innermost limits is the centre sector, here -20 to 20. Without
    // limits it spans the whole arc. It gets a label but no entry in angleLimits, as its gain is a
    // constant of the wheel.
    label(-outer, outer, MiniGameManager::kCentreGain);
}

// A full-size holder for a button and its parts: they keep the card's coordinates, and one object
// switches them all.
RectTransform& Group(Scene& scene, RectTransform* parent, const char* name) {
    return Fill(scene, name, parent);
}

MiniGameManager& BuildWheel(Scene& scene, RectTransform* card, MenuManager& menus,
                            const WinMenuTuning& t) {
    auto& wheelRoot = Fill(scene, "Wheel", card);
    auto& wheel = wheelRoot.gameObject().AddComponent<MiniGameManager>();
    wheel.menu = &menus;
    // A box of zero size is just a point, 830 units below the card's top, and the discs are
    // centred on it.
    auto& bar = Box(scene, "Arc", &wheelRoot, {0.5f, 1}, {0, -830}, {0, 0});
    BuildArc(scene, &bar, menus, t);
    wheel.barParent = &bar.gameObject();
    // Sits on the same point as the arc, so turning this object swings the needle around the arc's
    // centre. Move both together.
    auto& arrow = Box(scene, "Needle", &wheelRoot, {0.5f, 1}, {0, -830}, {0, 0});
    auto& needle = looks::Panel(scene, "Shaft", &arrow, Palette("ink"), 12);
    // The pivot is the shaft's foot. At 440 units the tip reaches 20 beyond the arc's radius of
    // 420.
    needle.Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0}, {0, 0}, {26, 440});
    needle.GetComponent<engine::ui::Image>()->SetOutline(5, Palette("white"));
    Round(scene, &arrow, "Pin", {0, 0}, 60, Palette("ink"), 6);
    wheel.arrowParent = &arrow.gameObject();
    // The gain under the hub.
    auto& gain = Box(scene, "Gain", &wheelRoot, {0.5f, 1}, {0, -915}, {360, 100});
    Icon(scene, &gain, "Coin", "icon/coin", {0, 0.5f}, {95, 0}, 80);
    wheel.gainText = &Caption(scene, &gain, "Amount", "10", {0.5f, 0.5f}, {45, 0}, {230, 100}, 84,
                              Palette("goldLight"));

    // The claim button and the later continue button have the same place and size in separate
    // groups. The wheel gets both groups to switch between them; no click handler is attached
    // here.
    auto& videoGroup = Group(scene, &wheelRoot, "WheelButton");
    auto& video = looks::Button(scene, "Claim", &videoGroup, "CLAIM", Palette("green"), {0.5f, 0},
                                {0, 280}, {600, 170}, 64);
    if (auto* label = video.GetComponentInChildren<Text>()) {
        wheel.miniGameButtonText = label;  // the wheel writes it, localised
        // Makes room for the video icon: on the 600-wide button the icon covers 45 to 135 and the
        // text 160 to 570.
        label->rectTransform().Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {65, 0}, {-190, 0});
    }
    Icon(scene, video.GetComponent<RectTransform>(), "Video", "icon/video", {0, 0.5f}, {90, 0}, 90);
    wheel.miniGameButtonParent = &videoGroup.gameObject();
    wheel.miniGameButton = &video;

    auto& noThanks = Group(scene, &wheelRoot, "NoThanks");
    auto& continueHolder = Group(scene, &noThanks, "Holder");
    auto& skip =
        looks::Button(scene, "Continue", &continueHolder, "No thanks",
                      Palette("greyDark").WithAlpha(0.8f), {0.5f, 0}, {0, 110}, {480, 100}, 46);
    if (auto* label = skip.GetComponentInChildren<Text>()) Loc(*label, LocKeys::kGenericNoThanks);
    wheel.m_NoThanksButton = &noThanks.gameObject();
    wheel.continueButton = &skip;

    auto& afterGroup = Group(scene, &wheelRoot, "AfterWheel");
    auto& after = looks::Button(scene, "Continue", &afterGroup, "CONTINUE", Palette("green"),
                                {0.5f, 0}, {0, 280}, {600, 170}, 64);
    if (auto* label = after.GetComponentInChildren<Text>()) Loc(*label, LocKeys::kGenericContinue);
    wheel.afterMiniGameButtonParent = &afterGroup.gameObject();
    wheel.afterMiniGameButton = &after;

    // Closes the link between the two, as the wheel already points at the menus.
    menus.actualMiniGame = &wheel;
    // Has to be the angle the arc was drawn with; otherwise the fractions in angleLimits would no
    // longer match the painted sectors.
    menus.maxAngle = t.maxAngle;
    menus.tweenTimeGame = t.tweenTimeGame;
    menus.tweenGainText = t.tweenGainText;
    menus.tweenScaleMultiplierTime = t.tweenScaleMultiplierTime;
    menus.tweenScaleValue = t.tweenScaleValue;
    return wheel;
}

// ---------------------------------------------------------------- gift bar and popup

SkinProgressionUnlockedView& BuildGiftPopup(Scene& scene, RectTransform* root,
                                            const WinMenuTuning& t) {
    // A child of the root instead of the card, so it covers the whole win menu and can be switched
    // separately.
    auto& popup = Fill(scene, "GiftPopup", root);
    popup.gameObject().AddComponent<engine::ui::CanvasGroup>();
    auto& dim = looks::Panel(scene, "Dim", &popup, Palette("ink").WithAlpha(0.7f), 0);
    dim.SetAnchors({0, 0}, {1, 1});
    dim.SetSizeDelta({0, 0});
    auto& card = looks::Panel(scene, "Card", &popup, Palette("purple"),
                              looks::Style().cornerRadius("large"));
    card.Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {880, 1100});
    auto& fit = card.gameObject().AddComponent<FitToParent>();
    fit.padTop = 160;
    fit.padBottom = 30;
    card.GetComponent<engine::ui::Image>()->SetOutline(looks::Style().outlineWidth("thick"),
                                                       Palette("white"));
    auto& headline = Caption(scene, &card, "Title", "NEW GIFT!", {0.5f, 1}, {0, -110}, {800, 130},
                             86, Palette("white"));
    // Glow, badge, skin and lock are stacked from back to front around one centre, with the lock
    // shifted to the lower right so the skin stays visible.
    auto& glow = Icon(scene, &card, "Glow", "shape/soft", {0.5f, 0.5f}, {0, 90}, 640);
    glow.SetColor(Palette("goldLight").WithAlpha(0.55f));
    auto& badge = Round(scene, &card, "Badge", {0, 90}, 370, Palette("white"), 12);
    auto& skin = Icon(scene, &card, "Skin", "icon/gift", {0.5f, 0.5f}, {0, 90}, 300);
    auto& lock = Icon(scene, &card, "Lock", "icon/lock", {0.5f, 0.5f}, {130, -40}, 170);
    auto& rv = looks::Button(scene, "Unlock", &card, "UNLOCK", Palette("green"), {0.5f, 0},
                             {0, 250}, {600, 170}, 64);
    if (auto* label = rv.GetComponentInChildren<Text>()) {
        Loc(*label, LocKeys::kGiftUnlock);
        label->rectTransform().Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {65, 0}, {-190, 0});
    }
    Icon(scene, rv.GetComponent<RectTransform>(), "Video", "icon/video", {0, 0.5f}, {90, 0}, 90);
    auto& decline =
        looks::Button(scene, "NoThanks", &card, "No thanks", Palette("greyDark").WithAlpha(0.8f),
                      {0.5f, 0}, {0, 90}, {480, 100}, 46);
    if (auto* label = decline.GetComponentInChildren<Text>())
        Loc(*label, LocKeys::kGenericNoThanks);
    auto& view = popup.gameObject().AddComponent<SkinProgressionUnlockedView>();
    view.m_Label = t.giftLabel;
    view.m_Category = t.giftCategory;
    view.m_SkinSprite = &skin;
    view.m_SkinBadge = &badge;
    view.m_NoThanksButton = &decline;
    view.m_RVButton = &rv;
    view.m_UnlockText = &headline;
    view.m_LockSprite = &lock;
    view.SetFadingDuration(0.15f);
    // Both handlers hold a plain reference to the view. It sits on the popup, an ancestor of the
    // two buttons, and must stay there as long as they can be clicked.
    OnClick(rv, [&view] { view.OnSkinUnlock(); });
    OnClick(decline, [&view] { view.OnNoThanksClicked(); });
    return view;
}

void BuildGiftBar(Scene& scene, RectTransform* card, SkinProgressionUnlockedView& popup,
                  const WinMenuTuning& t) {
    // The track takes the left 640 of the 760 units. The gift's disc is centred at 700 and, with
    // its rim, begins at 639, right at the track's end.
    auto& root = Box(scene, "GiftBar", card, {0.5f, 0}, {0, 450}, {760, 120});
    auto& track = looks::Panel(scene, "Track", &root, Palette("ink").WithAlpha(0.55f), 30);
    track.Set({0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {640, 60});
    track.GetComponent<engine::ui::Image>()->SetOutline(4, Palette("white"));
    auto& fill = looks::Panel(scene, "Fill", &track, Palette("gold"), 30);
    fill.SetAnchors({0, 0}, {1, 1});
    // Leaves 5 units of the dark track visible on every side. Progress is shown by the fill
    // amount, which starts at 0, so this box keeps its size.
    fill.SetSizeDelta({-10, -10});
    auto& fillImage = *fill.GetComponent<engine::ui::Image>();
    fillImage.SetFillMethod(engine::ui::FillMethod::Horizontal);
    fillImage.SetFillAmount(0);
    auto& percent = looks::Label(scene, &track, "0 %", 40, Palette("white"));
    Round(scene, &root, "IconBack", {320, 0}, 110, Palette("purple"), 6);
    auto& icon = Icon(scene, &root, "Gift", "icon/gift", {0.5f, 0.5f}, {320, 0}, 90);
    // Lies in the same track as the percentage, so it starts empty and the two texts do not
    // overlap.
    auto& state = looks::Label(scene, &track, "", 38, Palette("white"));
    auto& bar = root.gameObject().AddComponent<SkinProgressionBar>();
    bar.m_GiftIcon = &icon;
    bar.m_PercentageTxt = &percent;
    bar.m_FillBar = &fillImage;
    bar.m_StateTxt = &state;
    bar.m_SkinProgressionBarData = t.bar;
    auto& view = root.gameObject().AddComponent<SkinProgressionView>();
    view.m_SkinProgressionBar = &bar;
    // Links the bar to the popup, which is why the popup must be built first.
    view.m_SkinProgressionUnlockedView = &popup;
}

void BuildScores(Scene& scene, RectTransform* card, SuccessView& view) {
    // The two trophies overlap below the scores. The view gets each as an object of its own, so it
    // can show either one.
    auto& crown = Icon(scene, card, "CrownLeaderboard", "icon/trophy", {0.5f, 1}, {0, -332}, 150);
    view.m_CrownLeaderboard = &crown.gameObject();
    auto& bigCrown = Icon(scene, card, "Crown", "icon/trophy", {0.5f, 1}, {0, -290}, 200);
    view.m_Crown = &bigCrown.gameObject();
    // Each call fills two fields of the view: the value label goes out through the reference
    // parameter, and the returned box becomes the group's object.
    auto group = [&](const char* name, float x, std::string_view key,
                     engine::Ref<Text>& value) -> engine::GameObject& {
        auto& box = looks::Panel(scene, name, card, Palette("ink").WithAlpha(0.35f), 30);
        // Boxes 400 wide at x = -215 and 215 leave 30 units between them. Inside, the caption
        // covers 10 to 190 and the value 190 to 390.
        box.Set({0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {x, -205}, {400, 90});
        box.GetComponent<engine::ui::Image>()->SetRaycastTarget(false);
        auto& label = Caption(scene, &box, "Label", "SCORE", {0, 0.5f}, {100, 0}, {180, 70}, 38,
                              Palette("cream"));
        Loc(label, key);
        value = &Caption(scene, &box, "Value", "0", {1, 0.5f}, {-110, 0}, {200, 80}, 54,
                         Palette("white"));
        return box.gameObject();
    };
    view.m_Score = &group("Score", -215, LocKeys::kWinScore, view.m_ScoreTxt);
    view.m_BestScore = &group("BestScore", 215, LocKeys::kWinBest, view.m_BestScoreTxt);
}

}  // namespace

void BuildWinMenu(Scene& scene, RectTransform* root, MenuManager& menus) {
    const WinMenuTuning tuning =
        WinMenuTuning::Load(scene.GetSystem<engine::Storage>().resources());
    auto& win = Fill(scene, "WinMenu", root);
    menus.winMenu = &win.gameObject();
    auto& dim = looks::Panel(scene, "Dim", &win, Palette("ink").WithAlpha(0.55f), 0);
    dim.SetAnchors({0, 0}, {1, 1});
    dim.SetSizeDelta({0, 0});
    auto& card =
        looks::Panel(scene, "Card", &win, Palette("blue"), looks::Style().cornerRadius("large"));
    card.Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {960, 1560});
    auto& fit = card.gameObject().AddComponent<FitToParent>();
    fit.padTop = 190;  // the coin counter
    fit.padBottom = 20;
    card.GetComponent<engine::ui::Image>()->SetOutline(looks::Style().outlineWidth("thick"),
                                                       Palette("white"));
    Loc(Caption(scene, &card, "Title", "LEVEL COMPLETE!", {0.5f, 1}, {0, -115}, {760, 110}, 74,
                Palette("white")),
        LocKeys::kWinLevelComplete);
    // The level just won, in the card's corner.
    auto& levelTag = looks::Panel(scene, "LevelTag", &card, Palette("ink").WithAlpha(0.45f), 26);
    levelTag.Set({0, 1}, {0, 1}, {0, 1}, {28, -20}, {230, 54});
    levelTag.GetComponent<engine::ui::Image>()->SetRaycastTarget(false);
    menus.winLevelText = &looks::Label(scene, &levelTag, "Level 1", 38, Palette("white"));
    // Added before the sections below, because the scores and the leaderboard store their parts in
    // it.
    auto& view = win.gameObject().AddComponent<SuccessView>();
    view.m_Label = tuning.successLabel;
    menus.winView = &view;
    BuildScores(scene, &card, view);
    view.m_LeaderBoardLayoutView = &BuildLeaderboard(scene, &card);
    BuildWheel(scene, &card, menus, tuning);
    // Created after the win menu under the same root, so it paints over it.
    auto& popup = BuildGiftPopup(scene, root, tuning);
    BuildGiftBar(scene, &card, popup, tuning);
    // The same point as the centre of the wheel's gain box, so the coins burst from the amount
    // won. If that box moves, this has to follow.
    auto& burst = Box(scene, "CoinFx", &card, {0.5f, 1}, {0, -915}, {0, 0});
    burst.gameObject().AddComponent<CoinBurst>();
    burst.gameObject().SetActive(false);
    menus.coinFx = &burst.gameObject();
    // The popup is a sibling of the win menu, so hiding the menu would not hide it; each is
    // switched off separately once it is complete.
    popup.gameObject().SetActive(false);
    win.gameObject().SetActive(false);
}

}  // namespace game
