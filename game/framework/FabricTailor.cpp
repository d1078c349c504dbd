/*
 * Drives the framework's life from the scene's callbacks. Awake publishes the database and starts
 * it with a callback to Initialize, which attaches the patches, sets the shared flag and then runs
 * the queued callbacks. Quit or destroy ends in Shutdown, which resets that flag and queue.
 */
#include "game/framework/FabricTailor.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/storage/Storage.h"
#include "game/framework/Database.h"
#include "game/framework/Fabric.h"
#include "game/framework/FabricPatches.h"

namespace Tavory::Pattern {

FabricTailor::FabricTailor() = default;
FabricTailor::~FabricTailor() = default;

void FabricTailor::SubscribeOnInitFinishedEvent(std::function<void()> callback) {
    if (!callback) return;
    Statics& shared = statics();
    if (shared.s_isInit)
        callback();
    else
        shared.s_onInitFinishedCallbacks.push_back(std::move(callback));
}

void FabricTailor::Awake() {
    scene().DontDestroyOnLoad(gameObject());
    m_database = std::make_unique<Data::Database>(scene().GetSystem<engine::Storage>());
    FabricFacade::fabric().SetDatabase(m_database.get());
    m_database->Initialize([this] { Initialize(); });
}

void FabricTailor::Initialize() {
    PatchContext context{*m_database, scene()};
    for (auto& patch : FabricPatches::CreateAll(context)) FabricFacade::AttachPatch(patch);
    m_disposed = false;
    // Set before the callbacks run, so a subscription made inside one is called at once and not
    // queued.
    statics().s_isInit = true;
    auto callbacks = std::move(statics().s_onInitFinishedCallbacks);
    statics().s_onInitFinishedCallbacks.clear();
    for (auto& callback : callbacks) callback();
}

void FabricTailor::FixedUpdate() {
    FabricFacade::fabric().timers().Advance(time().fixedDeltaTime());
}

void FabricTailor::LateUpdate() {
    // Services run first, so what they change this frame is in place when the save is considered.
    FabricFacade::Update();
    if (m_database) m_database->SaveIfDue(time().realtimeAsDouble());
}

void FabricTailor::OnApplicationFocus(bool hasFocus) {
    FabricFacade::Focus(hasFocus);
}

void FabricTailor::OnApplicationPause(bool paused) {
    if (paused && m_database) m_database->Write(kPauseWriteOptions);
}

void FabricTailor::OnApplicationQuit() {
    Shutdown();
}

void FabricTailor::OnDestroy() {
    // After a quit the flag is already true, so the shutdown is not repeated.
    if (!m_disposed) Shutdown();
}

void FabricTailor::Shutdown() {
    // Disposed while the view models are still registered; its pointer stays published until
    // services and views are disposed too.
    if (m_database) m_database->Dispose(true);
    FabricFacade::Dispose();
    FabricFacade::fabric().SetDatabase(nullptr);
    m_disposed = true;
    // A new boot in the same scene initialises afresh.
    statics().s_isInit = false;
    statics().s_onInitFinishedCallbacks.clear();
}

}  // namespace Tavory::Pattern
