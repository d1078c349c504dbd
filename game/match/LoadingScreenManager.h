#pragma once
// The loading scene's one job: wait a moment (the time the SDK has to deliver the remote
// settings), then load the game scene in the background, with the "loading" label fading in
// and out meanwhile.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/ui/Text.h"

namespace game {

class LoadingScreenManager : public engine::Behaviour {
public:
    // Editor values, set by the scene assembly.
    int sceneIndex = 1;     // build index of the game scene
    float waitTime = 1.0f;  // seconds of game time before loading starts
    engine::Ref<engine::ui::Text> loadingText;
    // Seconds of one fade of the label (to transparent, or back).
    static constexpr float kFadeSeconds = 1.0f;

    void Start() override;

private:
    engine::Sequence LoadSequence();
};

}  // namespace game
