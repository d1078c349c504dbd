/*
 * Works out the completion, selection and price of a group of collectibles. The item in use is
 * stored in the progress record as an id, not a pointer, and is resolved by searching the members.
 * Prices combine the config's multiplier, the category's own amount and an economic factor read
 * anew on each call.
 */
#include "game/framework/Category.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/common/Seams.h"

namespace Tavory::Meta::Collectibles {

namespace {
float EconomicMultiplier() {
    const game::IEconomy* economy = game::Seams::Current().economy.get();
    if (!economy) return 1.0f;
    float m = economy->EconomicMultiplier();
    // Zero is accepted and makes the price zero.
    if (std::isfinite(m) && m >= 0) return m;
    engine::Log::Warning("Category: economic multiplier " + std::to_string(m) +
                         " is not usable; pricing with 1");
    return 1.0f;
}
}  // namespace

ICollectible* CompositeCollectible::MemberWithId(int id) const {
    for (ICollectible* m : m_members)
        if (m->Id() == id) return m;
    return nullptr;
}

ICollectible* RandomCollectible::Fallback() {
    ICollectible* found = MemberWithId(config()->GetInt("fallbackId"));
    if (found == nullptr) fallbackMissing.Invoke(CollectEvent{this, 0});
    return found;
}

int Category::MainTag() const {
    auto tags = Tags();
    return tags.empty() ? -1 : tags[0];
}

int Category::SecondaryTag() const {
    auto tags = Tags();
    return tags.size() < 2 ? -1 : tags[1];
}

bool Category::IsMaxedOut() const {
    const auto& members = Collectibles();
    // A category without members counts as maxed out, since all_of is true for an empty range.
    // This override also decides whether the inherited CollectDelta does anything.
    return std::all_of(members.begin(), members.end(),
                       [](const ICollectible* m) { return m->IsMaxedOut(); });
}

void Category::SelectCollectible(const ICollectible* c) {
    progress()->Set("usedCollectibleId", c ? c->Id() : 0);
}

ICollectible* Category::RandomPick(engine::Random& random) const {
    std::vector<ICollectible*> open;
    for (ICollectible* m : Collectibles())
        if (!m->IsMaxedOut()) open.push_back(m);
    if (open.empty()) return nullptr;
    return open[static_cast<size_t>(random.Range(0, static_cast<int>(open.size())))];
}

float Category::TradeFunction(float price) const {
    float multiplier = config()->GetFloat("multiplier");
    // Growth is linear, not compounding: with multiplier 1.5, amount 4 and price 100, (0.5 * 4 +
    // 1) * 100 gives 300 before the economic factor.
    return ((multiplier - 1.0f) * static_cast<float>(Amount()) + 1.0f) * price *
           EconomicMultiplier();
}

void Category::Reset() {
    RandomCollectible::Reset();
    progress()->Set("usedCollectibleId", 0);
    progress()->Set("nextId", 0);
    progress()->Set("lastId", 0);
}

}  // namespace Tavory::Meta::Collectibles
