#pragma once
// The country list fills its rows (one per flag) the first time it shows: most games never
// open it, and a few hundred rows are a good part of building and tearing down a game.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class MenuManager;

class FlagList final : public engine::Behaviour {
public:
    engine::Ref<MenuManager> menus;

    // Set by the menus once the profile shows a flag to choose.
    void Want() { m_wanted = true; }
    bool filled() const { return m_filled; }

    void OnEnable() override;

private:
    bool m_wanted = false;
    bool m_filled = false;
};

}  // namespace game
