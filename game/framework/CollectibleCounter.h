#pragma once
// A counter on screen (the menu's coin counter): shows its collectible's amount in short form
// and changes it. amountValue is the shown copy; it follows the collectible through
// RefreshAmount (called by the fly-effect service) and may lag while coins are flying.
// Each change punches the counter's scale; a change during a punch restarts it from the rest
// scale, so quick changes never grow the counter.
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/common/GameContext.h"
#include "game/common/StoredKeys.h"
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

// The punch a counter plays on each change: its local scale grows by `strength` (0.2: 20 %)
// and comes back, over `durationSeconds` in all.
struct CounterPunch {
    bool enabled = true;
    float strength = 0.2f;
    float durationSeconds = 0.3f;
};

class CollectibleCounter : public Pattern::View, public ICollectibleParticipant {
public:
    // The key an older version kept the coins under, moved once into the collectible.
    static constexpr const char* kLegacyCoinKey = game::StoredKeys::kLegacyCoins;
    // Class-wide members, one set per scene (GameContext).
    struct Statics {
        engine::Event<> EventOnRefresh;
    };
    static Statics& statics() { return game::ClassWide<Statics>(); }
    // After every change of any counter's shown amount.
    static engine::Event<>& EventOnRefresh() { return statics().EventOnRefresh; }
    // Prefix of the punch tween's id; the counter's instance id follows.
    static constexpr const char* kPunchIdPrefix = "CollectibleCounterPunch";

    CollectibleCounter();

    engine::Ref<engine::ui::Image> icon;
    engine::Ref<engine::ui::Text> amountLabel;
    CounterPunch animation;
    // Kept for the scene data; nothing reads it: the fly effects hand the counter the whole
    // change as their coins land, so the shown amount always ends on the stored balance.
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
    // The id the punch tween runs under (Tweens::IsTweening, Kill).
    std::string punchTweenId() const;

protected:
    void OnInitialization(Pattern::FabricRetailer& retailer) override;
    void OnViewModelsReady() override;
    void DisposeManaged() override;

private:
    void MigrateLegacyCoins(ICollectible& collectible);
    void ShowAmount();
    void ShowIcon(const ICollectible& collectible);
    void PlayPunch();

    double m_amountValue = 0;
    engine::Vector3 m_restScale = engine::Vector3::one();
    CollectibleViewModel* m_viewModel = nullptr;
    CollectibleFxService* m_service = nullptr;
};

}  // namespace Tavory::Meta::Collectibles
