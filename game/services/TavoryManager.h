#pragma once
// The game's facade over the SDK for ads and privacy. Every rewarded video that grants an
// in-match or menu boost goes through RewardedVideo, and RewardedCallback turns the SDK's
// report into the boost. Everything but Initialisation is class-wide and reaches the SDK of the
// running scene; without one it logs and does nothing.
#include "engine/core/Component.h"
#include "game/services/RewardedType.h"

namespace game {

class TavoryManager : public engine::Behaviour {
public:
    // Purpose of the most recent request handed to the SDK; read by RewardedCallback.
    static RewardedType actualRewarded;

    // Called once by GameManager during its set-up: cross-promotion on or off per remote setting.
    void Initialisation();

    static void ShowBanner();
    static void HideBanner();
    static void ShowGDPRBanner();
    static void ShowInterstitial();
    // The game never waits for an interstitial.
    static void InterstitialCallback(bool completed);
    // Asks for a video for `type`; dropped silently when none is available.
    static void RewardedVideo(RewardedType type);
    // Completion of every video requested through RewardedVideo (main thread, once per request).
    static void RewardedCallback(bool result);
    static void ShowCrossPromo();
    static void HideCrossPromo();
    static void ShowGDPRSettings();
    // Shows the menu's privacy button exactly when the SDK says privacy rules apply.
    static void NeedToShowPolicyButton();

    // The message of an unfinished video, the same in every build and language.
    static constexpr const char* kVideoNotCompleted = "视频未完成,无奖励";
    // Seconds before the player's cannon is re-armed after a video.
    static constexpr float kRearmSeconds = 0.25f;

    static void ResetStatics();
};

}  // namespace game
