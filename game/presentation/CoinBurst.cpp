/*
 * Spawns coin images under its own rect on each enabling, then runs two tweens per coin, one for
 * position and one for alpha. A coin is destroyed when its fade completes, and a separate delayed
 * call then hides the whole object.
 */
#include "game/presentation/CoinBurst.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace game {

void CoinBurst::OnEnable() {
    auto* parent = gameObject().GetComponent<engine::ui::RectTransform>();
    if (!parent) return;
    auto& tweens = scene().GetSystem<engine::Tweens>();
    auto& rng = random();
    for (int i = 0; i < coins; ++i) {
        auto& rt = engine::ui::RectTransform::Create(scene(), "Coin", parent);
        const float size = rng.Range(56.0f, 84.0f);
        rt.Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {size, size});
        auto& image = rt.gameObject().AddComponent<engine::ui::Image>();
        image.SetSprite("icon/coin");
        image.SetRaycastTarget(false);
        // Each coin gets its own slice of the circle, with a random shift of at most 0.8 of a
        // slice: of 14 coins, number 3 leaves between about 77 and 98 degrees, so the ring has no
        // large holes.
        const float angle = (static_cast<float>(i) + rng.Range(0.0f, 0.8f)) /
                            static_cast<float>(coins) * 6.2831853f;
        const float reach = radius * rng.Range(0.55f, 1.0f);
        // The whole ring is raised by a quarter of the radius, 65 units at 260, so the burst leans
        // upwards.
        const engine::Vector2 to{reach * std::cos(angle), reach * std::sin(angle) + radius * 0.25f};
        engine::Ref<engine::ui::RectTransform> coin(&rt);
        engine::Ref<engine::ui::Image> img(&image);
        tweens
            .To([coin] { return coin ? coin->anchoredPosition() : engine::Vector2{}; },
                [coin](engine::Vector2 p) {
                    if (coin) coin->SetAnchoredPosition(p);
                },
                to, seconds)
            .SetEase(engine::Ease::OutQuad)
            .SetTarget(rt.gameObject());
        // The coin stays opaque for the first half of the flight and fades over the second, so
        // both tweens end together: 0.45 + 0.45 = 0.9 s.
        tweens
            .DOFade([img] { return img ? img->color().a : 0.0f; },
                    [img](float a) {
                        if (img) img->SetAlpha(a);
                    },
                    0.0f, seconds * 0.5f)
            .SetDelay(seconds * 0.5f)
            .SetLink(rt.gameObject())
            .OnComplete([this, coin] {
                if (coin) scene().Destroy(&coin->gameObject());
            });
    }
    engine::Ref<engine::GameObject> self(&gameObject());
    // The extra 0.05 s lets the fades complete and remove their coins before the object is
    // switched off. Being off is also what lets the next showing run OnEnable again.
    tweens
        .DelayedCall(seconds + 0.05f,
                     [self] {
                         if (self) self->SetActive(false);
                     })
        .SetLink(gameObject());
}

}  // namespace game
