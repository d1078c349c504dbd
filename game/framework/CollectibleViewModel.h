#pragma once
// Every enabled collectible of the database, one per progress record, created when the view
// model initialises (progress records are paired with their configs, missing ones created with
// the config's baseAmount; a new category record starts with its fallbackId in use).
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "game/framework/Category.h"
#include "game/framework/ViewModel.h"

namespace Tavory::Data {
class Database;
}

namespace Tavory::Meta::Collectibles {

class CollectibleViewModel : public Pattern::ViewModel {
public:
    // The database must outlive the view model.
    explicit CollectibleViewModel(Data::Database& database) : m_database(database) {}

    engine::Event<const CollectEvent&> collectibleAmountChanged;
    engine::Event<const CollectEvent&> fallbackMissing;

    const std::vector<ICollectible*>& collectibles() const { return m_collectibles; }
    const std::vector<CompositeCollectible*>& composites() const { return m_composites; }

    // The first, in creation order, with that config id; null when none.
    ICollectible* FindWithConfigId(int id) const;
    // A soft collect (negative amounts spend); nothing when not found.
    void Collect(int id, double amount);
    // Spending is asked with a negative amount; false when not found.
    bool CanAfford(int id, double amount) const;

protected:
    void InitializeViewModel() override;
    void DisposeManaged() override;
    void DisposeUnmanaged() override {}

private:
    template <class T>
    void CreateFor(const std::string& progressType, const std::string& configType);
    void Adopt(std::unique_ptr<Collectible> collectible, CompositeCollectible* composite);
    void ResolveMembers();

    Data::Database& m_database;
    std::vector<std::unique_ptr<Collectible>> m_owned;
    std::vector<ICollectible*> m_collectibles;
    std::vector<CompositeCollectible*> m_composites;
};

}  // namespace Tavory::Meta::Collectibles
