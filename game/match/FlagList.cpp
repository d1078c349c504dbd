/*
 * Asks the menus to fill the flag list once, when wanted.
 */
#include "game/match/FlagList.h"

#include "game/match/MenuManager.h"

namespace game {

void FlagList::OnEnable() {
    if (!m_wanted || m_filled || !menus) return;
    m_filled = true;
    menus->FlagInitialisation();
}

}  // namespace game
