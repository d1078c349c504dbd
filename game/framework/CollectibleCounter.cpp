/*
 * Shows a collectible's balance and icon, keeping a shown amount of its own beside the stored one.
 * Initialization obtains the view model and effect service, and OnViewModelsReady attaches the
 * counter as a target and loads the starting balance. From then on Collect changes the store,
 * while RefreshAmount moves just the shown amount, for instance by the shares of landing coins.
 * Disposal detaches the counter again.
 */
#include "game/framework/CollectibleCounter.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/storage/Storage.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/framework/Fabric.h"
#include "game/framework/ShortString.h"

namespace Tavory::Meta::Collectibles {

CollectibleCounter::CollectibleCounter() {
    // A counter is on screen from the start; only its screen hides it.
    SetVisibilityState(Pattern::Visibility::Visible);
}

void CollectibleCounter::OnInitialization(Pattern::FabricRetailer& retailer) {
    m_viewModel = WaitViewModel<CollectibleViewModel>(retailer);
    m_service = retailer.GetService<CollectibleFxService>();
}

// Null before the view model is known or when the id matches nothing, so callers must check.
ICollectible* CollectibleCounter::collectible() const {
    return m_viewModel ? m_viewModel->FindWithConfigId(collectibleReference.collectibleId)
                       : nullptr;
}

void CollectibleCounter::OnViewModelsReady() {
    // A second attempt at whatever OnInitialization did not obtain.
    if (m_viewModel == nullptr)
        m_viewModel = Pattern::FabricFacade::Retailer().GetViewModel<CollectibleViewModel>();
    if (m_service == nullptr)
        m_service = Pattern::FabricFacade::Retailer().GetService<CollectibleFxService>();
    if (m_service) m_service->AttachTarget(this);
    ICollectible* c = collectible();
    if (c == nullptr) {
        engine::Log::Warning("CollectibleCounter: no collectible with id " +
                             std::to_string(collectibleReference.collectibleId));
        return;
    }
    // Must come before the amount is read, or the label would start without the migrated coins.
    MigrateLegacyCoins(*c);
    m_amountValue = c->Amount();
    ShowAmount();
    ShowIcon(*c);
    // Whatever reads the shown amount (the upgrade buttons) learns the starting balance.
    EventOnRefresh().Invoke();
}

void CollectibleCounter::ShowIcon(const ICollectible& c) {
    engine::ui::Image* image = icon.get();
    if (image == nullptr) return;
    image->SetSprite(c.Icon());
    std::string text = c.Color();
    std::optional<engine::Color> color = engine::Color::FromHtml(text);
    // No colour given is plain white; a colour we cannot read is a data fault worth a line.
    if (!color && !text.empty())
        engine::Log::Warning("CollectibleCounter: collectible " + std::to_string(c.Id()) +
                             " has an unreadable colour \"" + text + "\"; using white");
    image->SetColor(color.value_or(engine::Color::white()));
}

void CollectibleCounter::MigrateLegacyCoins(ICollectible& c) {
    engine::PlayerPrefs& prefs = scene().GetSystem<engine::Storage>().prefs();
    // Requiring an empty balance prevents paying twice: if the app stops between the save and the
    // key's removal, the next run finds the coins already there and skips them.
    if (!prefs.HasKey(kLegacyCoinKey) || c.Amount() != 0) return;
    // A soft collect, so an old balance above the maximum is cut to it instead of being refused
    // whole.
    c.CollectDelta(prefs.GetInt(kLegacyCoinKey), true);
    // The old key goes only once the coins are saved where they now live.
    Pattern::FabricFacade::SaveProgressNow();
    prefs.DeleteKey(kLegacyCoinKey);
}

void CollectibleCounter::Collect(double delta) {
    if (delta == 0) return;
    // Soft as well: taking more than the balance empties it. The label is not touched here.
    if (ICollectible* c = collectible()) c->CollectDelta(delta, true);
}

void CollectibleCounter::RefreshAmount(double delta) {
    if (delta == 0) return;
    // The store is left alone, so the caller must pass a change that was already applied there,
    // whole or in parts.
    m_amountValue += delta;
    ShowAmount();
    PlayPunch();
    EventOnRefresh().Invoke();
}

// The instance id keeps the tween ids of several counters apart, so killing one punch leaves the
// others running.
std::string CollectibleCounter::punchTweenId() const {
    return kPunchIdPrefix + std::to_string(GetInstanceID());
}

void CollectibleCounter::PlayPunch() {
    if (!animation.enabled || animation.durationSeconds <= 0) return;
    engine::Transform& t = transform();
    // A punch cut short leaves the scale enlarged: go back to rest before the next one.
    if (scene().GetSystem<engine::Tweens>().Kill(punchTweenId()) > 0)
        t.SetLocalScale(m_restScale);
    else
        m_restScale = t.localScale();
    // Two Yoyo loops of half the duration go up and back, so the whole punch takes durationSeconds
    // and ends at the rest scale.
    engine::tween::DOScale(t, m_restScale * (1.0f + animation.strength),
                           animation.durationSeconds * 0.5f)
        .SetLoops(2, engine::LoopType::Yoyo)
        .SetId(punchTweenId());
}

void CollectibleCounter::ShowAmount() {
    if (auto* label = amountLabel.get())
        label->SetText(ExtensionMethodsDouble::ToShortString(m_amountValue));
}

bool CollectibleCounter::TakesPartIn(const ICollectible& c) const {
    // Negative values switch a filter off: label 3 with id -1 accepts any collectible tagged 3.
    if (collectibleReference.labelId >= 0) {
        auto tags = c.Tags();
        if (std::find(tags.begin(), tags.end(), collectibleReference.labelId) == tags.end())
            return false;
    }
    return collectibleReference.collectibleId < 0 || c.Id() == collectibleReference.collectibleId;
}

engine::Vector2 CollectibleCounter::FxPosition() const {
    engine::Vector3 p = transform().position();
    return {p.x, p.y};
}

void CollectibleCounter::DisposeManaged() {
    // Detaches while the pointer is still held, so the service is not left with a target that is
    // being disposed.
    if (m_service) m_service->DettachTarget(this);
    m_service = nullptr;
    m_viewModel = nullptr;
}

}  // namespace Tavory::Meta::Collectibles
