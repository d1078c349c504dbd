#pragma once
// Designer values of the win menu: the wheel's swing, timings and sectors, and which skins the
// gift bar gives. Read from the shipped asset "WinMenu"; always valid once loaded.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/progression/SkinProgressionBar.h"

namespace engine {
class Resources;
}

namespace game {

struct SectorTuning {
    float angle = 0;  // threshold on the needle's |position|, 0..1
    int gain = 2;
};

struct WinMenuTuning {
    float maxAngle = 60;
    float tweenTimeGame = 1.2f;
    float tweenGainText = 0.8f;
    float tweenScaleMultiplierTime = 0.3f;
    float tweenScaleValue = 1.35f;
    std::vector<SectorTuning> angleLimits{{0.75f, 2}, {0.45f, 3}, {0.17f, 4}};  // widest first
    int giftLabel = 3;      // primary label of the skins the popup offers
    int giftCategory = 10;  // category a won skin is selected in
    int successLabel = 10;  // category whose maxed-out state hides the bar
    SkinProgressionBarData bar;

    // A missing or unreadable asset logs one line and gives the built-in values.
    static WinMenuTuning Load(const engine::Resources& resources);
    static WinMenuTuning FromJson(const nlohmann::json& json);
    // Reports and repairs what the wheel cannot run with: no sectors, thresholds outside [0, 1)
    // or not from the widest down, a sweep of 0.05 s or less, a swing outside (0, 90] degrees.
    void Validate();
};

}  // namespace game
