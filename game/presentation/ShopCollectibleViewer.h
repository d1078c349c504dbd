#pragma once
// Shows the skin of one label as a copy of its template under m_Parent: the default skin while
// the skin shop is off, a forced one, a random owned one for the AI (m_IsIA), or the one in use.
// Each update destroys the previous copy first; a collectible without a template leaves the
// viewer empty. The same viewers serve the match (the two cannons) and the menus.
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/framework/Shop.h"
#include "game/framework/View.h"

namespace engine {
class Transform;
}

namespace Tavory::Meta::Shop::UI {

class ShopCollectibleViewer : public Pattern::View {
public:
    int mainLabel = 0;
    engine::Ref<engine::Transform> m_Parent;
    Shop* shop = nullptr;
    engine::Ref<engine::GameObject> prefabInstance;
    bool m_IsIA = false;

    void OnInitializationFinished(bool _IA) { m_IsIA = _IA; }
    virtual void ForceUpdate() { UpdatePrefab(nullptr); }
    // Nothing before the shop view model is there.
    virtual void UpdatePrefab(ICollectible* forcedCollectible);
    // The collectible shown last (null: none).
    ICollectible* shownCollectible() const { return m_shown; }

protected:
    void OnInitialization(Pattern::FabricRetailer& retailer) override;
    void OnViewModelsReady() override { UpdatePrefab(nullptr); }
    void DisposeManaged() override {}

    ICollectible* Choose(ICollectible* forced) const;

private:
    ICollectible* m_shown = nullptr;
};

}  // namespace Tavory::Meta::Shop::UI
