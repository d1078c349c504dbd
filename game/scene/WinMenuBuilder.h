#pragma once
// The win menu of the game scene: score texts, the leaderboard, the multiplier wheel, the gift
// bar and the gift popup, wired to the menu manager. Designer values come from the shipped
// assets "WinMenu" and "LeaderboardData" (built-in values when they are missing).
namespace engine {
class Scene;
namespace ui {
class RectTransform;
}
}  // namespace engine

namespace game {

class MenuManager;

void BuildWinMenu(engine::Scene& scene, engine::ui::RectTransform* root, MenuManager& menus);

}  // namespace game
