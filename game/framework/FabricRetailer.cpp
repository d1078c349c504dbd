/*
 * Stores an object twice: a shared pointer in an ordered list owns it, and a raw pointer in an
 * index keyed by its dynamic type finds it. Adding, removing and taking change both, so an indexed
 * pointer does not outlive its list entry. An add initialises the object first and announces it
 * last.
 */
#include "game/framework/FabricRetailer.h"

#include <algorithm>

namespace Tavory::Pattern {

void FabricRetailer::AddViewModel(std::shared_ptr<IViewModel> viewModel) {
    if (!viewModel || HasViewModel(*viewModel)) return;
    IViewModel* raw = viewModel.get();
    // Not registered yet while it initialises: a lookup of its own type from there finds nothing.
    raw->Initialize();
    m_viewModelIndex.emplace(typeid(*raw), raw);
    m_viewModels.push_back(std::move(viewModel));
    viewModelAdded.Invoke(this, raw);
}

void FabricRetailer::AddService(std::shared_ptr<IService> service) {
    if (!service || HasService(*service)) return;
    IService* raw = service.get();
    raw->Initialize(*this);
    m_serviceIndex.emplace(typeid(*raw), raw);
    m_services.push_back(std::move(service));
    serviceAdded.Invoke(this, raw);
}

void FabricRetailer::RemoveViewModel(const IViewModel& viewModel) {
    auto it = m_viewModelIndex.find(typeid(viewModel));
    // Another instance of the same type leaves the registered one alone, as when a patch's
    // duplicate was skipped on adding.
    if (it == m_viewModelIndex.end() || it->second != &viewModel) return;
    m_viewModelIndex.erase(it);
    std::erase_if(m_viewModels, [&](const auto& p) { return p.get() == &viewModel; });
}

void FabricRetailer::RemoveService(const IService& service) {
    auto it = m_serviceIndex.find(typeid(service));
    if (it == m_serviceIndex.end() || it->second != &service) return;
    m_serviceIndex.erase(it);
    std::erase_if(m_services, [&](const auto& p) { return p.get() == &service; });
}

void FabricRetailer::TakeAll(std::vector<std::shared_ptr<IViewModel>>& viewModels,
                             std::vector<std::shared_ptr<IService>>& services) {
    viewModels = std::move(m_viewModels);
    services = std::move(m_services);
    m_viewModels.clear();
    m_services.clear();
    m_viewModelIndex.clear();
    m_serviceIndex.clear();
}

}  // namespace Tavory::Pattern
