#pragma once
// The registry of view models and services, one per concrete type, in registration order.
// Lookups match the exact concrete type (a subclass does not match its base).
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Event.h"
#include "game/framework/FabricInterfaces.h"

namespace Tavory::Pattern {

class FabricRetailer {
public:
    engine::Event<FabricRetailer*, IViewModel*> viewModelAdded;
    engine::Event<FabricRetailer*, IService*> serviceAdded;

    // Skipped when one of the same concrete type is registered; otherwise initialised, appended
    // and announced. The retailer shares ownership.
    void AddViewModel(std::shared_ptr<IViewModel> viewModel);
    void AddService(std::shared_ptr<IService> service);
    void RemoveViewModel(const IViewModel& viewModel);
    void RemoveService(const IService& service);

    // The index keeps interface pointers, so the cast adjusts them to T wherever T keeps its
    // interface base (not necessarily first).
    template <class T>
    T* GetViewModel() const {
        return dynamic_cast<T*>(Find(m_viewModelIndex, typeid(T)));
    }
    template <class T>
    T* GetService() const {
        return dynamic_cast<T*>(Find(m_serviceIndex, typeid(T)));
    }
    // The registered view model of the same concrete type as `like`.
    IViewModel* GetViewModel(const IViewModel& like) const {
        return Find(m_viewModelIndex, typeid(like));
    }
    bool HasViewModel(const IViewModel& like) const { return GetViewModel(like) != nullptr; }
    bool HasService(const IService& like) const {
        return Find(m_serviceIndex, typeid(like)) != nullptr;
    }

    const std::vector<std::shared_ptr<IViewModel>>& viewModels() const { return m_viewModels; }
    const std::vector<std::shared_ptr<IService>>& services() const { return m_services; }
    // Empties both lists, handing them to the caller (who decides when they are released).
    void TakeAll(std::vector<std::shared_ptr<IViewModel>>& viewModels,
                 std::vector<std::shared_ptr<IService>>& services);

private:
    template <class I>
    using Index = std::unordered_map<std::type_index, I*>;
    template <class I>
    static I* Find(const Index<I>& index, const std::type_info& type) {
        auto it = index.find(type);
        return it == index.end() ? nullptr : it->second;
    }

    std::vector<std::shared_ptr<IViewModel>> m_viewModels;
    std::vector<std::shared_ptr<IService>> m_services;
    Index<IViewModel> m_viewModelIndex;
    Index<IService> m_serviceIndex;
};

}  // namespace Tavory::Pattern
