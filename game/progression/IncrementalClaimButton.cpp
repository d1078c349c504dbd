#include "game/progression/IncrementalClaimButton.h"

#include "engine/core/Transform.h"
#include "game/framework/FabricRetailer.h"

namespace game {

void IncrementalClaimButton::OnInitialization(Tavory::Pattern::FabricRetailer& retailer) {
    collectibleFxService = retailer.GetService<Tavory::Meta::Collectibles::CollectibleFxService>();
    SetVisibilityState(Tavory::Pattern::Visibility::Visible);
}

engine::Vector2 IncrementalClaimButton::FxPosition() const {
    const engine::Vector3 p = transform().position();
    return {p.x, p.y};
}

void IncrementalClaimButton::OnCollectStart(std::function<void()> OnComplete) {
    if (!collectibleFxService) {
        if (OnComplete) OnComplete();
        return;
    }
    Detach();
    collectibleFxService->AttachSource(this);
    m_completedToken =
        collectibleFxService->allCollectFXCompleted.Add([this, done = std::move(OnComplete)] {
            Detach();
            if (done) done();
        });
}

void IncrementalClaimButton::Detach() {
    if (!collectibleFxService) return;
    collectibleFxService->DettachSource(this);
    if (m_completedToken) collectibleFxService->allCollectFXCompleted.Remove(*m_completedToken);
    m_completedToken.reset();
}

void IncrementalClaimButton::DisposeManaged() {
    Detach();
    collectibleFxService = nullptr;
}

}  // namespace game
