#pragma once
// The menu preview of the skin in use for one label: each selection change pops in the new
// skin's display model (scale from 0 to its own in 0.3 s, out-quad). Shows nothing until the
// first change, unless told to show the current one (ShowCurrent).
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/tween/TweenHandle.h"
#include "game/framework/Shop.h"
#include "game/framework/View.h"

namespace Tavory::Meta::Shop::UI {

class SkinCollectiblePreview : public Pattern::View {
public:
    static constexpr float kPopSeconds = 0.3f;

    int mainLabel = 0;
    Shop* shop = nullptr;
    engine::Ref<engine::GameObject> prefabInstance;

    void OnSelectedCollectibleChanged(ICollectible* obj);
    // The current skin at once (a shop page opening), popped in like a change.
    void ShowCurrent();

protected:
    void OnInitialization(Pattern::FabricRetailer& retailer) override;
    void OnViewModelsReady() override;
    void DisposeManaged() override;

private:
    engine::Event<ICollectible*>::Token m_selectionToken = 0;
    engine::TweenHandle m_pop;
};

}  // namespace Tavory::Meta::Shop::UI
