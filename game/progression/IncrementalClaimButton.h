#pragma once
// A claim button of the offline-earnings popup and the place claimed coins fly from: while a
// claim runs it is the coin-flight source, and it reports when every flight has landed.
#include <functional>
#include <optional>

#include "engine/core/Event.h"
#include "game/framework/CollectibleFxService.h"
#include "game/framework/View.h"

namespace game {

class IncrementalClaimButton : public Tavory::Pattern::View,
                               public Tavory::Meta::Collectibles::ICollectibleParticipant {
public:
    float m_FxAmountRatio = 1.0f;  // editor value, kept for the scene data

    // Becomes the source of the coin flights; `OnComplete` runs once they have all landed.
    // Without the coin-flight service (no framework) it runs at once, so the popup still
    // closes. Call before crediting the coins: the credit starts the flights.
    void OnCollectStart(std::function<void()> OnComplete);
    // After the credit: when no flight took off (no fly effect in the scene), completes now.
    void CompleteIfNothingFlies();

    bool TakesPartIn(const Tavory::Meta::Collectibles::ICollectible&) const override {
        return true;
    }
    engine::Vector2 FxPosition() const override;

protected:
    void OnInitialization(Tavory::Pattern::FabricRetailer& retailer) override;
    void OnViewModelsReady() override {}
    void DisposeManaged() override;

    Tavory::Meta::Collectibles::CollectibleFxService* collectibleFxService = nullptr;

private:
    void Detach();
    void Finish();
    std::optional<engine::Event<>::Token> m_completedToken;
    std::function<void()> m_onComplete;
};

}  // namespace game
