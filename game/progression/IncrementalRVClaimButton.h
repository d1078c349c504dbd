#pragma once
// The video claim button of the offline-earnings popup: pressable with the video icon once a
// rewarded video is ready; until then it spins a loading icon.
#include <optional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/progression/IncrementalClaimButton.h"

namespace game {

class IncrementalRVClaimButton final : public IncrementalClaimButton {
public:
    engine::Ref<engine::ui::Image> m_Image;  // the icon; it spins while loading
    engine::Ref<engine::ui::Button> m_Button;
    std::string m_RVIcon = "icon/video";
    std::string m_LoadingIcon = "icon/loading";

    // Activates the button; without a ready video it spins and waits for one to load.
    void Show();
    void Refresh(bool _RVavailable);
    void OnRewardedVideoLoaded(bool available);
    bool spinning() const { return m_RotateTween.IsActive(); }

    void OnDestroy() override;

private:
    void StopWaiting();

    engine::TweenHandle m_RotateTween;
    std::optional<uint64_t> m_loadedToken;
};

}  // namespace game
