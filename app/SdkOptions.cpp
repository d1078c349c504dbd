/*
 * Turns option text into SdkSettings, either just to check it or to configure a scene's Sdk. Both
 * ways go through ReadSdkOptions, so they accept the same values.
 */
#include "SdkOptions.h"

#include <iostream>

#include "engine/core/Scene.h"
#include "sdk/Sdk.h"
#include "sdk/SdkSettings.h"

namespace app {

namespace {

bool ReadSdkOptions(const AppOptions& options, sdk::SdkSettings& settings) {
    settings.remoteConfigFile = options.remoteConfig;
    // An empty string means success. After a bad --ads value the delay is not parsed, so one error
    // is printed.
    std::string error = sdk::ParseAdsAvailability(options.ads, settings.ads);
    if (error.empty())
        error = sdk::ParseRemoteDelay(options.remoteDelay, settings.remoteDelaySeconds);
    if (error.empty()) return true;
    std::cerr << "cannon-clash: " << error << "\n"
              << "Run 'cannon-clash --help' for the list of options.\n";
    return false;
}

}  // namespace

bool CheckSdkOptions(const AppOptions& options) {
    sdk::SdkSettings settings;
    return ReadSdkOptions(options, settings);
}

bool ApplySdkOptions(engine::Scene& scene, const AppOptions& options, bool headless,
                     const std::filesystem::path& dataFolder) {
    sdk::SdkSettings settings;
    settings.headless = headless;
    settings.dataFolder = dataFolder;
    // Returns before Configure, so bad options never reach the Sdk.
    if (!ReadSdkOptions(options, settings)) return false;
    sdk::Sdk::Get(scene).Configure(settings);
    return true;
}

}  // namespace app
