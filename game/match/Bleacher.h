#pragma once
// The supporters' stand beside the field. Its supporters stand still until a match is won; a
// win makes them cheer and fires the confetti, a loss stills them again. The zoning manager
// creates one stand at a time and calls Initialize after creating it and Clear before
// destroying it, which hook and unhook PlaySupporters on the controller's level-complete call.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Interfaces.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"
#include "game/match/CameraData.h"
#include "game/match/SupporterAnimator.h"

namespace game {

class Bleacher : public engine::Behaviour, public engine::IInitialize, public engine::IClear {
public:
    // The menu camera pose that goes with this stand (copied from its template).
    CameraData m_menuCameraPos;
    // Gathered from the stand's tree when it is created.
    std::vector<engine::Ref<SupporterAnimator>> m_supportersAnimators;
    engine::Ref<engine::ParticleSystem> m_fxConfetis;

    void Awake() override;
    void OnDestroy() override;
    void Initialize() override;
    void Clear() override;

    // Supporters cheer exactly when `winLevel`; a win also plays the confetti.
    void PlaySupporters(bool winLevel);
    const CameraData& GetCameraData() const { return m_menuCameraPos; }

private:
    void Gather();

    bool m_gathered = false;
    bool m_hooked = false;
    std::function<void(bool)> m_previousOnComplete;
};

// A stand as the designer makes it: the template that builds it (its root carries a Bleacher)
// and the menu camera pose that goes with it, readable without building the stand.
struct BleacherTemplate {
    engine::Prefab prefab;
    CameraData m_menuCameraPos;
};

}  // namespace game
