#pragma once
// The skin shop: the button that opens it on the main menu, its screen (a panel per skin
// category, the close button, the "not enough coins" note) and the world stage where the skins
// in use are previewed. Built before the coin counter, which stays on top.
namespace engine {
class Scene;
namespace ui {
class RectTransform;
}
}  // namespace engine

namespace game {

class MenuManager;

void BuildSkinShop(engine::Scene& scene, engine::ui::RectTransform* root, MenuManager& menus);
// The counter the purchase coins fly from, once it exists.
void ConnectSkinShopToCounter(engine::Scene& scene, engine::ui::RectTransform& counter);

}  // namespace game
