#pragma once
// A bundle of view models and services. Every concrete patch type is listed once in
// FabricPatches (the program's fixed list) and created once at boot; its constructor fills
// both lists.
#include <memory>
#include <vector>

#include "game/framework/FabricInterfaces.h"

namespace engine {
class Scene;
}
namespace Tavory::Data {
class Database;
}

namespace Tavory::Pattern {

// What patches may hand to their contents; both outlive the framework's run.
struct PatchContext {
    Data::Database& database;
    engine::Scene& scene;
};

class FabricPatch {
public:
    virtual ~FabricPatch() = default;
    const std::vector<std::shared_ptr<IViewModel>>& viewModels() const { return m_viewModels; }
    const std::vector<std::shared_ptr<IService>>& services() const { return m_services; }
    void Clear() {
        m_viewModels.clear();
        m_services.clear();
    }

protected:
    // Subclasses call FillCollections() from their constructor.
    virtual void FillCollections(const PatchContext& context) = 0;
    std::vector<std::shared_ptr<IViewModel>> m_viewModels;
    std::vector<std::shared_ptr<IService>> m_services;
};

}  // namespace Tavory::Pattern
