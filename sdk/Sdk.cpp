/*
 * Plays ads, shows privacy screens, logs analytics and delivers remote configuration, all driven
 * by the frame loop. A request changes state, puts up an overlay or queues an answer;
 * OnBeginUpdate later delivers the queued answers, ends ads that ran out or were closed, and
 * announces remote values and changes in video availability. The video and the interstitial each
 * live in an optional that is filled exactly while the ad is showing. Closing an ad just sets a
 * flag, and the next update tears it down and runs its callbacks.
 */
#include "sdk/Sdk.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"

namespace sdk {

Sdk::Sdk(engine::Scene& scene) : SceneSystem(scene) {
    Configure(SdkSettings{});
}

Sdk::~Sdk() = default;

Sdk& Sdk::Get(engine::Scene& scene) {
    return scene.GetSystem<Sdk>();
}

// Resets the remote delivery and the video delay, but leaves playing ads, queued answers, request
// counters and the banner and privacy state as they are.
void Sdk::Configure(const SdkSettings& settings) {
    m_settings = settings;
    const double now = Now();
    // Joining an empty folder with the file name would give a relative path into the working
    // directory, so an empty path is passed instead.
    m_analytics.SetPath(settings.dataFolder.empty() ? std::filesystem::path()
                                                    : settings.dataFolder / "analytics.jsonl");
    std::filesystem::path remote = settings.remoteConfigFile;
    engine::Links links = engine::Links::Follow;  // a file the user named
    // Without a named file the data folder's own one is used, and there links are refused. With
    // neither, the path stays empty.
    if (remote.empty() && !settings.dataFolder.empty()) {
        remote = settings.dataFolder / "remote-config.json";
        links = engine::Links::Refuse;
    }
    m_remote.Load(remote, links);
    m_initialized = false;
    m_remoteAt.reset();
    // Without a delay setting m_remoteAt stays empty and the values are never delivered. A
    // negative delay counts as zero; at 12.0 s a delay of 1.5 gives delivery at 13.5 s.
    if (settings.remoteDelaySeconds)
        m_remoteAt = now + std::max(0.0f, *settings.remoteDelaySeconds);
    m_videoReadyAt =
        settings.ads.mode == AdsAvailability::Mode::Delay ? now + settings.ads.delaySeconds : now;
}

double Sdk::Now() const {
    return scene().time().realtimeAsDouble();
}

// ---------------------------------------------------------------- frame

void Sdk::OnBeginUpdate() {
    const double now = Now();
    // Posted answers go first, so one posted during the steps below waits for the next update.
    // UpdateLoaded goes last, so it sees a video that ended or started in this same update.
    DeliverPosted();
    UpdateVideo(now);
    UpdateInterstitial(now);
    UpdateRemote(now);
    UpdateLoaded();
}

void Sdk::Post(ResultCallback callback, bool result) {
    if (callback) m_posted.push_back({std::move(callback), result});
}

void Sdk::DeliverPosted() {
    // Callbacks posted by these callbacks wait for the next frame.
    std::vector<Pending> due;
    // The swap leaves m_posted empty, so a callback that posts again cannot disturb the loop over
    // due.
    due.swap(m_posted);
    for (Pending& p : due) Run(p.callback, p.result);
}

void Sdk::Run(const ResultCallback& callback, bool result) {
    if (!callback) return;
    // An exception stops here, so one failing callback neither breaks the frame loop nor keeps the
    // callbacks after it from running.
    try {
        callback(result);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("SDK callback failed: ") + e.what());
    } catch (...) {
        engine::Log::Error("SDK callback failed");
    }
}

// ---------------------------------------------------------------- rewarded videos

bool Sdk::VideoReady() const {
    // An interstitial on screen does not unload the next video: the game asks right after
    // requesting one (the bonus-level offer on the way back to the menu).
    if (m_video) return false;
    switch (m_settings.ads.mode) {
        case AdsAvailability::Mode::Always:
            return true;
        case AdsAvailability::Mode::Never:
            return false;
        case AdsAvailability::Mode::Delay:
            return Now() >= m_videoReadyAt;
    }
    return false;
}

bool Sdk::IsRewardedVideoAvailable(bool log) {
    const bool ready = VideoReady();
    // The optional starts empty and so differs from both answers: the first logged query is always
    // reported.
    if (log && m_loggedAvailability != ready) {
        engine::Log::Info(ready ? "Rewarded video available" : "Rewarded video not available");
        m_loggedAvailability = ready;
    }
    return ready;
}

void Sdk::ShowRewardedVideo(ResultCallback callback, std::string placement) {
    ++m_videoRequests;
    m_lastPlacement = placement;
    // A joining request does not extend the video. If it ends at 15 s and a request joins at 14 s,
    // both callbacks get the same result at 15 s.
    if (m_video) {
        m_video->callbacks.push_back(std::move(callback));
        m_video->placements.push_back(std::move(placement));
        return;
    }
    if (!VideoReady()) {
        engine::Log::Warning("Rewarded video \"" + placement +
                             "\" requested but none is available");
        TrackRewardedVideo(placement, "unavailable");
        // Posted rather than called, so the caller never sees its callback run before this method
        // returns.
        Post(std::move(callback), false);
        return;
    }
    // From a value: clang refuses emplace() of a nested struct with member initialisers.
    VideoPlay& play = m_video.emplace(VideoPlay{});
    play.callbacks.push_back(std::move(callback));
    play.placements.push_back(placement);
    // Moved last, because the lines above still need the text.
    play.placement = std::move(placement);
    play.endsAt = Now() + std::max(0.0f, m_settings.rewardedVideoSeconds);
    // Headless runs skip only the overlay; the video still lasts its full time and reports as
    // usual.
    if (!m_settings.headless)
        play.ui =
            detail::BuildVideoOverlay(scene(), play.placement, [this] { CloseRewardedVideo(); });
    ShowCountdown(play, Now());
}

void Sdk::CloseRewardedVideo() {
    if (m_video) m_video->closed = true;
}

void Sdk::UpdateVideo(double now) {
    if (!m_video) return;
    const bool watched = now >= m_video->endsAt;
    if (!watched && !m_video->closed) {
        ShowCountdown(*m_video, now);
        return;
    }
    // Taken out of m_video before the callbacks run, so a callback that requests another video
    // starts a fresh one instead of joining the finished one.
    VideoPlay play = std::move(*m_video);
    m_video.reset();
    detail::CloseOverlay(play.ui);
    // The loading delay restarts before the callbacks, so one that asks for availability already
    // gets the new answer.
    if (m_settings.ads.mode == AdsAvailability::Mode::Delay)
        m_videoReadyAt = now + m_settings.ads.delaySeconds;
    // Closing wins over the clock: closed at 14.99 s with the end at 15 s, the video is unrewarded
    // even if this update runs at 15.01 s.
    const bool rewarded = watched && !play.closed;
    for (const std::string& placement : play.placements)
        TrackRewardedVideo(placement, rewarded ? "rewarded" : "failed");
    for (ResultCallback& callback : play.callbacks) Run(callback, rewarded);
}

void Sdk::ShowCountdown(VideoPlay& play, double now) {
    // Rounds up, so 4.8 s left shows 5. The tiny subtraction keeps a rounding error just above a
    // whole number, such as 5.0000001, from showing 6.
    if (auto* text = play.ui.countdown.get())
        text->SetText(std::to_string(static_cast<int>(std::ceil(play.endsAt - now - 1e-6))));
}

Sdk::Token Sdk::SubscribeRewardedVideoLoaded(ResultCallback callback) {
    return m_videoLoaded.Add(std::move(callback));
}

void Sdk::UnsubscribeRewardedVideoLoaded(Token token) {
    m_videoLoaded.Remove(token);
}

void Sdk::UpdateLoaded() {
    const bool ready = VideoReady();
    // Availability is compared once per update, so a change that reverses between two updates is
    // not reported. The stored value starts as false, so a video ready from the start is announced
    // in the first update.
    if (m_reportedAvailability == ready) return;
    m_reportedAvailability = ready;
    m_videoLoaded.Invoke(ready);
}

// ---------------------------------------------------------------- interstitials

void Sdk::ShowInterstitial(ResultCallback callback, bool /*ignoreConditions*/,
                           std::string /*type*/) {
    ++m_interstitialRequests;
    // Either kind of full-screen ad blocks a new interstitial, while a video may start over an
    // interstitial.
    if (m_video || m_interstitial) {
        Post(std::move(callback), false);
        return;
    }
    InterstitialPlay& play = m_interstitial.emplace(InterstitialPlay{});
    play.callback = std::move(callback);
    play.endsAt = Now() + std::max(0.0f, m_settings.interstitialSeconds);
    if (!m_settings.headless)
        play.ui = detail::BuildInterstitial(scene(), [this] { CloseInterstitial(); });
}

void Sdk::CloseInterstitial() {
    if (m_interstitial) m_interstitial->closed = true;
}

void Sdk::UpdateInterstitial(double now) {
    if (m_interstitial)
        if (auto* text = m_interstitial->ui.countdown.get())
            text->SetText(
                std::to_string(static_cast<int>(std::ceil(m_interstitial->endsAt - now - 1e-6))));
    // Running out and being closed end it alike, and the callback gets true in both cases, unlike
    // a video.
    if (!m_interstitial || (now < m_interstitial->endsAt && !m_interstitial->closed)) return;
    InterstitialPlay play = std::move(*m_interstitial);
    m_interstitial.reset();
    detail::CloseOverlay(play.ui);
    Run(play.callback, true);
}

// ---------------------------------------------------------------- banner, cross-promotion, privacy

void Sdk::SetScreen(detail::OverlayUi& ui, bool shown,
                    const std::function<detail::OverlayUi()>& build) {
    // The callers' shown flags change even in headless runs, where nothing is built. A screen
    // already up is not built twice, and hiding never calls build, so callers pass an empty one.
    if (!shown) {
        detail::CloseOverlay(ui);
    } else if (!m_settings.headless && !ui.shown()) {
        ui = build();
    }
}

void Sdk::ShowBanner() {
    m_bannerShown = true;
    SetScreen(m_bannerUi, true, [this] { return detail::BuildBanner(scene()); });
}

void Sdk::HideBanner() {
    m_bannerShown = false;
    SetScreen(m_bannerUi, false, {});
}

void Sdk::ShowCrossPromo() {
    m_crossPromoShown = true;
    SetScreen(m_crossPromoUi, true, [this] { return detail::BuildCrossPromo(scene()); });
}

void Sdk::HideCrossPromo() {
    m_crossPromoShown = false;
    SetScreen(m_crossPromoUi, false, {});
}

void Sdk::ShowPrivacyBanner() {
    if (!m_settings.privacyApplies || m_privacyAccepted) return;
    m_privacyBannerShown = true;
    SetScreen(m_privacyBannerUi, true, [this] {
        return detail::BuildPrivacyBanner(scene(), [this] { AcceptPrivacyBanner(); });
    });
}

void Sdk::AcceptPrivacyBanner() {
    m_privacyAccepted = true;
    m_privacyBannerShown = false;
    SetScreen(m_privacyBannerUi, false, {});
}

void Sdk::ShowPrivacySettings() {
    m_privacySettingsShown = true;
    SetScreen(m_privacySettingsUi, true, [this] {
        return detail::BuildPrivacySettings(scene(), [this] { ClosePrivacySettings(); });
    });
}

void Sdk::ClosePrivacySettings() {
    m_privacySettingsShown = false;
    SetScreen(m_privacySettingsUi, false, {});
}

void Sdk::RequestPrivacyApplicability(ResultCallback callback) {
    // The answer is read from the settings now, so a Configure before delivery does not change it.
    Post(std::move(callback), m_settings.privacyApplies);
}

// ---------------------------------------------------------------- analytics

void Sdk::Track(nlohmann::json event) {
    event["t"] = Now();
    m_analytics.Append(event);
}

void Sdk::TrackRewardedVideo(const std::string& placement, const char* outcome) {
    // A braced list of pairs that start with a string becomes a JSON object, not an array.
    Track({{"event", "RewardedVideo"}, {"placement", placement}, {"outcome", outcome}});
}

void Sdk::GameStarted(const std::string& level) {
    Track({{"event", "GameStarted"}, {"level", level}});
}

void Sdk::GameFinished(bool complete, int score, const std::string& level) {
    Track({{"event", "GameFinished"}, {"complete", complete}, {"score", score}, {"level", level}});
}

void Sdk::CustomEvent(const std::string& name) {
    Track({{"event", "CustomEvent"}, {"name", name}});
}

void Sdk::RewardedVideoButtonShown(const std::string& placement) {
    Track({{"event", "RewardedVideoButtonShown"}, {"placement", placement}});
}

// ---------------------------------------------------------------- remote configuration

void Sdk::UpdateRemote(double now) {
    if (m_initialized || !m_remoteAt || now < *m_remoteAt) return;
    // Set before the event is raised, because GetRemoteItem returns null until then and handlers
    // may want to read values at once. It also keeps the event from repeating until Configure
    // clears it.
    m_initialized = true;
    initFinished.Invoke();
}

const nlohmann::json* Sdk::GetRemoteItem(std::string_view name) const {
    return m_initialized ? m_remote.Item(name) : nullptr;
}

}  // namespace sdk
