#pragma once
// The shop's view model, as far as the game uses it: the skin categories, the skin in use and
// the open page (a category while the shop is shown, none while it is closed). Ready once the
// collectibles are; at that moment every category's selection names an owned member.
#include <vector>

#include "engine/core/Event.h"
#include "game/framework/CollectibleViewModel.h"
#include "game/framework/ViewModel.h"

namespace engine {
class Random;
}

namespace Tavory::Meta::Shop {

using Collectibles::Category;
using Collectibles::ICollectible;

class Shop : public Pattern::ViewModel {
public:
    // Both must outlive the shop; `collectibles` may be null (the shop is then empty).
    Shop(Collectibles::CollectibleViewModel* collectibles, engine::Random& random)
        : m_collectibles(collectibles), m_random(random) {}

    // Raised by whoever put a new skin in use.
    engine::Event<ICollectible*> selectedCollectibleChanged;
    // The open page changed: the new one, or null when the shop closed.
    engine::Event<Category*> categoryChanged;

    const std::vector<Category*>& fullCategoryList() const { return m_categories; }
    // None for a negative id or no match.
    Category* GetCategory(int categoryId) const;
    // The skin in use of the first category with that main label and a skin in use.
    ICollectible* GetCurrentlyUsedCollectibleFor(int primaryLabelId) const;
    // An owned member of that category (the AI wears what the player owns); its default when
    // nothing is owned.
    ICollectible* GetRandomUsedCollectibleFor(int primaryLabelId) const;
    // The fallback member of the first category with that main label: the skin worn while the
    // skin shop is off, and the one a bad saved selection falls back to. None without one.
    ICollectible* GetDefaultCollectibleFor(int primaryLabelId) const;
    // A member not owned yet; none when every member is owned.
    ICollectible* GetRandomLockedCollectible(int primaryLabelId) const;

    // Opens the shop on its first page (keeps the open one); stays closed without categories.
    void Show();
    // Closes the shop.
    void Hide();
    // Turns to `category`, one of fullCategoryList(); null closes the shop.
    void SelectCategory(Category* category);
    Category* currentCategory() const { return m_current; }

protected:
    void InitializeViewModel() override;
    void DisposeManaged() override;
    void DisposeUnmanaged() override {}

private:
    Category* UsedCategoryFor(int label) const;
    ICollectible* Pick(const std::vector<ICollectible*>& from) const;
    void Fill();
    // A selection that names no member, or one not owned, goes back to the default.
    bool RepairSelection(Category& category);

    Collectibles::CollectibleViewModel* m_collectibles;
    engine::Random& m_random;
    std::vector<Category*> m_categories;
    Category* m_current = nullptr;
    engine::Event<Pattern::IViewModel*, bool>::Token m_readyToken = 0;
};

}  // namespace Tavory::Meta::Shop
