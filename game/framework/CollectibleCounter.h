#pragma once
// A counter on screen (the menu's coin counter): shows its collectible's amount in short form
// and changes it. amountValue is the shown copy; it follows the collectible through
// RefreshAmount (called by the fly-effect service) and may lag while coins are flying.
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/framework/CollectibleFxService.h"
#include "game/framework/View.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace Tavory::Meta::Collectibles {

// Which collectibles a view observes; a negative value means any.
struct LabeledCollectible {
    int labelId = -1;
    int collectibleId = -1;
};

class CollectibleCounter : public Pattern::View, public ICollectibleParticipant {
public:
    // The key an older version kept the coins under, moved once into the collectible.
    static constexpr const char* kLegacyCoinKey = "Monay";
    // After every change of any counter's shown amount.
    static engine::Event<> EventOnRefresh;

    CollectibleCounter();

    engine::Ref<engine::ui::Image> icon;
    engine::Ref<engine::ui::Text> amountLabel;
    float fxAmountRatio = 1.0f;
    LabeledCollectible collectibleReference;

    double amountValue() const { return m_amountValue; }
    // Adds (negative: takes) through a soft collect; nothing for 0 or without a collectible.
    void Collect(double delta);
    // Moves the shown amount by `delta`; nothing for 0.
    void RefreshAmount(double delta);
    bool TakesPartIn(const ICollectible& collectible) const override;
    engine::Vector2 FxPosition() const override;
    ICollectible* collectible() const;

protected:
    void OnInitialization(Pattern::FabricRetailer& retailer) override;
    void OnViewModelsReady() override;
    void DisposeManaged() override;

private:
    void MigrateLegacyCoins(ICollectible& collectible);
    void ShowAmount();

    double m_amountValue = 0;
    CollectibleViewModel* m_viewModel = nullptr;
    CollectibleFxService* m_service = nullptr;
};

}  // namespace Tavory::Meta::Collectibles
