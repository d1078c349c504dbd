#pragma once
// Composite collectibles: members resolved from the config's collectiblesIds. A category is a
// random collectible over a CategoryConfig: a shop page of skins, one of them in use.
#include <functional>
#include <vector>

#include "engine/core/Event.h"
#include "game/framework/Collectible.h"

namespace engine {
class Random;
}

namespace Tavory::Meta::Collectibles {

class CompositeCollectible : public Collectible {
public:
    using Collectible::Collectible;
    const std::vector<ICollectible*>& Collectibles() const { return m_members; }
    void AddMember(ICollectible* member) { m_members.push_back(member); }
    ICollectible* MemberWithId(int id) const;

private:
    std::vector<ICollectible*> m_members;
};

class Pack : public CompositeCollectible {
public:
    using CompositeCollectible::CompositeCollectible;
};

class WeightedRandomCollectible : public CompositeCollectible {
public:
    using CompositeCollectible::CompositeCollectible;
};

class RandomCollectible : public CompositeCollectible {
public:
    using CompositeCollectible::CompositeCollectible;
    engine::Event<const CollectEvent&> fallbackMissing;
    ICollectible* Next() const { return MemberWithId(progress()->GetInt("nextId")); }
    ICollectible* Last() const { return MemberWithId(progress()->GetInt("lastId")); }
    // The config's fallback member; raises fallbackMissing when there is none.
    ICollectible* Fallback();
};

class Category : public RandomCollectible {
public:
    using RandomCollectible::RandomCollectible;

    // Prices follow the remote economic multiplier, read through the scene's Seams::economy
    // (the framework cannot see the remote settings). None injected: 1.

    int MainTag() const;
    int SecondaryTag() const;
    int UsedCollectibleId() const { return progress()->GetInt("usedCollectibleId"); }
    ICollectible* CurrentlyUsedCollectible() const { return MemberWithId(UsedCollectibleId()); }
    // Every member is maxed out.
    bool IsMaxedOut() const override;
    // Puts `c` in use (null: none). Raising Shop::selectedCollectibleChanged is the caller's.
    void SelectCollectible(const ICollectible* c);
    // A uniformly random member not maxed out; null when all are.
    ICollectible* RandomPick(engine::Random& random) const;
    // The price of the next item: grows with each item the category has already given, and
    // with the economic multiplier (a negative or non-finite one is logged and taken as 1).
    float TradeFunction(float price) const;
    void Reset() override;
};

}  // namespace Tavory::Meta::Collectibles
