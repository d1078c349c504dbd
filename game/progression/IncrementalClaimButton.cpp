/*
 * Ties one pending callback to the coin flights of a claim. OnCollectStart attaches the button as
 * source and subscribes; the service's event or CompleteIfNothingFlies then ends the claim through
 * Finish. A set m_completedToken marks a claim still waiting.
 */
#include "game/progression/IncrementalClaimButton.h"

#include "engine/core/Transform.h"
#include "game/framework/Fabric.h"
#include "game/framework/FabricRetailer.h"

namespace game {

using Tavory::Meta::Collectibles::CollectibleFxService;

void IncrementalClaimButton::OnInitialization(Tavory::Pattern::FabricRetailer& retailer) {
    collectibleFxService = retailer.GetService<CollectibleFxService>();
    SetVisibilityState(Tavory::Pattern::Visibility::Visible);
}

engine::Vector2 IncrementalClaimButton::FxPosition() const {
    const engine::Vector3 p = transform().position();
    return {p.x, p.y};
}

void IncrementalClaimButton::OnCollectStart(std::function<void()> OnComplete) {
    // A button pressed before its first frame has not bound yet: ask the framework directly.
    if (!collectibleFxService)
        collectibleFxService =
            Tavory::Pattern::FabricFacade::Retailer().GetService<CollectibleFxService>();
    if (!collectibleFxService) {
        if (OnComplete) OnComplete();
        return;
    }
    // Ends an earlier claim that is still waiting, without running its callback; otherwise its
    // subscription would stay behind once the token is overwritten.
    Detach();
    collectibleFxService->AttachSource(this);
    m_onComplete = std::move(OnComplete);
    m_completedToken = collectibleFxService->allCollectFXCompleted.Add([this] { Finish(); });
}

void IncrementalClaimButton::CompleteIfNothingFlies() {
    // The token test keeps a claim from completing twice: Finish has already cleared it if the
    // flights ended first.
    if (m_completedToken && collectibleFxService && collectibleFxService->FxCount() == 0) Finish();
}

void IncrementalClaimButton::Finish() {
    // Moved out first because Detach clears m_onComplete, and run last so that a new claim started
    // by the callback is not wiped.
    auto done = std::move(m_onComplete);
    Detach();
    if (done) done();
}

void IncrementalClaimButton::Detach() {
    if (!collectibleFxService) return;
    collectibleFxService->DettachSource(this);
    if (m_completedToken) collectibleFxService->allCollectFXCompleted.Remove(*m_completedToken);
    m_completedToken.reset();
    m_onComplete = nullptr;
}

void IncrementalClaimButton::DisposeManaged() {
    Detach();
    collectibleFxService = nullptr;
}

}  // namespace game
