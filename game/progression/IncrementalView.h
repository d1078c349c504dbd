#pragma once
// The main menu's row of upgrade buttons, fed by the upgrade manager's events. With the remote
// switch `incremental` off it deactivates itself; on, it hides the simple ball upgrade it
// stands in for.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/progression/IncrementalMessages.h"

namespace game {

class IncrementalButton;

class IncrementalView : public engine::Behaviour {
public:
    // One per configured kind, in the manager's order (editor list).
    std::vector<engine::Ref<IncrementalButton>> m_IncrementalButtons;
    // The simple ball upgrade, hidden while the upgrade buttons are in the game.
    engine::Ref<engine::GameObject> m_ReplacedBlock;

    void OnInitialization(const std::vector<IncrementalViewValuesData>& entries);
    void OnUpdate(const std::vector<IncrementalUpgradeValuesData>& entries);

    void Awake() override;
    void OnDestroy() override;

private:
    engine::ScopedHandler<const std::vector<IncrementalViewValuesData>&> m_initHandler;
    engine::ScopedHandler<const std::vector<IncrementalUpgradeValuesData>&> m_updateHandler;
};

}  // namespace game
