#pragma once
// The popup of the coins earned while the game was closed: it counts them up, then offers the
// video claim (the amount times rvFactor) and, a little later, the plain one. A failed video
// falls back to the plain claim, so the coins are never lost.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace game {

class IncrementalClaimButton;
class IncrementalRVClaimButton;

class IncrementalOfflineEarningsView : public engine::Behaviour {
public:
    static constexpr float kShowDelaySeconds = 0.3f;
    static constexpr float kCountDelaySeconds = 0.3f;
    static constexpr float kCountSeconds = 2.5f;
    static constexpr float kVideoButtonDelaySeconds = 0.2f;
    static constexpr float kDefaultButtonDelaySeconds = 2.0f;  // after the video button
    static constexpr const char* kPlacement = "RVOfflineEarningsClaim";

    // Editor references. The popup is what shows and hides; this component stays awake on
    // its parent so its timers run.
    engine::Ref<engine::GameObject> m_Popup;
    engine::Ref<engine::ui::Text> m_AmountTxt;
    engine::Ref<engine::ui::Button> m_RVButton;  // carries the IncrementalRVClaimButton
    engine::Ref<engine::ui::Text> m_RVClaimTxt;
    engine::Ref<engine::ui::Button> m_DefaultClaimButton;  // carries an IncrementalClaimButton

    void OnOfflineEarnings(double _Amount, int _RVFactor);
    void OnRVClaim();
    void OnDefaultClaim();
    // Credits the shown amount times `_Factor`, rounded half to even.
    void Claim(float _Factor);
    void Hide();

    double amount() const { return m_Amount; }
    int rvFactor() const { return m_RVFactor; }
    bool shown() const { return m_Popup && m_Popup->activeSelf(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Show(double amount, int factor);
    void CountUp(double amount);
    void RevealButtons();
    void HideButtons();
    void ClaimFrom(IncrementalClaimButton* button, float factor);
    void ShowAmount();
    IncrementalClaimButton* DefaultClaim() const;
    IncrementalRVClaimButton* RVClaim() const;

    int m_RVFactor = 1;
    double m_Amount = 0;
    engine::TweenHandle m_DefaultButtonTween;
    engine::TweenHandle m_sequence;  // the delays and the count-up, one at a time
    engine::ScopedHandler<double, int> m_offlineHandler;
    engine::Event<>::Token m_rvToken = 0, m_defaultToken = 0;
    bool m_claimed = false;
};

}  // namespace game
