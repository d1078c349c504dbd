#pragma once
// The game scene's interface: the coin counter and the screen roots of the menu manager with
// their controls, on a 1080x1920 portrait canvas.
#include "engine/core/Prefab.h"

namespace engine {
class Scene;
}

namespace game {

class MenuManager;

// Builds the canvas and fills the menu manager's references.
// `debugLevelSlider` adds the testers' level chooser to the main menu.
void BuildMenus(engine::Scene& scene, MenuManager& menus, bool debugLevelSlider = false);
// One row of the flag list: a button, a framed flag image (child 0, its child 0) and the flag's
// name (child 1).
engine::Prefab MakeFlagRowPrefab();

}  // namespace game
