/*
 * Paces haptic requests with two class-wide values: a clock that Update advances and Haptic
 * restarts, and a minimum interval that OnQualityChanged picks from the loaded assets. A request
 * must first pass the clock, then the game manager's switch, before it reaches the motor backend.
 */
#include "game/presentation/HapticManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/HapticBackend.h"
#include "engine/storage/Storage.h"
#include "game/match/GameManager.h"
#include "game/quality/AutoQuality.h"

namespace game {

void HapticManager::Start() {
    // Loaded before the handler is set and the level applied, since OnQualityChanged searches this
    // list.
    s_HapticDeviceParameterData() =
        HapticDeviceParameterData::LoadAll(scene().GetSystem<engine::Storage>().resources());
    using Tavory::Analysis::Optimization::AutoQuality;
    m_qualityHandler = engine::ScopedHandler<int>(AutoQuality::qualityChanged(),
                                                  [](int level) { OnQualityChanged(level); });
    // The start-up change came before this scene existed: without this the motor would run
    // unpaced until the next change.
    OnQualityChanged(AutoQuality::QualityLevel());
}

void HapticManager::OnDestroy() {
    m_qualityHandler.Reset();
}

void HapticManager::Update() {
    // Unscaled time keeps the interval the same when the game is slowed or paused.
    m_CurrentHapticTimer() += time().unscaledDeltaTime();
}

void HapticManager::OnQualityChanged(int level) {
    for (const auto& data : s_HapticDeviceParameterData()) {
        if (data.qualityLevel == level) {
            m_HapticStepTimer() = data.hapticStepTime;
            return;
        }
    }
    engine::Log::Warning("No haptic parameters for quality level " + std::to_string(level) +
                         "; the haptic interval stays " + std::to_string(m_HapticStepTimer()) +
                         " s");
}

void HapticManager::Haptic(HapticForce force) {
    // With an interval of 0.1 s, a request at 0.06 s is dropped without touching the clock, so one
    // at 0.1 s passes.
    if (m_CurrentHapticTimer() < m_HapticStepTimer()) return;
    // Restarted even when nothing plays below, so a burst stays paced.
    m_CurrentHapticTimer() = 0;

    GameManager* gm = GameManager::instance().get();
    if (!gm || !gm->hapticActived) return;
    auto& backend = gm->scene().GetSystem<engine::HapticBackend>();
    switch (force) {
        case HapticForce::Heavy:
            backend.Pulse(engine::HapticStrength::Heavy);
            break;
        case HapticForce::Medium:
            backend.Pulse(engine::HapticStrength::Medium);
            break;
        case HapticForce::Light:
            // The controller counts this cooldown down every frame.
            if (gm->vibrationTimer <= 0) {
                // The light pulse alone has this second cooldown; medium and heavy neither check
                // nor set it.
                backend.Pulse(engine::HapticStrength::Light);
                gm->vibrationTimer = 0.1f;
            }
            break;
    }
}

}  // namespace game
