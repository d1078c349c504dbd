#pragma once
// The coin fly effect: for each change it takes part in, coins spread from the source onto a
// disc, then gather into the target counter; each landing coin moves the counter's shown amount
// by its share, so the counter reaches the new balance when the last coin lands. A renderer
// draws particles(). Registers with the fly-effect service once the framework is up.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/framework/CollectibleCounter.h"
#include "game/framework/CollectibleFxService.h"

namespace Tavory::Meta::Collectibles {

// Defaults of the shipped effect asset; radii are multiplied by radiusFactor (world units).
struct CollectParticleFxSettings {
    float range = 360;  // degrees of the disc the coins spread over
    float radiusMin = 1;
    float radiusMax = 1.2f;
    float radiusFactor = 100;
    float spreadDuration = 1;  // seconds
    float gatherDuration = 1;  // seconds
    int particleCount = 10;
};

class CollectParticleFx : public engine::Behaviour, public ICollectibleFx {
public:
    CollectParticleFxSettings settings;
    // Which collectibles it flies for.
    LabeledCollectible collectibleReference;

    bool TakesPartIn(const ICollectible& collectible) const override;
    void Play(const CollectEvent& change, ICollectibleParticipant* source,
              ICollectibleParticipant* target) override;
    // Every coin in flight, of every play.
    std::vector<engine::Vector2> particles() const;
    size_t flightCount() const { return m_flights.size(); }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Coin {
        engine::Vector2 spreadTo;
        float gatherDelay = 0;
        bool landed = false;
    };
    struct Flight {
        CollectEvent change;
        engine::Vector2 from;
        engine::Vector2 to;
        CollectibleCounter* counter = nullptr;
        std::vector<Coin> coins;
        float elapsed = 0;
        double shown = 0;  // the part of the delta already given to the counter
        size_t landed = 0;
    };
    static engine::Vector2 PositionOf(const Flight& f, const Coin& c,
                                      const CollectParticleFxSettings& s);
    // True when the flight has landed completely.
    bool Advance(Flight& flight, float dt);

    std::vector<Flight> m_flights;
    CollectibleFxService* m_service = nullptr;
};

}  // namespace Tavory::Meta::Collectibles
