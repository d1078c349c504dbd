/*
 * Finds a spot beside the cannon in the parent's own units each late frame and eases the holder's
 * position and scale towards it. Start records the home position, and nothing moves before that.
 * m_docked is set once gameOn is seen and cleared only in OnDisable, so a card stays docked after
 * play stops until it is disabled.
 */
#include "game/presentation/CardDock.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/field/Player.h"
#include "game/match/GameManager.h"
#include "game/match/LevelManager.h"

namespace game {

namespace ui = engine::ui;

void CardDock::Start() {
    if (auto* rt = GetComponent<ui::RectTransform>()) {
        m_home = rt->anchoredPosition();
        m_homeKnown = true;
    }
}

// Where the holder goes: beside the cannon on screen, kept inside its parent (the screen).
bool CardDock::Target(engine::Vector2& anchored) const {
    auto* rt = GetComponent<ui::RectTransform>();
    auto* parent = rt ? rt->parentRect() : nullptr;
    engine::Camera* camera = engine::Camera::main(scene());
    const GameManager* gm = GameManager::instance().get();
    const LevelManager* levels = gm ? gm->levelManager.get() : nullptr;
    const Player* cannon =
        levels ? (opponent ? levels->iaScript.get() : levels->playerScript.get()) : nullptr;
    if (!parent || !camera || !cannon) return false;
    const engine::Vector3 at = cannon->transform().position();
    const engine::Vector3 near =
        camera->WorldToScreenPoint(at + engine::Vector3{side * worldGap, 0, 0});
    const float height = static_cast<float>(camera->pixelHeight());
    engine::Vector2 local;
    // The y is flipped because the two calls count it from opposite edges of the screen.
    if (!parent->ScreenToLocal({near.x, height - near.y}, local)) return false;
    // ScreenToLocal measures from the parent's pivot; anchoredPosition from the holder's anchor.
    const engine::Rect r = parent->rect();
    const engine::Vector2 anchorPoint{r.x + r.width * rt->anchorMin().x,
                                      r.y + r.height * rt->anchorMin().y};
    // Half the card's width once docked, 230 x 0.6 = 138 units. Adding it on the card's side puts
    // the near edge, not the centre, at the gap.
    const float half = cardHalfWidth * dockedScale;
    const float margin = 8;
    float x = local.x + std::copysign(half, side);
    // In a parent 1080 units wide with r.x = -540, x stays between -394 and 394. std::clamp needs
    // its low bound not above the high one, so the parent must be at least 292 units wide with the
    // default sizes.
    x = std::clamp(x, r.x + half + margin, r.x + r.width - half - margin);
    anchored = {x - anchorPoint.x, local.y - anchorPoint.y};
    return true;
}

void CardDock::LateUpdate() {
    // The cards only show where they are; a run that never draws leaves them home.
    if (const auto* render = scene().FindSystem<engine::RenderSystem>();
        render && render->simulationOnly())
        return;
    auto* rt = GetComponent<ui::RectTransform>();
    const GameManager* gm = GameManager::instance().get();
    if (!rt || !m_homeKnown) return;
    if (gm && gm->gameOn) m_docked = true;
    if (!m_docked) {
        // Home is worked out anew each frame, so a resized window moves a waiting card to the
        // other home.
        if (rt->anchoredPosition() != Home()) rt->SetAnchoredPosition(Home());
        return;
    }
    engine::Vector2 target;
    if (!Target(target)) return;
    // Easing that does not depend on the frame rate: at rate 9 and a frame of 1/60 s, k = 1 -
    // exp(-0.15), so about 14% of the remaining way is covered.
    const float k = 1.0f - std::exp(-glideRate * time().unscaledDeltaTime());
    const engine::Vector2 now = rt->anchoredPosition();
    rt->SetAnchoredPosition(now + (target - now) * k);
    const float scale = transform().localScale().x;
    const float s = scale + (dockedScale - scale) * k;
    transform().SetLocalScale({s, s, 1});
}

engine::Vector2 CardDock::Home() const {
    auto* rt = GetComponent<ui::RectTransform>();
    const ui::Canvas* canvas = rt ? rt->canvas() : nullptr;
    if (!hasWideHome || !canvas) return m_home;
    const engine::Vector2 size = canvas->size();
    // The height is tested before the division. A 1200 x 1000 canvas gives 1.2 and takes wideHome;
    // 1080 x 1920 gives 0.56 and keeps m_home.
    return size.y > 0 && size.x / size.y >= 0.9f ? wideHome : m_home;
}

void CardDock::OnDisable() {
    m_docked = false;
    if (!m_homeKnown) return;
    if (auto* rt = GetComponent<ui::RectTransform>()) rt->SetAnchoredPosition(Home());
    transform().SetLocalScale({1, 1, 1});
}

}  // namespace game
