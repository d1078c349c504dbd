#pragma once
// The gift bar's step count: every win with skins left to give advances it by one of five
// steps; the fifth announces a gift and starts over at 0. The count is stored under
// "SkinProgressionIndex" on every change.
#include "engine/core/Event.h"
#include "game/common/GameContext.h"

namespace engine {
class PlayerPrefs;
}

namespace game {

struct SkinProgressionData {
    int fromValue = 0;
    int toValue = 0;
    float fromValueNormalized = 0;
    float toValueNormalized = 0;
    bool completed = false;

    SkinProgressionData() = default;
    SkinProgressionData(int from, int to, int maxCount, bool isCompleted)
        : fromValue(from),
          toValue(to),
          fromValueNormalized(static_cast<float>(from) / static_cast<float>(maxCount)),
          toValueNormalized(static_cast<float>(to) / static_cast<float>(maxCount)),
          completed(isCompleted) {}
};

class SkinProgressionController {
public:
    static constexpr int c_STEP_COUNT = 5;
    static constexpr const char* c_SKIN_PROGRESSION_INDEX = "SkinProgressionIndex";

    // Class-wide members, one set per scene (GameContext).
    struct Statics {
        engine::Event<const SkinProgressionData&> EventOnSkinProgressionUpdate;
        engine::Event<> EventOnSkinProgressionFailed;
    };
    static Statics& statics() { return ClassWide<Statics>(); }
    static engine::Event<const SkinProgressionData&>& EventOnSkinProgressionUpdate() {
        return statics().EventOnSkinProgressionUpdate;
    }
    static engine::Event<>& EventOnSkinProgressionFailed() {
        return statics().EventOnSkinProgressionFailed;
    }

    // Reads the stored step (default 0; one outside 0..4 is repaired with a warning) and stores
    // it back. `prefs` must outlive the controller.
    explicit SkinProgressionController(engine::PlayerPrefs& prefs);

    // true: advance the bar; false (every skin owned): announce the failure, keep the step.
    void OnLevelComplete(bool _SkinAvailaible);
    void UpdateProgression();

    int CurrentStepIndex() const { return m_CurrentStepIndex; }
    void SetCurrentStepIndex(int value);

private:
    engine::PlayerPrefs& m_Prefs;
    int m_CurrentStepIndex = 0;
};

}  // namespace game
