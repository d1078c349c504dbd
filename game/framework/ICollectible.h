#pragma once
// What every collectible offers: the coin currency, a skin, a skin category, a pack.
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace Tavory::Meta::Collectibles {

class ICollectible;

struct CollectEvent {
    ICollectible* target = nullptr;
    double delta = 0;
};

class ICollectible {
public:
    virtual ~ICollectible() = default;

    engine::Event<const CollectEvent&> amountChanged;

    virtual int Id() const = 0;
    virtual std::string Name() const = 0;
    virtual double Amount() const = 0;
    virtual double MaxAmount() const = 0;
    virtual bool IsMaxedOut() const = 0;
    // Asset names and an HTML colour string, as the config gives them.
    virtual std::string Icon() const = 0;
    virtual std::string Color() const = 0;
    virtual std::string Prefab() const = 0;
    virtual std::string VisualPrefab() const = 0;
    // Label ids.
    virtual std::vector<int> Tags() const = 0;

    virtual bool CanCollect(double delta) const = 0;
    // A soft collect never fails but clamps to [0, MaxAmount]; amountChanged carries the change
    // actually applied, so a display that follows it always agrees with the stored amount.
    virtual void CollectDelta(double delta, bool isSoftCollect) = 0;
    virtual void ForceSet(double amount, bool notify) = 0;
    // True when it carries any of the labels.
    virtual bool ShareTags(const std::vector<int>& labels) const = 0;
    virtual void Reset() = 0;
};

}  // namespace Tavory::Meta::Collectibles
