/*
 * Shows the coins of an absence in a popup and credits them when the player claims. An
 * announcement starts a chain of timers: a delay, Show, a second delay, CountUp, and then
 * RevealButtons, which offers the video claim first and the plain one later. m_sequence holds the
 * step in progress, so a new announcement cancels the old chain by killing it. Both claims end in
 * ClaimFrom, which raises m_claimed so that a further press pays nothing.
 */
#include "game/progression/IncrementalOfflineEarningsView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/tween/Tweens.h"
#include "game/framework/ShortString.h"
#include "game/match/GameManager.h"
#include "game/presentation/HapticManager.h"
#include "game/presentation/LocKeys.h"
#include "game/presentation/LocManager.h"
#include "game/progression/IncrementalClaimButton.h"
#include "game/progression/IncrementalManager.h"
#include "game/progression/IncrementalRVClaimButton.h"
#include "sdk/Sdk.h"

namespace game {

void IncrementalOfflineEarningsView::Awake() {
    if (!IncrementalManager::Enabled()) {
        gameObject().SetActive(false);
        return;
    }
    // Subscribed in Awake because the manager announces the earnings from its Start; a later
    // subscription could miss the event.
    m_offlineHandler =
        engine::ScopedHandler<double, int>(IncrementalManager::EventOnOfflineEarnings(),
                                           [this](double a, int f) { OnOfflineEarnings(a, f); });
}

// On the first frame, once everything in the popup is awake: the claims are bound after the
// buttons' own click sounds (a claim hides its button), then the popup hides until needed.
void IncrementalOfflineEarningsView::Start() {
    if (m_Popup) m_Popup->SetActive(false);
    if (m_DefaultClaimButton)
        m_defaultToken = m_DefaultClaimButton->onClick.Add([this] { OnDefaultClaim(); });
    if (m_RVButton) m_rvToken = m_RVButton->onClick.Add([this] { OnRVClaim(); });
}

void IncrementalOfflineEarningsView::OnDestroy() {
    m_offlineHandler.Reset();
    if (m_DefaultClaimButton) m_DefaultClaimButton->onClick.Remove(m_defaultToken);
    if (m_RVButton) m_RVButton->onClick.Remove(m_rvToken);
    // The timers' callbacks capture `this`, so they are stopped here along with the event
    // handlers.
    m_sequence.Kill();
    m_DefaultButtonTween.Kill();
}

IncrementalClaimButton* IncrementalOfflineEarningsView::DefaultClaim() const {
    return m_DefaultClaimButton ? m_DefaultClaimButton->GetComponent<IncrementalClaimButton>()
                                : nullptr;
}

IncrementalRVClaimButton* IncrementalOfflineEarningsView::RVClaim() const {
    return m_RVButton ? m_RVButton->GetComponent<IncrementalRVClaimButton>() : nullptr;
}

void IncrementalOfflineEarningsView::OnOfflineEarnings(double _Amount, int _RVFactor) {
    auto& tweens = scene().GetSystem<engine::Tweens>();
    m_sequence.Kill();
    m_sequence = tweens
                     .DelayedCall(kShowDelaySeconds,
                                  [this, _Amount, _RVFactor] { Show(_Amount, _RVFactor); })
                     .SetLink(gameObject());
}

void IncrementalOfflineEarningsView::Show(double amount, int factor) {
    if (m_Popup) m_Popup->SetActive(true);
    // Lowering the flag lets a new amount be claimed after an earlier one has been paid.
    m_claimed = false;
    m_Amount = 0;
    ShowAmount();
    m_RVFactor = factor;
    if (m_RVClaimTxt) {
        LocManager::UpdateTMP(*m_RVClaimTxt);
        // A factor of 3 puts " X3!" after the localized word.
        m_RVClaimTxt->SetText(LocManager::Get(LocKeys::kGenericClaim) + " X" +
                              std::to_string(factor) + "!");
    }
    // This also stops a plain-button timer left from an earlier showing, which would otherwise
    // bring that button up during the count.
    HideButtons();
    m_sequence = scene()
                     .GetSystem<engine::Tweens>()
                     .DelayedCall(kCountDelaySeconds, [this, amount] { CountUp(amount); })
                     .SetLink(gameObject());
}

// The tween moves m_Amount itself, the very number that Claim credits. The buttons therefore stay
// hidden until the count ends; a claim halfway would pay only the part counted so far.
void IncrementalOfflineEarningsView::CountUp(double amount) {
    m_sequence =
        scene()
            .GetSystem<engine::Tweens>()
            .To([this] { return static_cast<float>(m_Amount); }, [this](float v) { m_Amount = v; },
                static_cast<float>(amount), kCountSeconds)
            .SetEase(engine::Ease::OutQuad)
            .SetLink(gameObject())
            .OnUpdate([this] {
                ShowAmount();
                HapticManager::Haptic(HapticForce::Light);
            })
            .OnComplete([this, amount] {
                // The tween runs in float, so the final amount is set from the original double
                // rather than from the last step.
                m_Amount = amount;
                ShowAmount();
                m_sequence = scene()
                                 .GetSystem<engine::Tweens>()
                                 .DelayedCall(kVideoButtonDelaySeconds, [this] { RevealButtons(); })
                                 .SetLink(gameObject());
            });
}

// Without the claim component the video button is simply activated, skipping the check for a ready
// video that its Show makes.
void IncrementalOfflineEarningsView::RevealButtons() {
    if (auto* rv = RVClaim())
        rv->Show();
    else if (m_RVButton)
        m_RVButton->gameObject().SetActive(true);
    if (m_DefaultClaimButton) m_DefaultClaimButton->gameObject().SetActive(false);
    m_DefaultButtonTween.Kill();
    // The timer starts together with the video button. With delays of 0.2 and 2.0 seconds, the
    // plain claim appears about 2.2 seconds after the count ends.
    m_DefaultButtonTween =
        scene()
            .GetSystem<engine::Tweens>()
            .DelayedCall(kDefaultButtonDelaySeconds,
                         [this] {
                             if (m_DefaultClaimButton)
                                 m_DefaultClaimButton->gameObject().SetActive(true);
                         })
            .SetLink(gameObject());
}

void IncrementalOfflineEarningsView::HideButtons() {
    if (m_RVButton) m_RVButton->gameObject().SetActive(false);
    if (m_DefaultClaimButton) m_DefaultClaimButton->gameObject().SetActive(false);
    m_DefaultButtonTween.Kill();
}

void IncrementalOfflineEarningsView::ShowAmount() {
    if (m_AmountTxt) m_AmountTxt->SetText(Tavory::ExtensionMethodsDouble::ToShortString(m_Amount));
}

void IncrementalOfflineEarningsView::OnDefaultClaim() {
    // The video callback also comes through here when the video did not succeed, so this test
    // covers that path as well as a press.
    if (m_claimed) return;
    ClaimFrom(DefaultClaim(), 1.0f);
}

void IncrementalOfflineEarningsView::OnRVClaim() {
    if (m_claimed) return;
    // The video can end after this view is gone, so the callback holds a Ref and tests it instead
    // of capturing `this`.
    engine::Ref<IncrementalOfflineEarningsView> self(this);
    sdk::Sdk::Get(scene()).ShowRewardedVideo(
        [self](bool success) {
            // Tested again because a claim may have been made between the press and the end of the
            // video.
            if (!self || self->m_claimed) return;
            // A refused or failed video still pays the plain amount.
            if (success)
                self->ClaimFrom(self->RVClaim(), static_cast<float>(self->m_RVFactor));
            else
                self->OnDefaultClaim();
        },
        kPlacement);
    // Keeps both claims out of reach while the video is pending and stops the timer that would
    // reveal the plain one. If the callback has already run, the buttons are hidden and nothing
    // changes.
    HideButtons();
}

// The coins fly from `button`; the popup closes once they have landed.
void IncrementalOfflineEarningsView::ClaimFrom(IncrementalClaimButton* button, float factor) {
    // Raised before the payment, so a press or callback arriving during it finds the claim already
    // made.
    m_claimed = true;
    engine::Ref<IncrementalOfflineEarningsView> self(this);
    // Registered before Claim, so that the callback is in place even if the coin change starts the
    // flight at once.
    if (button)
        button->OnCollectStart([self] {
            if (self) self->Hide();
        });
    Claim(factor);
    // Without a claim component no callback was registered, so the popup is closed directly.
    if (button)
        button->CompleteIfNothingFlies();
    else
        Hide();
    HideButtons();
}

void IncrementalOfflineEarningsView::Claim(float _Factor) {
    HapticManager::Haptic(HapticForce::Light);
    const float coins = static_cast<float>(m_Amount) * _Factor;
    // An amount of 833.5 tripled is 2500.5, which becomes 2500 in the default rounding mode.
    // Negative results become 0, and the ceiling keeps the cast below within the range of a 32-bit
    // int.
    const double rounded = std::nearbyint(std::clamp(static_cast<double>(coins), 0.0, 2.0e9));
    if (GameManager* gm = GameManager::instance().get()) gm->ChangeMonay(static_cast<int>(rounded));
}

void IncrementalOfflineEarningsView::Hide() {
    if (m_Popup) m_Popup->SetActive(false);
}

}  // namespace game
