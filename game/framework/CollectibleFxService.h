#pragma once
// Routes collected amounts to the counters that show them: every change of a collectible goes
// through here, plays the fly effects that take part in it, and, with none in flight, updates
// the target counter at once. Sources and targets register themselves.
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "game/framework/CollectibleViewModel.h"
#include "game/framework/Service.h"

namespace Tavory::Meta::Collectibles {

class CollectibleCounter;

// Something that takes part in some collectibles' changes (a counter, a claim button).
class ICollectibleParticipant {
public:
    virtual ~ICollectibleParticipant() = default;
    virtual bool TakesPartIn(const ICollectible& collectible) const = 0;
    // Where coins fly from or to, in world units.
    virtual engine::Vector2 FxPosition() const { return {}; }
};

// A fly effect: plays for a change and raises `completed` once per play, when that flight has
// landed.
class ICollectibleFx : public ICollectibleParticipant {
public:
    engine::Event<const CollectEvent&> completed;
    virtual void Play(const CollectEvent& change, ICollectibleParticipant* source,
                      ICollectibleParticipant* target) = 0;
};

class CollectibleFxService : public Pattern::ServiceOf<CollectibleViewModel> {
public:
    engine::Event<const CollectEvent&> collectFXCompleted;
    engine::Event<> allCollectFXCompleted;

    // Once each (no duplicates); the caller detaches before it dies.
    void AttachSource(ICollectibleParticipant* source);
    void DettachSource(ICollectibleParticipant* source);
    void AttachTarget(ICollectibleParticipant* target);
    void DettachTarget(ICollectibleParticipant* target);
    void AttachFx(ICollectibleFx* fx);
    void DettachFx(ICollectibleFx* fx);

    ICollectibleParticipant* GetSourceFor(const ICollectible& c) const;
    ICollectibleParticipant* GetTargetFor(const ICollectible& c) const;
    int FxCount() const { return m_fxCount; }

protected:
    void OnInitializationComplete() override;
    void DisposeManaged() override;
    void DisposeUnmanaged() override {}

private:
    void OnCollectibleDeltaChanged(const CollectEvent& change);
    void OnCollectFxComplete(const CollectEvent& change);

    std::vector<ICollectibleFx*> m_collectibleFXs;
    std::vector<ICollectibleParticipant*> m_fxSources;
    std::vector<ICollectibleParticipant*> m_fxTargets;
    int m_fxCount = 0;
    engine::Event<const CollectEvent&>::Token m_changedToken = 0;
    std::vector<std::pair<ICollectibleFx*, engine::Event<const CollectEvent&>::Token>> m_fxTokens;
};

}  // namespace Tavory::Meta::Collectibles
