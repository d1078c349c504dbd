#pragma once
// The SDK's screens, built from the engine's UI on canvases above the game's, so the event
// system takes every tap on them and none reaches the game below. Each is a root object kept
// across scene loads and destroyed when the screen closes.
#include <functional>
#include <string>

#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace engine::ui {
class Text;
}

namespace sdk::detail {

// Canvas sorting orders, above anything the game builds.
constexpr int kCrossPromoOrder = 30000;
constexpr int kBannerOrder = 30100;
constexpr int kPrivacyBannerOrder = 30200;
constexpr int kPrivacySettingsOrder = 30300;
constexpr int kFullScreenAdOrder = 30400;

struct OverlayUi {
    engine::Ref<engine::GameObject> root;
    engine::Ref<engine::ui::Text> countdown;  // seconds left of a video or an interstitial
    bool shown() const { return static_cast<bool>(root); }
};

// Full screen: what is playing, the seconds left and a close button (`onClose`).
OverlayUi BuildVideoOverlay(engine::Scene& scene, const std::string& placement,
                            std::function<void()> onClose);
// Full screen; a tap anywhere calls `onTap`.
OverlayUi BuildInterstitial(engine::Scene& scene, std::function<void()> onTap);
// A strip along the bottom edge.
OverlayUi BuildBanner(engine::Scene& scene);
// A small tile in the top-left corner.
OverlayUi BuildCrossPromo(engine::Scene& scene);
// A consent strip above the banner with an accept button (`onAccept`).
OverlayUi BuildPrivacyBanner(engine::Scene& scene, std::function<void()> onAccept);
// Full screen with a close button (`onClose`).
OverlayUi BuildPrivacySettings(engine::Scene& scene, std::function<void()> onClose);
// Takes the screen away now (its taps stop at once) and frees it at the end of the frame.
void CloseOverlay(OverlayUi& overlay);

}  // namespace sdk::detail
