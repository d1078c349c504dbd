/*
 * Assembles the upgrade row and the offline-earnings popup from panels, labels and icons, then
 * hands the parts to the components that drive them. Each upgrade button gets a price block and a
 * video block in the same spot, and one IncrementalView lists the buttons. The popup's view sits
 * on a holder above the part it shows. The builders lay things out and fill pointers; which block
 * is visible and when the popup opens is left to the components.
 */
#include "game/scene/UpgradeUiBuilder.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/storage/Storage.h"
#include "engine/ui/AspectLayout.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/presentation/ClickSound.h"
#include "game/presentation/LocKeys.h"
#include "game/presentation/LocalizerTMP.h"
#include "game/presentation/MagicRecordSet.h"
#include "game/presentation/MagicUIElement.h"
#include "game/progression/IncrementalButton.h"
#include "game/progression/IncrementalClaimButton.h"
#include "game/progression/IncrementalOfflineEarningsView.h"
#include "game/progression/IncrementalRVClaimButton.h"
#include "game/progression/IncrementalView.h"
#include "game/scene/Looks.h"

namespace game {

using engine::Vector2;
using engine::ui::RectTransform;
using looks::Palette;

namespace {

// Spacing is measured from centre to centre: 336 - 310 leaves a gap of 26. Three buttons span 2 *
// 336 + 310 = 982 units, which fits the row's width of 1040.
constexpr Vector2 kButtonSize{310, 330};
constexpr float kButtonSpacing = 336;
constexpr float kShadowDrop = 16;

// Both anchors are the same point, so `size` is the real size and does not follow the parent. The
// pivot is the centre, so `pos` runs from the parent's anchor point to the middle of the new box.
RectTransform& Child(engine::Scene& scene, const char* name, RectTransform* parent, Vector2 anchor,
                     Vector2 pos, Vector2 size) {
    auto& rt = RectTransform::Create(scene, name, parent);
    rt.Set(anchor, anchor, {0.5f, 0.5f}, pos, size);
    return rt;
}

engine::ui::Image& IconImage(engine::Scene& scene, RectTransform* parent, const char* name,
                             const char* sprite, Vector2 anchor, Vector2 pos, float size) {
    auto& rt = Child(scene, name, parent, anchor, pos, {size, size});
    auto& image = rt.gameObject().AddComponent<engine::ui::Image>();
    image.SetSprite(sprite);
    // Icons lie over clickable panels; out of the raycast, they leave the tap to the panel below.
    image.SetRaycastTarget(false);
    return image;
}

IncrementalButton& BuildUpgradeButton(engine::Scene& scene, RectTransform& row, int index) {
    // Centres the row on the middle button: indices 0, 1 and 2 give x = -336, 0 and 336. Another
    // number of buttons needs another offset than 1.
    const float x = (static_cast<float>(index) - 1.0f) * kButtonSpacing;
    auto& slot = Child(scene, "Upgrade", &row, {0.5f, 0.5f}, {x, 0}, kButtonSize);
    auto& component = slot.gameObject().AddComponent<IncrementalButton>();
    const float radius = looks::Style().cornerRadius("large");

    // Created before the face so that the face paints over it. It has the slot's full size but
    // sits 16 units lower, which leaves a dark strip visible along the bottom.
    auto& shadow = looks::Panel(scene, "Shadow", &slot, Palette("greyDark"), radius);
    shadow.Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -kShadowDrop}, {0, 0});
    shadow.GetComponent<engine::ui::Image>()->SetRaycastTarget(false);
    auto& face = looks::Panel(scene, "Background", &slot, Palette("blue"), radius);
    face.Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* faceImage = face.GetComponent<engine::ui::Image>();
    faceImage->SetOutline(looks::Style().outlineWidth("thick"), Palette("white"));
    auto& button = face.gameObject().AddComponent<engine::ui::Button>();
    // The button paints its own greyed colours; the tint must not grey them twice.
    engine::ui::ColorBlock tint = button.colors();
    tint.disabled = engine::Color::white();
    button.SetColors(tint);
    face.gameObject().AddComponent<ClickSound>();
    // The handler tests its reference before the call, so a click with an empty reference does
    // nothing.
    engine::Ref<IncrementalButton> self(&component);
    button.onClick.Add([self] {
        if (self) self->Upgrade();
    });

    component.m_Shadow = &*shadow.GetComponent<engine::ui::Image>();
    component.m_Background = faceImage;
    component.m_Button = &button;
    component.m_Icon = &IconImage(scene, &face, "Icon", "icon/balls", {0.5f, 1}, {0, -88}, 120);
    auto& titleRt = Child(scene, "Title", &face, {0.5f, 0.5f}, {0, -10}, {280, 70});
    component.m_LevelText = &looks::Label(scene, &titleRt, "X1", 50, Palette("white"));

    // The price and the video block share one place on the face, 62 units above its bottom edge,
    // so they are meant to be shown one at a time. The component gets the parent object of each
    // and can switch a whole block with its pill and icon.
    auto& price = Child(scene, "Price", &face, {0.5f, 0}, {0, 62}, {270, 84});
    auto& pricePill = looks::Panel(scene, "Pill", &price, Palette("ink").WithAlpha(0.35f), 36);
    pricePill.Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    pricePill.GetComponent<engine::ui::Image>()->SetRaycastTarget(false);
    IconImage(scene, &price, "Coin", "icon/coin", {0, 0.5f}, {46, 0}, 58);
    auto& amountRt = Child(scene, "Amount", &price, {0.5f, 0.5f}, {28, 0}, {170, 70});
    component.m_PriceText = &looks::Label(scene, &amountRt, "0", 50, Palette("white"));
    component.m_PriceParent = &price.gameObject();

    auto& rv = Child(scene, "Video", &face, {0.5f, 0}, {0, 62}, {270, 84});
    auto& rvPill = looks::Panel(scene, "Pill", &rv, Palette("purple"), 36);
    rvPill.Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    rvPill.GetComponent<engine::ui::Image>()->SetRaycastTarget(false);
    rvPill.GetComponent<engine::ui::Image>()->SetOutline(4, Palette("white"));
    IconImage(scene, &rv, "Icon", "icon/video", {0.5f, 0.5f}, {0, 0}, 64);
    component.m_RVIcon = &rv.gameObject();
    // Starts hidden, so a new button shows its price until the component decides otherwise.
    rv.gameObject().SetActive(false);
    return component;
}

}  // namespace

void BuildUpgradeButtons(engine::Scene& scene, RectTransform& mainMenu,
                         engine::GameObject& replaced) {
    auto& row = RectTransform::Create(scene, "UpgradeButtons", &mainMenu);
    // The pivot is the bottom edge, 170 units above the menu's bottom. The height adds the
    // shadow's drop to the button: 330 + 16 = 346.
    row.Set({0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 170}, {1040, kButtonSize.y + kShadowDrop});
    // In a wide window the row takes the ball upgrade's place in the right column, off the field.
    row.gameObject().AddComponent<engine::ui::AspectLayout>().wide = {
        {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-30, -120}, 0.5f};
    auto& view = row.gameObject().AddComponent<IncrementalView>();
    view.m_ReplacedBlock = &replaced;
    // The index sets the horizontal place and is not stored in the button, and all three objects
    // are named "Upgrade". The order in this list is what tells them apart, so keep it left to
    // right.
    for (int i = 0; i < 3; ++i)
        view.m_IncrementalButtons.emplace_back(&BuildUpgradeButton(scene, row, i));
}

namespace {

// The label starts empty and its text is left to the localizer, which needs both the label and the
// key. The key is copied into a string, as a string_view owns nothing.
engine::ui::Text& Localised(engine::Scene& scene, RectTransform& parent, std::string_view key,
                            float size, engine::Color color) {
    auto& label = looks::Label(scene, &parent, "", size, color);
    auto& localizer = label.gameObject().AddComponent<LocalizerTMP>();
    localizer.text = &label;
    localizer.locId = std::string(key);
    return label;
}

// Makes the look, the Button and the click sound, but attaches no click handler. The caller adds
// the claim component to the returned object, which gives the two buttons their different
// behaviour.
engine::GameObject& ClaimButton(engine::Scene& scene, RectTransform& card, const char* name,
                                engine::Color color, Vector2 pos, Vector2 size) {
    auto& rt = looks::Panel(scene, name, &card, color, looks::Style().cornerRadius("large"));
    rt.Set({0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, pos, size);
    rt.GetComponent<engine::ui::Image>()->SetOutline(looks::Style().outlineWidth("thick"),
                                                     Palette("white"));
    rt.gameObject().AddComponent<engine::ui::Button>();
    rt.gameObject().AddComponent<ClickSound>();
    return rt.gameObject();
}

}  // namespace

void BuildOfflineEarningsPopup(engine::Scene& scene, RectTransform& root) {
    // The view sits on this holder and gets the popup below it as a separate object. Switching the
    // popup off therefore leaves the view's own object active.
    auto& holder = RectTransform::Create(scene, "OfflineEarnings", &root);
    holder.SetAnchors({0, 0}, {1, 1});
    holder.SetSizeDelta({0, 0});
    auto& view = holder.gameObject().AddComponent<IncrementalOfflineEarningsView>();

    auto& popup = RectTransform::Create(scene, "Popup", &holder);
    popup.SetAnchors({0, 0}, {1, 1});
    popup.SetSizeDelta({0, 0});
    view.m_Popup = &popup.gameObject();
    // The dimmer takes every tap: nothing behind the popup starts a match.
    auto& dim = looks::Panel(scene, "Dim", &popup, Palette("ink").WithAlpha(0.6f), 0);
    dim.SetAnchors({0, 0}, {1, 1});
    dim.SetSizeDelta({0, 0});

    auto& card =
        looks::Panel(scene, "Card", &popup, Palette("blue"), looks::Style().cornerRadius("large"));
    card.Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -20}, {880, 820});
    card.GetComponent<engine::ui::Image>()->SetOutline(looks::Style().outlineWidth("thick"),
                                                       Palette("white"));
    auto& pop = card.gameObject().AddComponent<MagicUIElement>();
    pop.SetRecords(
        MagicRecordSet::Load(scene.GetSystem<engine::Storage>().resources(), "ScreenCard"));

    // Offsets run down from the card's top edge: the title's box covers 35 to 145, and the line
    // below it 140 to 216.
    Localised(scene, Child(scene, "Title", &card, {0.5f, 1}, {0, -90}, {800, 110}),
              LocKeys::kOfflineWelcomeBack, 76, Palette("white"));
    auto& away = Child(scene, "Away", &card, {0.5f, 1}, {0, -178}, {780, 76});
    Localised(scene, away, LocKeys::kOfflineEarnedWhileAway, 44, Palette("goldLight"))
        .SetWrap(true);
    IconImage(scene, &card, "Coin", "icon/coin", {0.5f, 0.5f}, {0, 112}, 140);
    auto& amount = Child(scene, "Amount", &card, {0.5f, 0.5f}, {0, -28}, {700, 130});
    view.m_AmountTxt = &looks::Label(scene, &amount, "0", 110, Palette("goldLight"));

    // Offsets run up from the card's bottom edge. This button covers 150 to 300 and the plain
    // claim button 30 to 140, so 10 units stay free between them.
    auto& video = ClaimButton(scene, card, "ClaimVideo", Palette("purple"), {0, 225}, {620, 150});
    auto* videoRt = video.GetComponent<RectTransform>();
    auto& rvClaim = video.AddComponent<IncrementalRVClaimButton>();
    rvClaim.m_Button = video.GetComponent<engine::ui::Button>();
    rvClaim.m_Image = &IconImage(scene, videoRt, "Icon", "icon/video", {0, 0.5f}, {84, 0}, 80);
    // Shifted right to clear the icon: on the 620-wide button the icon covers 44 to 124, and the
    // caption box 151 to 581.
    auto& caption = Child(scene, "Caption", videoRt, {0.5f, 0.5f}, {56, 0}, {430, 100});
    // Has no localizer, unlike the plain claim button, because the view holds this label itself
    // and a second writer could overwrite its text.
    view.m_RVClaimTxt = &looks::Label(scene, &caption, "CLAIM X3!", 64, Palette("white"));
    view.m_RVButton = video.GetComponent<engine::ui::Button>();

    auto& plain = ClaimButton(scene, card, "Claim", Palette("green"), {0, 85}, {420, 110});
    plain.AddComponent<IncrementalClaimButton>();
    Localised(scene, *plain.GetComponent<RectTransform>(), LocKeys::kGenericClaim, 54,
              Palette("white"));
    view.m_DefaultClaimButton = plain.GetComponent<engine::ui::Button>();
}

}  // namespace game
