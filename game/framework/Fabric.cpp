/*
 * Keeps patches, the registry and the views in step. Attaching hands a patch's contents to the
 * retailer, detaching disposes its services and withdraws both lists, and Dispose detaches what is
 * left before it reaches the views. Views are held as raw pointers, so one that dies earlier must
 * be unbound first.
 */
#include "game/framework/Fabric.h"

#include <algorithm>
#include <typeinfo>

#include "game/framework/Database.h"

namespace Tavory::Pattern {

void Fabric::AttachPatch(std::shared_ptr<FabricPatch> patch) {
    if (!patch) return;
    // One patch per concrete type. References, as clang warns on typeid(*sharedPtr).
    const FabricPatch& added = *patch;
    for (const auto& p : m_patches) {
        const FabricPatch& held = *p;
        if (typeid(held) == typeid(added)) return;
    }
    // View models go first because AddService initialises a service at once, and it can only look
    // up what is already registered.
    for (const auto& vm : patch->viewModels()) m_retailer.AddViewModel(vm);
    for (const auto& s : patch->services()) m_retailer.AddService(s);
    m_patches.push_back(std::move(patch));
}

void Fabric::DettachPatch(FabricPatch& patch) {
    auto it = std::find_if(m_patches.begin(), m_patches.end(),
                           [&](const auto& p) { return p.get() == &patch; });
    if (it == m_patches.end()) return;
    // Keep the patch alive while it is taken apart.
    std::shared_ptr<FabricPatch> held = *it;
    // Off the list before any Dispose runs, so a nested detach of the same patch finds nothing and
    // returns.
    m_patches.erase(it);
    for (const auto& s : patch.services()) {
        s->Dispose();
        m_retailer.RemoveService(*s);
    }
    for (const auto& vm : patch.viewModels()) m_retailer.RemoveViewModel(*vm);
    patch.Clear();
}

void Fabric::BindView(IView& view) {
    // Handlers run before the view is initialised or listed in views().
    viewAdded.Invoke(&view);
    view.Initialize(m_retailer);
    m_views.push_back(&view);
}

void Fabric::UnbindView(IView& view) {
    std::erase(m_views, &view);
}

void Fabric::Update() {
    // A copy, so a service may add or remove others during its Update; one removed midway is still
    // visited this frame.
    auto services = m_retailer.services();
    for (const auto& s : services)
        if (s->IsRunning()) s->Update();
}

void Fabric::Focus(bool hasFocus) {
    auto services = m_retailer.services();
    for (const auto& s : services) s->SetIsRunning(hasFocus);
}

void Fabric::Dispose() {
    // Held until the views are disposed: they may still unsubscribe from view models and
    // services that detaching releases.
    std::vector<std::shared_ptr<IViewModel>> viewModels = m_retailer.viewModels();
    std::vector<std::shared_ptr<IService>> services = m_retailer.services();
    while (!m_patches.empty()) DettachPatch(*m_patches.back());
    std::vector<std::shared_ptr<IViewModel>> leftModels;
    std::vector<std::shared_ptr<IService>> leftServices;
    m_retailer.TakeAll(leftModels, leftServices);
    for (const auto& s : leftServices) s->Dispose();
    // Copied and cleared first, so a view that unbinds itself in Dispose does not disturb the
    // loop.
    auto views = m_views;
    m_views.clear();
    for (IView* v : views) v->Dispose();
}

void FabricFacade::SaveProgressNow() {
    if (Data::Database* database = fabric().database()) database->SaveNow();
}

}  // namespace Tavory::Pattern
