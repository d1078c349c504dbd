#include "game/framework/CollectibleCounter.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/storage/Storage.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/framework/Fabric.h"
#include "game/framework/ShortString.h"

namespace Tavory::Meta::Collectibles {

engine::Event<> CollectibleCounter::EventOnRefresh;

CollectibleCounter::CollectibleCounter() {
    // A counter is on screen from the start; only its screen hides it.
    SetVisibilityState(Pattern::Visibility::Visible);
}

void CollectibleCounter::OnInitialization(Pattern::FabricRetailer& retailer) {
    m_viewModel = WaitViewModel<CollectibleViewModel>(retailer);
    m_service = retailer.GetService<CollectibleFxService>();
}

ICollectible* CollectibleCounter::collectible() const {
    return m_viewModel ? m_viewModel->FindWithConfigId(collectibleReference.collectibleId)
                       : nullptr;
}

void CollectibleCounter::OnViewModelsReady() {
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
    MigrateLegacyCoins(*c);
    m_amountValue = c->Amount();
    ShowAmount();
    if (auto* image = icon.get()) image->SetSprite(c->Icon());
}

void CollectibleCounter::MigrateLegacyCoins(ICollectible& c) {
    engine::PlayerPrefs& prefs = scene().GetSystem<engine::Storage>().prefs();
    if (!prefs.HasKey(kLegacyCoinKey) || c.Amount() != 0) return;
    c.CollectDelta(prefs.GetInt(kLegacyCoinKey), true);
    prefs.DeleteKey(kLegacyCoinKey);
}

void CollectibleCounter::Collect(double delta) {
    if (delta == 0) return;
    if (ICollectible* c = collectible()) c->CollectDelta(delta, true);
}

void CollectibleCounter::RefreshAmount(double delta) {
    if (delta == 0) return;
    m_amountValue += delta;
    ShowAmount();
    EventOnRefresh.Invoke();
}

void CollectibleCounter::ShowAmount() {
    if (auto* label = amountLabel.get())
        label->SetText(ExtensionMethodsDouble::ToShortString(m_amountValue));
}

bool CollectibleCounter::TakesPartIn(const ICollectible& c) const {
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
    if (m_service) m_service->DettachTarget(this);
    m_service = nullptr;
    m_viewModel = nullptr;
}

}  // namespace Tavory::Meta::Collectibles
