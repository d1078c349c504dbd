#pragma once
// The game's facade over the SDK for ads and privacy. Every rewarded video that grants an
// in-match or menu boost goes through RewardedVideo, and RewardedCallback turns the SDK's
// report into the boost. Everything but Initialisation is class-wide and reaches the SDK of the
// running scene; without one it logs and does nothing.
#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "game/common/GameContext.h"
#include "game/services/RewardedType.h"

namespace game {

class TavoryManager : public engine::Behaviour {
public:
    // Class-wide members, one set per scene (GameContext).
    struct Statics {
        RewardedType actualRewarded = RewardedType::AddBall;
        // The privacy answer's handler: made on the first request and reused.
        std::shared_ptr<std::function<void(bool)>> policyCallback;
    };
    static Statics& statics() { return ClassWide<Statics>(); }
    // Purpose of the most recent request handed to the SDK; read by RewardedCallback.
    static RewardedType& actualRewarded() { return statics().actualRewarded; }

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
};

}  // namespace game
