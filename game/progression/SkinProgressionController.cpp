/*
 * Advances a stored step on level wins and tells listeners how far the bar moves, or that no skin
 * is left. The constructor brings the stored step into range, which UpdateProgression relies on.
 */
#include "game/progression/SkinProgressionController.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/storage/PlayerPrefs.h"

namespace game {

SkinProgressionController::SkinProgressionController(engine::PlayerPrefs& prefs) : m_Prefs(prefs) {
    int stored = prefs.GetInt(c_SKIN_PROGRESSION_INDEX, 0);
    if (stored < 0 || stored >= c_STEP_COUNT) {
        engine::Log::Warning("Stored gift progression " + std::to_string(stored) +
                             " is outside 0.." + std::to_string(c_STEP_COUNT - 1) +
                             "; starting the bar over");
        stored = 0;
    }
    SetCurrentStepIndex(stored);
}

void SkinProgressionController::SetCurrentStepIndex(int value) {
    m_CurrentStepIndex = value;
    m_Prefs.SetInt(c_SKIN_PROGRESSION_INDEX, value);
}

void SkinProgressionController::OnLevelComplete(bool _SkinAvailaible) {
    if (_SkinAvailaible)
        UpdateProgression();
    else
        EventOnSkinProgressionFailed().Invoke();
}

void SkinProgressionController::UpdateProgression() {
    const int from = m_CurrentStepIndex;
    SetCurrentStepIndex(from + 1);
    const int to = m_CurrentStepIndex;
    EventOnSkinProgressionUpdate().Invoke(
        SkinProgressionData(from, to, c_STEP_COUNT, to == c_STEP_COUNT));
    // Reset only after the event, so listeners see the full bar: from step 4 they get 0.8 to 1.0,
    // completed. Should the run end before this, the stored 5 is turned back into 0 by the
    // constructor.
    if (to == c_STEP_COUNT) SetCurrentStepIndex(0);
}

}  // namespace game
