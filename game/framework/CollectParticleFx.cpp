/*
 * Runs the coin flights from a balance change to its arrival in the counter. Start waits for the
 * framework and then attaches to the service; Play turns a change into a flight with a target and
 * delay per coin; Update ages the flights, pays out landed coins and reports finished changes.
 * Coin positions are not stored: particles() computes them from the elapsed time and the current
 * settings.
 */
#include "game/framework/CollectParticleFx.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/framework/Fabric.h"
#include "game/framework/FabricTailor.h"

namespace Tavory::Meta::Collectibles {

namespace {
constexpr float kDegToRad = 3.14159265f / 180.0f;
// Fast at first, then slowing: t = 0.5 already gives 0.75 of the way.
float EaseOutQuad(float t) {
    return 1.0f - (1.0f - t) * (1.0f - t);
}
}  // namespace

void CollectParticleFx::Start() {
    // The callback may run after this component is destroyed, so it holds a Ref and checks it; a
    // captured `this` could dangle.
    engine::Ref<CollectParticleFx> self(this);
    Pattern::FabricTailor::SubscribeOnInitFinishedEvent([self] {
        CollectParticleFx* fx = self.get();
        if (fx == nullptr) return;
        fx->m_service = Pattern::FabricFacade::Retailer().GetService<CollectibleFxService>();
        if (fx->m_service) fx->m_service->AttachFx(fx);
    });
}

void CollectParticleFx::OnDestroy() {
    // Only while the framework still holds the service (it is gone after quit).
    if (m_service &&
        Pattern::FabricFacade::Retailer().GetService<CollectibleFxService>() == m_service)
        m_service->DettachFx(this);
    m_service = nullptr;
}

bool CollectParticleFx::TakesPartIn(const ICollectible& c) const {
    // A negative label or id leaves that filter open; when both are set, the collectible must
    // match both.
    if (collectibleReference.labelId >= 0) {
        auto tags = c.Tags();
        if (std::find(tags.begin(), tags.end(), collectibleReference.labelId) == tags.end())
            return false;
    }
    return collectibleReference.collectibleId < 0 || c.Id() == collectibleReference.collectibleId;
}

void CollectParticleFx::Play(const CollectEvent& change, ICollectibleParticipant* source,
                             ICollectibleParticipant* target) {
    Flight flight;
    flight.change = change;
    // A target that is not a CollectibleCounter leaves this null: the coins still fly, but no
    // shown amount moves.
    flight.counter = dynamic_cast<CollectibleCounter*>(target);
    flight.to = target ? target->FxPosition() : engine::Vector2{};
    // Without a source the coins burst out of the target's own position and return to it.
    flight.from = source ? source->FxPosition() : flight.to;
    // At least one coin is needed to carry the delta; a flight with none would finish at once and
    // give the counter nothing.
    int count = std::max(1, settings.particleCount);
    engine::Random& rng = random();
    for (int i = 0; i < count; ++i) {
        float angle = rng.Range(0.0f, settings.range) * kDegToRad;
        float radius = rng.Range(settings.radiusMin, settings.radiusMax) * settings.radiusFactor;
        Coin coin;
        coin.spreadTo = flight.from + engine::Vector2{std::cos(angle), std::sin(angle)} * radius;
        // Coins leave the disc one after another over the first half of the gathering.
        coin.gatherDelay =
            settings.gatherDuration * 0.5f * static_cast<float>(i) / static_cast<float>(count);
        flight.coins.push_back(coin);
    }
    m_flights.push_back(std::move(flight));
}

engine::Vector2 CollectParticleFx::PositionOf(const Flight& f, const Coin& c,
                                              const CollectParticleFxSettings& s) {
    if (f.elapsed < s.spreadDuration) {
        float t = s.spreadDuration > 0 ? f.elapsed / s.spreadDuration : 1.0f;
        return engine::Vector2::Lerp(f.from, c.spreadTo, EaseOutQuad(t));
    }
    float gatherTime = s.gatherDuration * 0.5f;
    float t = gatherTime > 0 ? (f.elapsed - s.spreadDuration - c.gatherDelay) / gatherTime : 1.0f;
    // Before a coin's delay has passed t is negative, so the clamp holds it at its spread point;
    // after arrival it holds it at the target.
    return engine::Vector2::Lerp(c.spreadTo, f.to, std::clamp(t, 0.0f, 1.0f));
}

bool CollectParticleFx::Advance(Flight& f, float dt) {
    f.elapsed += dt;
    // Half the gathering is the staggered start, half the travel. With the default settings the
    // last of 10 coins waits 0.45 s, so it lands at 1 + 0.45 + 0.5 = 1.95 s.
    float gatherTime = settings.gatherDuration * 0.5f;
    for (Coin& coin : f.coins) {
        // One long frame can land several coins here; the landed flag keeps a coin from paying its
        // share twice.
        if (coin.landed || f.elapsed < settings.spreadDuration + coin.gatherDelay + gatherTime)
            continue;
        coin.landed = true;
        // Counted before the share is computed, so the test below recognises the last coin: a
        // delta of 10 over 3 coins pays 3.33 twice, then 10 minus what was shown.
        ++f.landed;
        // The last coin brings the exact remainder.
        double share = f.landed == f.coins.size()
                           ? f.change.delta - f.shown
                           : f.change.delta / static_cast<double>(f.coins.size());
        f.shown += share;
        if (f.counter) f.counter->RefreshAmount(share);
    }
    return f.landed == f.coins.size();
}

void CollectParticleFx::Update() {
    float dt = time().deltaTime();
    // Completion handlers may start new plays: finish on a copy of the state.
    std::vector<CollectEvent> done;
    for (auto it = m_flights.begin(); it != m_flights.end();) {
        if (Advance(*it, dt)) {
            // The change is copied out first, because erase destroys the flight.
            done.push_back(it->change);
            it = m_flights.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& change : done) completed.Invoke(change);
}

std::vector<engine::Vector2> CollectParticleFx::particles() const {
    std::vector<engine::Vector2> out;
    for (const auto& f : m_flights)
        for (const auto& c : f.coins)
            if (!c.landed) out.push_back(PositionOf(f, c, settings));
    return out;
}

}  // namespace Tavory::Meta::Collectibles
