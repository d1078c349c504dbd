/*
 * Keeps one copy of the display model for the skin in use and rebuilds it when the shop's
 * selection changes. Initialization finds the shop and OnViewModelsReady subscribes to it;
 * ShowCurrent may come earlier, fetches the shop itself and calls the same handler. DisposeManaged
 * ends the subscription and the pop tween.
 */
#include "game/presentation/SkinCollectiblePreview.h"

#include "engine/core/Scene.h"
#include "engine/tween/TransformTweens.h"
#include "game/framework/Fabric.h"
#include "game/presentation/ShopStage.h"
#include "game/presentation/SkinLibrary.h"

namespace Tavory::Meta::Shop::UI {

void SkinCollectiblePreview::OnInitialization(Pattern::FabricRetailer& retailer) {
    shop = WaitViewModel<Shop>(retailer);
    SetVisibilityState(Pattern::Visibility::Visible);
}

void SkinCollectiblePreview::OnViewModelsReady() {
    if (shop == nullptr) return;
    // Removing the previous token keeps a single subscription if this runs again; two would
    // rebuild the copy twice per change.
    shop->selectedCollectibleChanged.Remove(m_selectionToken);
    m_selectionToken = shop->selectedCollectibleChanged.Add(
        [this](ICollectible* c) { OnSelectedCollectibleChanged(c); });
}

void SkinCollectiblePreview::DisposeManaged() {
    if (shop) shop->selectedCollectibleChanged.Remove(m_selectionToken);
    m_selectionToken = 0;
    m_pop.Kill();
}

void SkinCollectiblePreview::ShowCurrent() {
    // A preview shown for the first time has not bound yet.
    if (shop == nullptr) shop = Pattern::FabricFacade::Retailer().GetViewModel<Shop>();
    OnSelectedCollectibleChanged(nullptr);
}

void SkinCollectiblePreview::OnSelectedCollectibleChanged(ICollectible* /*obj*/) {
    if (shop == nullptr) return;
    // The shop is asked instead of using the argument, as the change may concern another label.
    ICollectible* c = shop->GetCurrentlyUsedCollectibleFor(mainLabel);
    // The tween works on the old copy's transform, so it ends before that copy is destroyed.
    m_pop.Kill();
    if (prefabInstance) {
        prefabInstance->SetActive(false);
        scene().Destroy(prefabInstance.get());
        prefabInstance.reset();
    }
    if (c == nullptr) return;
    const engine::Prefab prefab = scene().GetSystem<game::SkinLibrary>().Find(c->VisualPrefab());
    if (!prefab.valid()) return;
    engine::GameObject& copy = scene().Instantiate(prefab, &transform());
    prefabInstance = &copy;
    // The copy is seen by whichever camera sees the preview.
    game::ShopStage::SetLayerRecursively(copy, gameObject().layer());
    // Read before the scale is zeroed, since it is the value the pop ends on.
    const engine::Vector3 own = copy.transform().localScale();
    copy.transform().SetLocalScale(engine::Vector3::zero());
    m_pop =
        engine::tween::DOScale(copy.transform(), own, kPopSeconds).SetEase(engine::Ease::OutQuad);
}

}  // namespace Tavory::Meta::Shop::UI
