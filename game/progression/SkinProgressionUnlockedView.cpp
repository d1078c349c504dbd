/*
 * Offers one random locked skin in a popup and grants it when a rewarded video succeeds. Show
 * picks the skin, OnSkinUnlock requests the video, and OnVideoResult unlocks and plays the lock
 * animation before closing. Declining, a failed video and having nothing to offer end in Close
 * too, which reports the outcome through EventOnCollectionEnd. That event can fire inside Show, so
 * listeners must subscribe beforehand.
 */
#include "game/progression/SkinProgressionUnlockedView.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "game/framework/Category.h"
#include "game/framework/Fabric.h"
#include "game/framework/ICollectible.h"
#include "game/framework/Shop.h"
#include "game/presentation/LocKeys.h"
#include "game/presentation/LocManager.h"
#include "game/presentation/UiToggles.h"
#include "sdk/Sdk.h"

namespace game {

using Tavory::Pattern::Visibility;

namespace {
using toggles::SetShown;

void SetHeadline(const engine::Ref<engine::ui::Text>& label, std::string_view key) {
    if (!label) return;
    LocManager::UpdateTMP(*label);
    label->SetText(LocManager::Get(key));
}

// Converts an sRGB channel to linear light, which the luminance weights below require; 0.5 becomes
// about 0.214.
float Linear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
}  // namespace

engine::Color SkinProgressionUnlockedView::BadgeColor(engine::Color skin) {
    const float luminance =
        0.2126f * Linear(skin.r) + 0.7152f * Linear(skin.g) + 0.0722f * Linear(skin.b);
    constexpr engine::Color kDeep{0.05f, 0.06f, 0.12f};
    // Contrast comes from going the other way: bright skins get a dark badge, dark skins a pale
    // one. White has luminance 1 and becomes about (0.29, 0.30, 0.34); black has 0 and becomes a
    // 0.72 grey.
    return luminance > 0.18f
               ? engine::Color::Lerp(skin, kDeep, 0.75f).WithAlpha(1)
               : engine::Color::Lerp(skin, engine::Color::white(), 0.72f).WithAlpha(1);
}

void SkinProgressionUnlockedView::Awake() {
    m_CanvasGroup = gameObject().GetComponent<engine::ui::CanvasGroup>();
}

void SkinProgressionUnlockedView::OnInitialization(Tavory::Pattern::FabricRetailer& retailer) {
    m_Shop = retailer.GetViewModel<Tavory::Meta::Shop::Shop>();
    // The popup may be opened before the framework binds it; it stays up then.
    if (visibility() != Visibility::Visible) SetVisibilityState(Visibility::Hidden);
}

void SkinProgressionUnlockedView::DisposeManaged() {
    EventOnCollectionEnd.Clear();
}

void SkinProgressionUnlockedView::Show() {
    SetVisibilityState(Visibility::Visible);
    gameObject().SetActive(true);
    auto& tweens = scene().GetSystem<engine::Tweens>();
    if (m_CanvasGroup) {
        m_CanvasGroup->SetAlpha(0);
        // The fade holds its own reference and checks it on each use. With the group gone the
        // getter returns 1, the fade's target.
        engine::Ref<engine::ui::CanvasGroup> group = m_CanvasGroup;
        tweens
            .DOFade([group] { return group ? group->alpha() : 1.0f; },
                    [group](float a) {
                        if (group) group->SetAlpha(a);
                    },
                    1.0f, 0.15f)
            .SetLink(gameObject());
    }
    SetShown(m_NoThanksButton, false);
    // Show may run before OnInitialization has supplied the shop, so it is fetched here once the
    // fabric has a database.
    if (!m_Shop && Tavory::Pattern::FabricFacade::fabric().database())
        m_Shop = Tavory::Pattern::FabricFacade::Retailer().GetViewModel<Tavory::Meta::Shop::Shop>();
    m_CurrentSelectedCollectible = m_Shop ? m_Shop->GetRandomLockedCollectible(m_Label) : nullptr;
    if (!m_CurrentSelectedCollectible) {
        engine::Log::Warning("Gift popup: no locked skin of label " + std::to_string(m_Label) +
                             " to offer");
        // Closing rather than just returning matters: whoever waits for EventOnCollectionEnd still
        // gets an answer, with a null collectible.
        Close(false);
        return;
    }
    if (m_SkinSprite) m_SkinSprite->SetSprite(m_CurrentSelectedCollectible->Icon());
    // A colour that cannot be parsed counts as white, which gives the dark badge.
    if (m_SkinBadge)
        m_SkinBadge->SetColor(
            BadgeColor(engine::Color::FromHtml(m_CurrentSelectedCollectible->Color())
                           .value_or(engine::Color::white())));
    SetHeadline(m_UnlockText, LocKeys::kSkinUnlockedNewGift);
    // A previous success leaves the lock at double size and fully transparent, so both are
    // restored.
    if (m_LockSprite) {
        m_LockSprite->gameObject().SetActive(true);
        m_LockSprite->transform().SetLocalScale({1, 1, 1});
        m_LockSprite->SetAlpha(1);
    }
    sdk::Sdk::Get(scene()).RewardedVideoButtonShown(kButtonPlacement);
    SetShown(m_RVButton, true);
    if (m_RVButton) {
        // The pulse starts from the current scale, so it is set to 1 first to keep the swing
        // between 1 and 1.2.
        m_RVButton->transform().SetLocalScale({1, 1, 1});
        engine::tween::DOScale(m_RVButton->transform(), 1.2f, 0.35f)
            .SetLoops(-1, engine::LoopType::Yoyo)
            .SetId(kPulseId);
    }
    // A delay left from an earlier showing would reveal the button too soon.
    m_NoThanksTween.Kill();
    engine::Ref<engine::GameObject> noThanks = m_NoThanksButton;
    m_NoThanksTween = tweens.DelayedCall(kNoThanksDelay, [noThanks] { SetShown(noThanks, true); })
                          .SetLink(gameObject());
}

void SkinProgressionUnlockedView::Hide() {
    SetVisibilityState(Visibility::Hidden);
    gameObject().SetActive(false);
    // The pulse loops without end, so it has to be stopped by hand.
    scene().GetSystem<engine::Tweens>().Kill(kPulseId, true);
}

void SkinProgressionUnlockedView::OnSkinUnlock() {
    // Further presses are ignored until OnVideoResult clears the flag, so one showing of the video
    // cannot be requested twice.
    if (m_WaitingForVideo) return;
    m_WaitingForVideo = true;
    // The answer may arrive after the view is gone; the reference then yields null and the result
    // is dropped.
    engine::Ref<SkinProgressionUnlockedView> self(this);
    sdk::Sdk::Get(scene()).ShowRewardedVideo(
        [self](bool success) {
            if (auto* view = self.get()) view->OnVideoResult(success);
        },
        kPlacement);
}

void SkinProgressionUnlockedView::OnVideoResult(bool success) {
    m_WaitingForVideo = false;
    m_LockSequence.Kill();
    auto& tweens = scene().GetSystem<engine::Tweens>();
    m_LockSequence = tweens.CreateSequence();
    m_LockSequence.SetLink(gameObject());
    if (success) {
        // The skin is granted before the animation starts, so cutting the animation short cannot
        // lose it.
        Unlock();
        if (m_LockSprite) {
            engine::Ref<engine::ui::Image> lock = m_LockSprite;
            // The lock waits 0.2 s and grows until 0.5 s, while the inserted fade runs from 0.3 s
            // to the same end.
            m_LockSequence.AppendInterval(0.2f)
                .Append(engine::tween::DOScale(lock->transform(), 2.0f, 0.3f))
                .Insert(0.3f, tweens.DOFade([lock] { return lock ? lock->color().a : 0.0f; },
                                            [lock](float a) {
                                                if (lock) lock->SetAlpha(a);
                                            },
                                            0.0f, 0.2f));
        }
        SetHeadline(m_UnlockText, LocKeys::kSkinUnlockedSkinUnlocked);
    }
    engine::Ref<SkinProgressionUnlockedView> self(this);
    // Success leaves the headline up for another second, closing at about 1.5 s with a lock
    // sprite; a failed video closes with no added wait.
    m_LockSequence.AppendInterval(success ? 1.0f : 0.0f).AppendCallback([self, success] {
        if (auto* view = self.get()) view->Close(success);
    });
}

void SkinProgressionUnlockedView::Unlock() {
    // Without this the pending delay could bring the button back during the lock animation.
    m_NoThanksTween.Kill();
    SetShown(m_NoThanksButton, false);
    SetShown(m_RVButton, false);
    auto* skin = m_CurrentSelectedCollectible;
    if (!skin) return;
    // Collect first, then select and notify, and save last, so the saved progress includes the
    // selection.
    skin->CollectDelta(1, true);
    if (!m_Shop) return;
    if (auto* category = m_Shop->GetCategory(m_Category)) category->SelectCollectible(skin);
    m_Shop->selectedCollectibleChanged.Invoke(skin);
    Tavory::Pattern::FabricFacade::SaveProgressNow();  // a won skin survives a crash right after
}

void SkinProgressionUnlockedView::OnNoThanksClicked() {
    Close(false);
}

void SkinProgressionUnlockedView::Close(bool success) {
    // Hidden before listeners run, so one that opens the popup again does not have it closed
    // afterwards.
    Hide();
    EventOnCollectionEnd.Invoke(success, m_CurrentSelectedCollectible);
}

}  // namespace game
