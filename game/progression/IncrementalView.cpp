/*
 * Passes the manager's upgrade announcements on to a row of buttons. The initialization event
 * hands entries to buttons by position, while updates find their button by kind, so the layout has
 * to arrive first. With the upgrades off, the view deactivates its object and subscribes to
 * nothing.
 */
#include "game/progression/IncrementalView.h"

#include "game/progression/IncrementalButton.h"
#include "game/progression/IncrementalManager.h"

namespace game {

void IncrementalView::Awake() {
    if (!IncrementalManager::Enabled()) {
        gameObject().SetActive(false);
        return;
    }
    // Done only after the switch check, so with the upgrades off the replaced block is left as it
    // was.
    if (m_ReplacedBlock) m_ReplacedBlock->SetActive(false);
    m_initHandler = engine::ScopedHandler<const std::vector<IncrementalViewValuesData>&>(
        IncrementalManager::EventOnIncrementalDataInitialization(),
        [this](const std::vector<IncrementalViewValuesData>& e) { OnInitialization(e); });
    m_updateHandler = engine::ScopedHandler<const std::vector<IncrementalUpgradeValuesData>&>(
        IncrementalManager::EventOnIncrementalDataUpdate(),
        [this](const std::vector<IncrementalUpgradeValuesData>& e) { OnUpdate(e); });
}

void IncrementalView::OnDestroy() {
    m_initHandler.Reset();
    m_updateHandler.Reset();
}

void IncrementalView::OnInitialization(const std::vector<IncrementalViewValuesData>& entries) {
    // One button per entry; extra buttons (a kind missing from the configs) are left out.
    for (size_t i = 0; i < m_IncrementalButtons.size(); ++i) {
        IncrementalButton* button = m_IncrementalButtons[i].get();
        if (!button) continue;
        // With three buttons and two entries, index 2 fails this test and the third button is
        // switched off.
        if (i < entries.size())
            button->Initialize(entries[i]);
        else
            button->gameObject().SetActive(false);
    }
}

void IncrementalView::OnUpdate(const std::vector<IncrementalUpgradeValuesData>& entries) {
    for (const auto& entry : entries) {
        for (const auto& ref : m_IncrementalButtons) {
            // Only the first button of the kind is refreshed; an entry without a matching button
            // is passed over.
            if (ref && ref->Type() == entry.type) {
                ref->RefreshUpgradeData(entry);
                break;
            }
        }
    }
}

}  // namespace game
