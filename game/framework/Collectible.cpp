/*
 * Changes a collectible's amount within its bounds and announces the result. CollectDelta checks
 * whether the change is allowed, stores it through ForceSet, which clamps, and then raises the
 * event itself.
 */
#include "game/framework/Collectible.h"

#include <algorithm>

namespace Tavory::Meta::Collectibles {

Collectible::Collectible(Data::RecordPtr config, Data::RecordPtr progress)
    : m_config(std::move(config)), m_progress(std::move(progress)) {}

bool Collectible::CanCollect(double delta) const {
    double next = Amount() + delta;
    return next >= 0 && next <= MaxAmount();
}

double Collectible::ApplyBoundaries(double value) const {
    // The inner max keeps the bounds in order when the maximum is negative; std::clamp is
    // undefined if the upper bound lies below the lower.
    return std::clamp(value, 0.0, std::max(0.0, MaxAmount()));
}

void Collectible::ForceSet(double amount, bool notify) {
    m_progress->Set("amount", ApplyBoundaries(amount));
    if (notify) amountChanged.Invoke(CollectEvent{this, amount});
}

void Collectible::CollectDelta(double delta, bool isSoftCollect) {
    if (IsMaxedOut()) return;
    // A hard collect is all or nothing: -50 from 30 changes nothing and raises no event, while a
    // soft one goes on and stops at 0.
    if (!isSoftCollect && !CanCollect(delta)) return;
    double before = Amount();
    // Notification is off here so that listeners get one event per collect.
    ForceSet(before + delta, false);
    // The applied change, not the asked one: spending 50 of 30 reports -30, so counters
    // following this event never show a balance the store does not hold.
    amountChanged.Invoke(CollectEvent{this, Amount() - before});
}

bool Collectible::ShareTags(const std::vector<int>& labels) const {
    auto tags = Tags();
    return std::any_of(labels.begin(), labels.end(),
                       [&](int l) { return std::find(tags.begin(), tags.end(), l) != tags.end(); });
}

void Collectible::Reset() {
    m_progress->Set("amount", 0.0);
}

}  // namespace Tavory::Meta::Collectibles
