#pragma once
// The game scene's interface: the coin counter and the screen roots of the menu manager with
// their controls, on a 1080x1920 portrait canvas.
namespace engine {
class Scene;
}

namespace game {

class MenuManager;

// Builds the canvas and fills the menu manager's references.
void BuildMenus(engine::Scene& scene, MenuManager& menus);

}  // namespace game
