/*
 * Keeps the list of skin categories, the open page and the lookups for skins in use, owned or
 * still locked. Initialization waits for the collectibles; Fill then gathers the categories, mends
 * bad selections and only after that reports ready, so a listener finds the list complete. Show
 * and Hide both go through SelectCategory, which raises categoryChanged when the page changes. The
 * lookups by label take the first match in list order.
 */
#include "game/framework/Shop.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/framework/Fabric.h"

namespace Tavory::Meta::Shop {

void Shop::InitializeViewModel() {
    if (m_collectibles == nullptr) {
        engine::Log::Error("Shop: no collectibles to show");
        // Still reports ready, with an empty list, so that views waiting for the shop are not held
        // up.
        OnInitializationComplete();
        return;
    }
    if (m_collectibles->IsReady()) {
        Fill();
        return;
    }
    m_readyToken = m_collectibles->readyStateChanged.Add([this](Pattern::IViewModel*, bool ready) {
        if (!ready) return;
        // One ready notice is enough: a later one would fill the list again and reset the open
        // page.
        m_collectibles->readyStateChanged.Remove(m_readyToken);
        Fill();
    });
}

void Shop::Fill() {
    m_categories.clear();
    m_current = nullptr;
    bool repaired = false;
    for (auto* composite : m_collectibles->composites())
        if (auto* category = dynamic_cast<Category*>(composite)) {
            m_categories.push_back(category);
            // The call stands first because || stops at a true left side; the other way round,
            // categories after the first repaired one would go unchecked.
            repaired = RepairSelection(*category) || repaired;
        }
    if (repaired) Pattern::FabricFacade::SaveProgressNow();
    OnInitializationComplete();
}

// Returns true when it changed the selection, which makes Fill save. For example, with saved id 7
// at amount 0 and fallbackId 1, member 1 is given if its amount is 0 and then selected. An id of 0
// that names no member takes the same path without a warning.
bool Shop::RepairSelection(Category& category) {
    const int used = category.UsedCollectibleId();
    ICollectible* current = category.CurrentlyUsedCollectible();
    if (current != nullptr && current->Amount() > 0) return false;
    ICollectible* fallback = category.MemberWithId(category.config()->GetInt("fallbackId"));
    if (fallback == nullptr) {
        engine::Log::Warning("Shop: category " + std::to_string(category.Id()) +
                             " has no default skin; its selection " + std::to_string(used) +
                             " is left as it is");
        return false;
    }
    if (current == fallback)
        engine::Log::Warning("Shop: the default skin " + std::to_string(used) + " of category " +
                             std::to_string(category.Id()) + " was not owned; it is given");
    else if (used != 0)
        engine::Log::Warning("Shop: the saved skin " + std::to_string(used) + " of category " +
                             std::to_string(category.Id()) +
                             (current ? " is not owned" : " does not exist") +
                             "; back to the default " + std::to_string(fallback->Id()));
    // The default is always wearable.
    if (fallback->Amount() <= 0) fallback->ForceSet(1, true);
    category.SelectCollectible(fallback);
    return true;
}

void Shop::DisposeManaged() {
    // Matters when the shop goes before the collectibles were ready: the callback holds `this`.
    if (m_collectibles) m_collectibles->readyStateChanged.Remove(m_readyToken);
    m_categories.clear();
    m_current = nullptr;
}

void Shop::Show() {
    if (m_current != nullptr) return;
    if (m_categories.empty()) {
        engine::Log::Warning("Shop: nothing to show, no categories");
        return;
    }
    SelectCategory(m_categories.front());
}

void Shop::Hide() {
    SelectCategory(nullptr);
}

void Shop::SelectCategory(Category* category) {
    if (category == m_current) return;
    if (category &&
        std::find(m_categories.begin(), m_categories.end(), category) == m_categories.end()) {
        engine::Log::Error("Shop: category " + std::to_string(category->Id()) +
                           " is not one of the shop's");
        return;
    }
    // Set before the event, since ShopButton reads currentCategory() from its handler.
    m_current = category;
    categoryChanged.Invoke(category);
}

Category* Shop::GetCategory(int categoryId) const {
    if (categoryId < 0) return nullptr;
    for (Category* c : m_categories)
        if (c->Id() == categoryId) return c;
    return nullptr;
}

// Categories may share a label; one whose used id is 0 is passed over, so a later one can answer.
Category* Shop::UsedCategoryFor(int label) const {
    for (Category* c : m_categories)
        if (c->MainTag() == label && c->UsedCollectibleId() != 0) return c;
    return nullptr;
}

ICollectible* Shop::Pick(const std::vector<ICollectible*>& from) const {
    if (from.empty()) return nullptr;
    // Counts on Range leaving out its upper bound: with 3 entries the index must be 0 to 2.
    return from[static_cast<size_t>(m_random.Range(0, static_cast<int>(from.size())))];
}

ICollectible* Shop::GetCurrentlyUsedCollectibleFor(int primaryLabelId) const {
    Category* c = UsedCategoryFor(primaryLabelId);
    return c ? c->CurrentlyUsedCollectible() : nullptr;
}

ICollectible* Shop::GetRandomUsedCollectibleFor(int primaryLabelId) const {
    Category* c = UsedCategoryFor(primaryLabelId);
    if (c == nullptr) return nullptr;
    std::vector<ICollectible*> owned;
    for (ICollectible* m : c->Collectibles())
        if (m->Amount() > 0) owned.push_back(m);
    return owned.empty() ? GetDefaultCollectibleFor(primaryLabelId) : Pick(owned);
}

// Matches the label alone, so it can answer even when no category with that label has a skin in
// use.
ICollectible* Shop::GetDefaultCollectibleFor(int primaryLabelId) const {
    for (Category* c : m_categories)
        if (c->MainTag() == primaryLabelId)
            return c->MemberWithId(c->config()->GetInt("fallbackId"));
    return nullptr;
}

ICollectible* Shop::GetRandomLockedCollectible(int primaryLabelId) const {
    Category* c = UsedCategoryFor(primaryLabelId);
    if (c == nullptr) return nullptr;
    std::vector<ICollectible*> locked;
    for (ICollectible* m : c->Collectibles())
        if (m->Amount() == 0) locked.push_back(m);
    return Pick(locked);
}

}  // namespace Tavory::Meta::Shop
