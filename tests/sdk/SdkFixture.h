#pragma once
// A bare scene with the SDK, driven on the virtual clock.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "sdk/Sdk.h"

namespace sdktest {

inline constexpr float kFrame = 1.0f / 60.0f;

// The texts an overlay shows, in hierarchy order.
inline std::vector<std::string> OverlayTexts(const engine::GameObject& overlay) {
    std::vector<std::string> out;
    for (auto* t : overlay.GetComponentsInChildren<engine::ui::Text>()) out.push_back(t->text());
    return out;
}

struct SdkRun {
    explicit SdkRun(const sdk::SdkSettings& settings) : sdk(sdk::Sdk::Get(scene)) {
        sdk.Configure(settings);
    }

    double now() const { return scene.time().realtimeAsDouble(); }
    // Steps frames until `done` holds or `seconds` of real time passed; true when it held.
    bool StepUntil(const std::function<bool()>& done, double seconds) {
        const double end = now() + seconds;
        while (!done()) {
            if (now() >= end) return false;
            scene.Step(kFrame);
        }
        return true;
    }
    void StepFor(double seconds) {
        StepUntil([] { return false; }, seconds);
    }

    engine::Scene scene;
    sdk::Sdk& sdk;
};

inline sdk::SdkSettings Headless(sdk::AdsAvailability ads = sdk::AdsAvailability::Always()) {
    sdk::SdkSettings s;
    s.headless = true;
    s.ads = ads;
    return s;
}

}  // namespace sdktest
