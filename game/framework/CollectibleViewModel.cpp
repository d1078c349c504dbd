/*
 * Turns progress records paired with configs into live collectibles and relays their changes.
 * Initialising clears what was there, creates the four kinds in a fixed order and only then links
 * composites to their members by config id. Each collectible is owned once and also listed by
 * plain pointer, so pointers handed out end with the next initialisation or dispose. A changed
 * amount passes through the handler set in Adopt, which asks for a save and then raises this
 * class's own event.
 */
#include "game/framework/CollectibleViewModel.h"

#include "engine/core/Log.h"
#include "game/framework/DataTypes.h"
#include "game/framework/Database.h"
#include "game/framework/RecordTypes.h"

namespace Tavory::Meta::Collectibles {

using Data::RecordTypes;

template <class T>
void CollectibleViewModel::CreateFor(const std::string& progressType,
                                     const std::string& configType) {
    // Counted before FillProgressData adds the missing records, because the loop tells new from
    // stored by index alone: with 3 stored and 5 after filling, indexes 3 and 4 get the base
    // amount while 0 to 2 keep theirs.
    size_t before =
        m_database.GetData(progressType, false).value_or(std::vector<Data::RecordPtr>{}).size();
    auto records = m_database.FillProgressData(progressType, configType);
    if (!records) return;
    for (size_t i = 0; i < records->size(); ++i) {
        const Data::RecordPtr& progress = (*records)[i];
        const Data::RecordPtr& config = progress->config();
        if (!config) continue;
        if (i >= before) {
            // A record created now: the player starts with the config's base amount.
            progress->Set("amount", config->GetDouble("baseAmount"));
            progress->Set("usedCollectibleId", config->GetInt("fallbackId"));
        }
        // Tested after the starting values are set, so a disabled collectible still gets a
        // filled-in record but no object.
        if (!config->GetBool("enable")) continue;
        auto made = std::make_unique<T>(config, progress);
        CompositeCollectible* composite = nullptr;
        if constexpr (std::is_base_of_v<CompositeCollectible, T>) composite = made.get();
        if constexpr (std::is_base_of_v<RandomCollectible, T>)
            made->fallbackMissing.Add([this](const CollectEvent& e) { fallbackMissing.Invoke(e); });
        Adopt(std::move(made), composite);
    }
}

void CollectibleViewModel::Adopt(std::unique_ptr<Collectible> collectible,
                                 CompositeCollectible* composite) {
    collectible->amountChanged.Add([this](const CollectEvent& e) {
        // Amounts live in progress records: have them on disk within half a second.
        m_database.RequestSave();
        collectibleAmountChanged.Invoke(e);
    });
    // The plain pointers stay valid when ownership moves below, as moving a unique_ptr leaves the
    // object where it is.
    m_collectibles.push_back(collectible.get());
    if (composite) m_composites.push_back(composite);
    m_owned.push_back(std::move(collectible));
}

void CollectibleViewModel::ResolveMembers() {
    for (CompositeCollectible* composite : m_composites) {
        for (int id : composite->config()->GetIntList("collectiblesIds")) {
            if (ICollectible* member = FindWithConfigId(id))
                composite->AddMember(member);
            else
                engine::Log::Warning("Collectibles: " + composite->Name() + " lists missing id " +
                                     std::to_string(id));
        }
    }
}

void CollectibleViewModel::InitializeViewModel() {
    // Without this a second initialisation would list the collectibles twice.
    DisposeManaged();
    CreateFor<Collectible>(RecordTypes::CollectibleProgress(RecordTypes::kCollectibleConfig),
                           RecordTypes::kCollectibleConfig);
    CreateFor<Pack>(RecordTypes::CollectibleProgress(RecordTypes::kPackConfig),
                    RecordTypes::kPackConfig);
    CreateFor<WeightedRandomCollectible>(
        RecordTypes::CollectibleProgress(RecordTypes::kWeightedRandomCollectibleConfig),
        RecordTypes::kWeightedRandomCollectibleConfig);
    CreateFor<Category>(RecordTypes::kCategoryProgress, Data::DataTypes::kCategoryConfig);
    // Comes last because a composite may list an id of a kind created after it; an id found
    // nowhere is logged and left out.
    ResolveMembers();
    OnInitializationComplete();
}

void CollectibleViewModel::DisposeManaged() {
    m_collectibles.clear();
    m_composites.clear();
    m_owned.clear();
}

ICollectible* CollectibleViewModel::FindWithConfigId(int id) const {
    for (ICollectible* c : m_collectibles)
        if (c->Id() == id) return c;
    return nullptr;
}

void CollectibleViewModel::Collect(int id, double amount) {
    if (ICollectible* c = FindWithConfigId(id)) c->CollectDelta(amount, true);
}

bool CollectibleViewModel::CanAfford(int id, double amount) const {
    ICollectible* c = FindWithConfigId(id);
    return c != nullptr && c->CanCollect(amount);
}

}  // namespace Tavory::Meta::Collectibles
