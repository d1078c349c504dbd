#pragma once
// The UI components on one object, found once and reused while the object's component list is
// unchanged, so the per-frame walk does no type lookups.
#include <cstddef>
#include <vector>

namespace engine {
class GameObject;
}

namespace engine::ui {
class CanvasGroup;
class Graphic;
class RectMask;
class ScrollRect;
class Selectable;
}  // namespace engine::ui

namespace engine::ui::detail {

struct ComponentCache {
    std::vector<Graphic*> graphics;
    std::vector<CanvasGroup*> groups;
    std::vector<Selectable*> selectables;
    std::vector<ScrollRect*> scrolls;
    std::vector<RectMask*> masks;

    // Rebuilds the lists when components were added or removed since the last call. Adding
    // always puts a component with a fresh instance id last, removing shortens the list.
    void Refresh(const GameObject& go);

private:
    size_t m_count = static_cast<size_t>(-1);
    int m_lastId = 0;
};

}  // namespace engine::ui::detail
