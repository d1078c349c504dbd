/*
 * Switches the video claim button between two states: pressable with the video icon, or disabled
 * with a spinning loading icon. Show picks the state, and while no video is ready it subscribes to
 * load events; the first one reporting a video ends the wait.
 */
#include "game/progression/IncrementalRVClaimButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/tween/TransformTweens.h"
#include "sdk/Sdk.h"

namespace game {

void IncrementalRVClaimButton::Show() {
    gameObject().SetActive(true);
    auto& sdk = sdk::Sdk::Get(scene());
    const bool ready = sdk.IsRewardedVideoAvailable(true);
    Refresh(ready);
    if (ready || !m_Image) return;
    // Ends an earlier wait first. Otherwise a second Show would overwrite the token, and the old
    // subscription could no longer be removed.
    StopWaiting();
    engine::Transform& icon = m_Image->transform();
    m_RotateTween =
        engine::tween::DOLocalRotate(icon, {0, 0, -359}, 1.0f, engine::RotateMode::FastBeyond360)
            .SetEase(engine::Ease::Linear)
            .SetLoops(-1, engine::LoopType::Restart);
    m_loadedToken = sdk.SubscribeRewardedVideoLoaded(
        [this](bool available) { OnRewardedVideoLoaded(available); });
}

void IncrementalRVClaimButton::Refresh(bool _RVavailable) {
    if (m_Image) m_Image->SetSprite(_RVavailable ? m_RVIcon : m_LoadingIcon);
    if (m_Button) m_Button->SetInteractable(_RVavailable);
}

void IncrementalRVClaimButton::OnRewardedVideoLoaded(bool available) {
    // A report of no video leaves the spin and the subscription in place, so a later one can still
    // end the wait.
    if (!available) return;
    StopWaiting();
    Refresh(true);
}

void IncrementalRVClaimButton::StopWaiting() {
    if (m_Image) m_Image->transform().SetLocalEulerAngles({0, 0, 0});
    m_RotateTween.Kill();
    if (m_loadedToken)
        if (auto* sdk = scene().FindSystem<sdk::Sdk>())
            sdk->UnsubscribeRewardedVideoLoaded(*m_loadedToken);
    // With the token emptied, a repeated call skips the unsubscribing.
    m_loadedToken.reset();
}

void IncrementalRVClaimButton::OnDestroy() {
    StopWaiting();
    IncrementalClaimButton::OnDestroy();
}

}  // namespace game
