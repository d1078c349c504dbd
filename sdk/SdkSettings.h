#pragma once
// How the local SDK behaves in a run: when rewarded videos are available, where the remote
// configuration comes from and when it arrives, where analytics go, and the build's answers to
// the platform questions (China build, privacy rules).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sdk {

// When a rewarded video can be shown.
struct AdsAvailability {
    enum class Mode { Always, Never, Delay };
    Mode mode = Mode::Always;
    // Delay: real seconds after start, and again after each shown video, before one is ready.
    float delaySeconds = 0;

    static AdsAvailability Always() { return {Mode::Always, 0}; }
    static AdsAvailability Never() { return {Mode::Never, 0}; }
    static AdsAvailability Delay(float seconds) { return {Mode::Delay, seconds}; }
    bool operator==(const AdsAvailability&) const = default;
};

struct SdkSettings {
    AdsAvailability ads;
    // Remote configuration JSON; empty: "remote-config.json" in dataFolder.
    std::filesystem::path remoteConfigFile;
    // Real seconds after Configure before the remote values arrive; nullopt: they never do.
    std::optional<float> remoteDelaySeconds = 0.2f;
    // Where "analytics.jsonl" is appended (and the default remote file lives); empty: nowhere.
    std::filesystem::path dataFolder;
    // No window: ads and screens are timed on the virtual clock without building overlays.
    bool headless = false;
    bool chinaBuild = false;
    // The answer to "do privacy rules apply here?" and whether the consent banner is needed.
    bool privacyApplies = false;
    // Real seconds a rewarded video runs before it may be rewarded; an interstitial stays up.
    float rewardedVideoSeconds = 5;
    float interstitialSeconds = 2;
};

// The value of "--ads": "always", "never" or "delay:SECONDS". Returns an error text (empty when
// the value was read into `out`; `out` is left untouched on error).
std::string ParseAdsAvailability(std::string_view text, AdsAvailability& out);
// The value of "--remote-delay": SECONDS (0 or more) or "never". Same error convention.
std::string ParseRemoteDelay(std::string_view text, std::optional<float>& out);

}  // namespace sdk
