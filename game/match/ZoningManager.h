#pragma once
// Changes the world as the level number grows: every m_changeZoneStep levels a new zone (ground
// of the field and its skies), every m_skyStep levels a new sky of the zone, every
// m_bleachStep levels a new stand of supporters. Lists wrap around. It acts only while the
// remote setting zoningSystem is on, and takes part in the controller's set-up and restart as
// one of its children.
#include <memory>
#include <vector>

#include "engine/core/Interfaces.h"
#include "engine/core/Ref.h"
#include "engine/core/SingletonMB.h"
#include "engine/render/ShapeRenderer.h"
#include "game/match/Bleacher.h"
#include "game/match/ZoningData.h"

namespace game {

class ZoningManager : public Tavory::Pattern::SingletonMB<ZoningManager>,
                      public engine::IInitialize,
                      public engine::IRestartForGame {
public:
    // Editor values; steps below 1 are read as 1 (logged).
    int m_changeZoneStep = 9;
    int m_skyStep = 1;
    std::vector<ZoningData> m_allZoningDatas;
    engine::Ref<engine::ShapeRenderer> m_skyRender;
    int m_bleachStep = 3;
    std::vector<BleacherTemplate> m_bleachers;
    // The stand now in the scene.
    engine::Ref<Bleacher> m_currentBleacher;

    void Initialize() override { RestartForGame(); }
    // Sky and stand for the current level; nothing while zoning is off.
    void RestartForGame() override;
    void LoadSky();
    // Replaces the stand in the scene (even when the level did not change).
    void LoadBleacher();

    // Ground of the current level's zone; null without zones.
    std::shared_ptr<engine::Material> GetGroundMaterial() const;
    // The stand template for a level number; null without stands.
    const BleacherTemplate* GetBleacherFromLevel(int level) const;
    // The zone of a level number; null without zones.
    const ZoningData* GetZoneFromLevel(int level) const;

private:
    static int CurrentLevel();

    engine::Ref<engine::GameObject> m_currentStand;
};

}  // namespace game
