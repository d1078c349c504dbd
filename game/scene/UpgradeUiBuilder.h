#pragma once
// The upgrade buttons of the main menu and the offline-earnings popup, on the 1080x1920 canvas.
// Both exist in every scene; their components switch themselves off when the remote switch
// `incremental` is.
namespace engine {
class GameObject;
class Scene;
namespace ui {
class RectTransform;
}
}  // namespace engine

namespace game {

// A row of one button per upgrade kind over the simple ball upgrade `replaced`, which the row
// hides while it is on.
void BuildUpgradeButtons(engine::Scene& scene, engine::ui::RectTransform& mainMenu,
                         engine::GameObject& replaced);
// The offline-earnings popup over the whole canvas (hidden until the manager reports earnings).
void BuildOfflineEarningsPopup(engine::Scene& scene, engine::ui::RectTransform& root);

}  // namespace game
