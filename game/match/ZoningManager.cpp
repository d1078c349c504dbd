/*
 * Chooses the sky, ground and stand from the current level by cycling through designer lists.
 * RestartForGame applies sky and stand, whereas the ground material is only handed out on request.
 * Missing data is logged or returned as null and does not stop the match.
 */
#include "game/match/ZoningManager.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/match/GameManager.h"
#include "game/match/RemoteConfigLoader.h"

namespace game {

namespace {
// Index of `level` in a cycled list of `count` entries, `step` levels per entry.
size_t CycleIndex(int level, int step, const char* stepName, size_t count) {
    // A step of zero would divide by zero below, so anything under 1 counts as 1.
    if (step < 1) {
        engine::Log::Warning(std::string("ZoningManager: ") + stepName + " is " +
                             std::to_string(step) + ", using 1");
        step = 1;
    }
    const long long n = static_cast<long long>(count);
    // The count must not be zero, which callers check first. With step 3, levels 1 and 2 give
    // entry 0 and levels 3 to 5 entry 1; a negative remainder is wrapped, so -1 of 3 becomes 2.
    const long long i = (static_cast<long long>(level) / step) % n;
    return static_cast<size_t>(i < 0 ? i + n : i);
}
}  // namespace

int ZoningManager::CurrentLevel() {
    return GameManager::instance() ? GameManager::instance()->level : 1;
}

void ZoningManager::RestartForGame() {
    if (!RemoteConfigLoader::RemoteSettings().zoningSystem) return;
    LoadSky();
    LoadBleacher();
}

// The result points into the list and is valid only until that list is changed.
const ZoningData* ZoningManager::GetZoneFromLevel(int level) const {
    if (m_allZoningDatas.empty()) return nullptr;
    return &m_allZoningDatas[CycleIndex(level, m_changeZoneStep, "m_changeZoneStep",
                                        m_allZoningDatas.size())];
}

const BleacherTemplate* ZoningManager::GetBleacherFromLevel(int level) const {
    if (m_bleachers.empty()) return nullptr;
    return &m_bleachers[CycleIndex(level, m_bleachStep, "m_bleachStep", m_bleachers.size())];
}

// Does not look at the zoningSystem flag, and returns null when there are no zones.
std::shared_ptr<engine::Material> ZoningManager::GetGroundMaterial() const {
    const ZoningData* zone = GetZoneFromLevel(CurrentLevel());
    return zone ? zone->GroundMaterial : nullptr;
}

void ZoningManager::LoadSky() {
    const int level = CurrentLevel();
    const ZoningData* zone = GetZoneFromLevel(level);
    if (!zone || zone->SkyMaterial.empty()) {
        engine::Log::Warning("ZoningManager: no sky for level " + std::to_string(level));
        return;
    }
    if (!m_skyRender) {
        engine::Log::Warning("ZoningManager: no sky renderer");
        return;
    }
    // Counts from the overall level, not from the start of the zone, so a new zone need not open
    // with its first sky.
    const size_t i = CycleIndex(level, m_skyStep, "m_skyStep", zone->SkyMaterial.size());
    m_skyRender->SetSharedMaterial(zone->SkyMaterial[i]);
}

void ZoningManager::LoadBleacher() {
    if (m_currentStand) {
        // Clear has to run while the stand's objects still exist.
        if (m_currentBleacher) m_currentBleacher->Clear();
        scene().Destroy(m_currentStand.get());
    }
    // Both references are dropped before the lookup, so a failed one leaves no link to the
    // destroyed stand.
    m_currentStand.reset();
    m_currentBleacher.reset();

    const int level = CurrentLevel();
    const BleacherTemplate* stand = GetBleacherFromLevel(level);
    if (!stand || !stand->prefab.valid()) {
        engine::Log::Warning("ZoningManager: no stand for level " + std::to_string(level));
        return;
    }
    engine::GameObject& go = scene().Instantiate(stand->prefab, &transform());
    // Stored before the Bleacher check, so that even a stand without one is destroyed by the next
    // load.
    m_currentStand = &go;
    Bleacher* bleacher = go.GetComponentInChildren<Bleacher>(true);
    if (!bleacher) {
        engine::Log::Warning("ZoningManager: stand '" + go.name() + "' has no Bleacher");
        return;
    }
    // The pose must be set before Initialize so that it is already there when the stand starts up.
    bleacher->m_menuCameraPos = stand->m_menuCameraPos;
    m_currentBleacher = bleacher;
    bleacher->Initialize();
}

}  // namespace game
