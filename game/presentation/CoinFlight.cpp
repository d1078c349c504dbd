/*
 * Compares the counter's amount with the last one seen on each late frame, saves up gains made
 * away from the main menu, and turns them into flying coins once the win or lose menu shows.
 * m_seen and m_pending carry this from frame to frame. Showing the main menu empties the savings,
 * so a gain made there launches nothing.
 */
#include "game/presentation/CoinFlight.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/framework/CollectibleCounter.h"
#include "game/match/GameManager.h"
#include "game/match/MenuManager.h"

namespace game {

namespace {
bool Shown(const engine::Ref<engine::GameObject>& go) {
    return go && go->activeInHierarchy();
}
}  // namespace

void CoinFlight::LateUpdate() {
    if (!counter) return;
    const double now = counter->amountValue();
    const GameManager* gm = GameManager::instance().get();
    const MenuManager* menus = gm ? gm->menuScript.get() : nullptr;
    const bool endScreen = menus && (Shown(menus->winMenu) || Shown(menus->loseMenu));
    // Having no menus counts as being in the main menu, so nothing is saved up or launched then.
    const bool mainMenu = !menus || Shown(menus->mainMenu);
    // The pay comes a moment before the end screen opens: it is kept until then.
    if (m_seen >= 0 && now > m_seen && !mainMenu) m_pending += now - m_seen;
    // Updated on every path, so a gain is counted once. The first frame only records the balance,
    // because m_seen starts at -1; a fall in the amount is recorded too but takes nothing off
    // m_pending.
    m_seen = now;
    if (mainMenu) m_pending = 0;
    if (endScreen && m_pending > 0) {
        // One coin for every two units gained, rounded up and kept between 3 and maxCoins: a gain
        // of 1 gives 3 coins, 9 gives 5 and 100 gives 10. maxCoins must not be below 3, as
        // std::clamp needs ordered bounds.
        Launch(std::clamp(engine::Mathf::SaturateToInt(std::ceil(m_pending / 2)), 3, maxCoins));
        m_pending = 0;
    }
}

void CoinFlight::Launch(int coins) {
    auto* layer = GetComponent<engine::ui::RectTransform>();
    auto* target = counter->GetComponent<engine::ui::RectTransform>();
    if (!layer || !target) return;
    // The counter's centre in the layer's units (the layer fills the screen, pivot at its centre).
    const engine::Rect r = target->screenRect();
    engine::Vector2 to;
    if (!layer->ScreenToLocal(r.center(), to)) return;
    auto& tweens = scene().GetSystem<engine::Tweens>();
    auto& rng = random();
    for (int i = 0; i < coins; ++i) {
        auto& rt = engine::ui::RectTransform::Create(scene(), "FlyingCoin", layer);
        const engine::Vector2 from{rng.Range(-120.0f, 120.0f), rng.Range(-60.0f, 60.0f)};
        rt.Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, from, {72, 72});
        auto& image = rt.gameObject().AddComponent<engine::ui::Image>();
        image.SetSprite("icon/coin");
        image.SetRaycastTarget(false);
        engine::Ref<engine::ui::RectTransform> coin(&rt);
        // Coin i waits i x stagger before leaving: with ten coins the last starts at 0.54 s and
        // arrives at 1.19 s.
        tweens
            .To([coin] { return coin ? coin->anchoredPosition() : engine::Vector2{}; },
                [coin](engine::Vector2 p) {
                    if (coin) coin->SetAnchoredPosition(p);
                },
                to, seconds)
            .SetEase(engine::Ease::InQuad)
            .SetDelay(stagger * static_cast<float>(i))
            .SetUpdate(true)
            .SetLink(rt.gameObject())
            .OnComplete([this, coin] {
                if (coin) scene().Destroy(&coin->gameObject());
            });
    }
    m_launched += coins;
}

}  // namespace game
