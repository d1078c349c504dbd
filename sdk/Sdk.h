#pragma once
// The publisher SDK, done locally: rewarded videos, interstitials, banner and cross-promotion as
// overlays; privacy banner, settings screen and applicability answer; an analytics log of JSON
// lines; remote configuration records read from a file and delivered after a delay.
//
// One per scene, reached with Sdk::Get(scene). Every callback it takes runs on the main thread
// from the frame loop (at the start of a frame's update, after input), never from inside the
// call that handed it over, and exactly once per request. Timings are in real seconds, so the
// game's time scale never stretches an ad.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Event.h"
#include "engine/core/SceneSystem.h"
#include "sdk/SdkSettings.h"
#include "sdk/detail/AnalyticsLog.h"
#include "sdk/detail/Overlays.h"
#include "sdk/detail/RemoteConfigFile.h"

namespace engine {
class Scene;
}

namespace sdk {

class Sdk final : public engine::SceneSystem {
public:
    using ResultCallback = std::function<void(bool)>;
    using Token = engine::Event<bool>::Token;

    explicit Sdk(engine::Scene& scene);
    ~Sdk() override;

    static Sdk& Get(engine::Scene& scene);

    // Applies the settings and (re)starts the SDK: reads the remote configuration file now and
    // schedules its delivery, restarts the video availability delay. Call before the first frame.
    void Configure(const SdkSettings& settings);
    const SdkSettings& settings() const { return m_settings; }

    // ---- rewarded videos ----
    // Whether a video can be shown now (none is while one plays). With `log`, a change of the
    // answer is logged.
    bool IsRewardedVideoAvailable(bool log);
    // Shows a video for `placement`; `callback` gets true only when it was watched to its end.
    // Without a video available it gets false. A request while a video plays joins that video.
    // Every request leaves a "RewardedVideo" analytics line with its placement and outcome
    // ("rewarded", "failed": closed early, "unavailable").
    void ShowRewardedVideo(ResultCallback callback, std::string placement);
    // Called with the availability each time it changes (true: a video has finished loading).
    Token SubscribeRewardedVideoLoaded(ResultCallback callback);
    void UnsubscribeRewardedVideoLoaded(Token token);
    bool rewardedVideoShowing() const { return m_video.has_value(); }
    // What the close button does: the playing video ends unrewarded.
    void CloseRewardedVideo();
    int rewardedVideoRequests() const { return m_videoRequests; }
    const std::string& lastRewardedPlacement() const { return m_lastPlacement; }

    // ---- interstitials ----
    // Shows a full-screen ad that closes itself after a while or on a tap; `callback` gets true
    // when it was shown, false when another full-screen ad was up. No pacing: every request shows.
    void ShowInterstitial(ResultCallback callback, bool ignoreConditions = false,
                          std::string type = {});
    bool interstitialShowing() const { return m_interstitial.has_value(); }
    void CloseInterstitial();
    int interstitialRequests() const { return m_interstitialRequests; }

    // ---- banner, cross-promotion ----
    void ShowBanner();
    void HideBanner();
    bool bannerShown() const { return m_bannerShown; }
    void ShowCrossPromo();
    void HideCrossPromo();
    bool crossPromoShown() const { return m_crossPromoShown; }

    // ---- privacy ----
    // Shows the consent banner when privacy rules apply and it was not accepted in this run.
    void ShowPrivacyBanner();
    bool privacyBannerShown() const { return m_privacyBannerShown; }
    void AcceptPrivacyBanner();
    void ShowPrivacySettings();
    void ClosePrivacySettings();
    bool privacySettingsShown() const { return m_privacySettingsShown; }
    // `callback` gets the settings' answer on the next frame.
    void RequestPrivacyApplicability(ResultCallback callback);
    bool IsChinaBuild() const { return m_settings.chinaBuild; }

    // ---- analytics (appended to "analytics.jsonl" in the data folder) ----
    void GameStarted(const std::string& level);
    void GameFinished(bool complete, int score, const std::string& level);
    void CustomEvent(const std::string& name);
    void RewardedVideoButtonShown(const std::string& placement);

    // ---- remote configuration ----
    // Raised once from the frame loop when the remote values are in (after the remote delay).
    engine::Event<> initFinished;
    bool initialized() const { return m_initialized; }
    // A record's JSON object, or null (no such record, or not delivered yet). The pointer is
    // valid until the next Configure.
    const nlohmann::json* GetRemoteItem(std::string_view name) const;

    int executionOrder() const override { return 10; }  // after input and the event system
    void OnBeginUpdate() override;

private:
    struct VideoPlay {
        std::vector<ResultCallback> callbacks;
        std::vector<std::string> placements;  // of each request, in callback order
        std::string placement;
        double endsAt = 0;
        bool closed = false;
        detail::OverlayUi ui;
    };
    struct InterstitialPlay {
        ResultCallback callback;
        double endsAt = 0;
        bool closed = false;
        detail::OverlayUi ui;
    };
    struct Pending {
        ResultCallback callback;
        bool result;
    };

    double Now() const;
    bool VideoReady() const;
    void Post(ResultCallback callback, bool result);
    void DeliverPosted();
    static void Run(const ResultCallback& callback, bool result);
    void ShowCountdown(VideoPlay& play, double now);
    void UpdateVideo(double now);
    void UpdateInterstitial(double now);
    void UpdateRemote(double now);
    void UpdateLoaded();
    void Track(nlohmann::json event);
    // One analytics line per video request, once its outcome is known.
    void TrackRewardedVideo(const std::string& placement, const char* outcome);
    void SetScreen(detail::OverlayUi& ui, bool shown,
                   const std::function<detail::OverlayUi()>& build);

    SdkSettings m_settings;
    detail::AnalyticsLog m_analytics;
    detail::RemoteConfigFile m_remote;
    std::optional<double> m_remoteAt;  // real time of delivery; none: never
    bool m_initialized = false;

    std::optional<VideoPlay> m_video;
    std::optional<InterstitialPlay> m_interstitial;
    double m_videoReadyAt = 0;
    int m_videoRequests = 0;
    int m_interstitialRequests = 0;
    std::string m_lastPlacement;
    std::optional<bool> m_loggedAvailability;
    bool m_reportedAvailability = false;  // nothing is loaded at start
    engine::Event<bool> m_videoLoaded;
    std::vector<Pending> m_posted;

    bool m_bannerShown = false;
    bool m_crossPromoShown = false;
    bool m_privacyBannerShown = false;
    bool m_privacyAccepted = false;
    bool m_privacySettingsShown = false;
    detail::OverlayUi m_bannerUi, m_crossPromoUi, m_privacyBannerUi, m_privacySettingsUi;
};

}  // namespace sdk
