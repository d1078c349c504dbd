#pragma once
// Coins won at the end of a match fly from the middle of the screen into the coin counter, so a
// gain is seen arriving rather than the balance just jumping. Lives on a full-screen layer under
// the counter; watches the counter's shown balance while the win or lose menu is up.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Tavory::Meta::Collectibles {
class CollectibleCounter;
}

namespace game {

class CoinFlight : public engine::Behaviour {
public:
    engine::Ref<Tavory::Meta::Collectibles::CollectibleCounter> counter;
    float seconds = 0.65f;  // one coin's flight
    float stagger = 0.06f;  // between two coins
    int maxCoins = 10;

    int coinsLaunched() const { return m_launched; }

    void LateUpdate() override;

private:
    void Launch(int coins);
    double m_seen = -1;
    double m_pending = 0;  // coins gained since the match ended, not flown yet
    int m_launched = 0;
};

}  // namespace game
