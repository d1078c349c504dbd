#include "game/match/LoadingScreenManager.h"

#include <memory>

#include "engine/core/Scene.h"
#include "engine/tween/Tweens.h"

namespace game {

void LoadingScreenManager::Start() {
    StartSequence(LoadSequence());
    if (!loadingText) return;
    engine::Ref<engine::ui::Text> label = loadingText;
    scene()
        .GetSystem<engine::Tweens>()
        .DOFade([label] { return label ? label->color().a : 0.0f; },
                [label](float a) {
                    if (label) label->SetAlpha(a);
                },
                0.0f, kFadeSeconds)
        .SetTarget(*loadingText)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

engine::Sequence LoadingScreenManager::LoadSequence() {
    co_await engine::Wait(waitTime);
    // An unregistered index is logged by the scene and gives no operation.
    std::shared_ptr<engine::AsyncOperation> load = scene().LoadSceneAsync(sceneIndex);
    if (!load) co_return;
    // A named awaiter: GCC 12 destroys a temporary's captures twice when the frame is destroyed
    // mid-wait, which the scene switch does to this very sequence.
    engine::WaitUntil loaded([load] { return load->isDone(); });
    co_await loaded;
}

}  // namespace game
