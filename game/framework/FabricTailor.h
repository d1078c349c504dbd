#pragma once
// The scene component that boots the framework: it owns the database, loads it on creation,
// then attaches every patch of FabricPatches and runs the queued init callbacks. It relays the
// frame (late update: services), the fixed step (fade timers), focus, pause (save) and quit
// (save, then dispose everything). Kept across scene loads; one per game scene.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "game/common/GameContext.h"

namespace Tavory::Data {
class Database;
}

namespace Tavory::Pattern {

class FabricTailor : public engine::Behaviour {
public:
    static constexpr int kPauseWriteOptions = 131;

    FabricTailor();
    ~FabricTailor() override;

    // At once when the framework is initialised, otherwise at initialisation, in order.
    static void SubscribeOnInitFinishedEvent(std::function<void()> callback);
    static bool isInit() { return statics().s_isInit; }

    // Class-wide members, one set per scene (GameContext).
    struct Statics {
        bool s_isInit = false;
        std::vector<std::function<void()>> s_onInitFinishedCallbacks;
    };
    static Statics& statics() { return game::ClassWide<Statics>(); }

    Data::Database* database() const { return m_database.get(); }
    bool disposed() const { return m_disposed; }

    void Awake() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    void Initialize();
    void Shutdown();

    std::unique_ptr<Data::Database> m_database;
    bool m_disposed = true;
};

}  // namespace Tavory::Pattern
