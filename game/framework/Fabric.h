#pragma once
// The framework's state: the registry, the attached patches, the bound views, and the fade
// timers the fixed step advances. Each scene has one (class-wide, in its GameContext), reached
// through FabricFacade.
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "game/common/GameContext.h"
#include "game/framework/FabricPatch.h"
#include "game/framework/FabricRetailer.h"
#include "game/framework/FadeTimer.h"

namespace Tavory::Data {
class Database;
}

namespace Tavory::Pattern {

class Fabric {
public:
    engine::Event<IView*> viewAdded;

    FabricRetailer& retailer() { return m_retailer; }
    Events::FabricTimers& timers() { return m_timers; }
    // The database the tailor booted (null before boot and after quit); not owned.
    Data::Database* database() const { return m_database; }
    void SetDatabase(Data::Database* database) { m_database = database; }

    // Its view models, then its services, in list order; skipped when a patch of the same
    // concrete type is attached.
    void AttachPatch(std::shared_ptr<FabricPatch> patch);
    // Disposes the patch's services and takes its contents out of the registry (its view
    // models stay undisposed), then clears it.
    void DettachPatch(FabricPatch& patch);
    const std::vector<std::shared_ptr<FabricPatch>>& patches() const { return m_patches; }

    void BindView(IView& view);
    void UnbindView(IView& view);
    const std::vector<IView*>& views() const { return m_views; }

    // Update() of every running service, in registration order.
    void Update();
    // Every service's IsRunning follows the focus.
    void Focus(bool hasFocus);
    // Detaches every patch (last first), empties the registry, disposes every bound view.
    void Dispose();

private:
    FabricRetailer m_retailer;
    Events::FabricTimers m_timers;
    std::vector<std::shared_ptr<FabricPatch>> m_patches;
    std::vector<IView*> m_views;
    Data::Database* m_database = nullptr;
};

// The current scene's Fabric.
class FabricFacade {
public:
    static Fabric& fabric() { return game::ClassWide<Fabric>(); }
    static FabricRetailer& Retailer() { return fabric().retailer(); }

    template <class T>
    static void BindView(T& view) {
        fabric().BindView(view);
    }
    template <class T>
    static void UnbindView(T& view) {
        fabric().UnbindView(view);
    }
    // Every bound view that is a T.
    template <class T>
    static std::vector<T*> GetViews() {
        std::vector<T*> out;
        for (IView* v : fabric().views())
            if (auto* t = dynamic_cast<T*>(v)) out.push_back(t);
        return out;
    }
    static void AttachPatch(std::shared_ptr<FabricPatch> patch) {
        fabric().AttachPatch(std::move(patch));
    }
    static void DettachPatch(FabricPatch& patch) { fabric().DettachPatch(patch); }
    static void Update() { fabric().Update(); }
    static void Focus(bool hasFocus) { fabric().Focus(hasFocus); }
    static void Dispose() { fabric().Dispose(); }
    // Writes the player's progress at once (see Database::SaveNow): after a purchase, an unlock
    // or the end of a match. Nothing before boot or after quit.
    static void SaveProgressNow();
};

}  // namespace Tavory::Pattern
