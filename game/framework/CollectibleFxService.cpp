/*
 * Counts the fly-effect plays in flight, for all collectibles together, and moves the target
 * counter itself only while that count is zero. A change from the view model raises the count once
 * per matching effect and starts it with the first fitting source and target; the effect's
 * `completed` lowers it again. The lists hold plain pointers that are not owned here, so whatever
 * is attached must stay alive until it is detached or the service is disposed.
 */
#include "game/framework/CollectibleFxService.h"

#include <algorithm>

#include "game/framework/CollectibleCounter.h"

namespace Tavory::Meta::Collectibles {

namespace {
template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
    // Null and repeated items are dropped here, so the lookups can call through the stored
    // pointers without a check.
    if (item && std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}
ICollectibleParticipant* FirstFor(const std::vector<ICollectibleParticipant*>& list,
                                  const ICollectible& c) {
    for (auto* p : list)
        if (p->TakesPartIn(c)) return p;
    return nullptr;
}
}  // namespace

void CollectibleFxService::AttachSource(ICollectibleParticipant* s) {
    AddOnce(m_fxSources, s);
}
void CollectibleFxService::DettachSource(ICollectibleParticipant* s) {
    std::erase(m_fxSources, s);
}
void CollectibleFxService::AttachTarget(ICollectibleParticipant* t) {
    AddOnce(m_fxTargets, t);
}
void CollectibleFxService::DettachTarget(ICollectibleParticipant* t) {
    std::erase(m_fxTargets, t);
}
void CollectibleFxService::AttachFx(ICollectibleFx* fx) {
    if (fx == nullptr ||
        std::find(m_collectibleFXs.begin(), m_collectibleFXs.end(), fx) != m_collectibleFXs.end())
        return;
    m_collectibleFXs.push_back(fx);
    // One handler per effect: each landing is counted once, whatever else is in flight.
    m_fxTokens.emplace_back(
        fx, fx->completed.Add([this](const CollectEvent& e) { OnCollectFxComplete(e); }));
}

void CollectibleFxService::DettachFx(ICollectibleFx* fx) {
    std::erase(m_collectibleFXs, fx);
    // The effect is called once more here to unsubscribe, so it must still be alive when it is
    // detached.
    std::erase_if(m_fxTokens, [&](const auto& entry) {
        if (entry.first != fx) return false;
        fx->completed.Remove(entry.second);
        return true;
    });
}

ICollectibleParticipant* CollectibleFxService::GetSourceFor(const ICollectible& c) const {
    return FirstFor(m_fxSources, c);
}

ICollectibleParticipant* CollectibleFxService::GetTargetFor(const ICollectible& c) const {
    return FirstFor(m_fxTargets, c);
}

void CollectibleFxService::OnInitializationComplete() {
    if (viewModel == nullptr) return;
    m_changedToken = viewModel->collectibleAmountChanged.Add(
        [this](const CollectEvent& e) { OnCollectibleDeltaChanged(e); });
}

void CollectibleFxService::OnCollectibleDeltaChanged(const CollectEvent& change) {
    const ICollectible& c = *change.target;
    // A copy, since an effect that attaches or detaches another while it plays would invalidate a
    // loop over the member list.
    auto effects = m_collectibleFXs;
    for (ICollectibleFx* fx : effects) {
        if (!fx->TakesPartIn(c)) continue;
        ++m_fxCount;
        fx->Play(change, GetSourceFor(c), GetTargetFor(c));
    }
    // The cast gives null for a missing target and for one that is no counter; neither is
    // refreshed from here.
    auto* counter = dynamic_cast<CollectibleCounter*>(GetTargetFor(c));
    if (counter && m_fxCount <= 0) counter->RefreshAmount(change.delta);
}

void CollectibleFxService::OnCollectFxComplete(const CollectEvent& change) {
    --m_fxCount;
    collectFXCompleted.Invoke(change);
    // With two effects playing, the first landing leaves 1 and the second 0, and only then is the
    // last event raised.
    if (m_fxCount < 1) {
        m_fxCount = 0;
        allCollectFXCompleted.Invoke();
    }
}

void CollectibleFxService::DisposeManaged() {
    if (viewModel) viewModel->collectibleAmountChanged.Remove(m_changedToken);
    for (auto& [fx, token] : m_fxTokens) fx->completed.Remove(token);
    m_fxTokens.clear();
    m_collectibleFXs.clear();
    m_fxSources.clear();
    m_fxTargets.clear();
    m_fxCount = 0;
    ServiceOf::DisposeManaged();
}

}  // namespace Tavory::Meta::Collectibles
