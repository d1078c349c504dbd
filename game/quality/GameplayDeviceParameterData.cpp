/*
 * Reads each JSON asset of the folder into a ball budget and checks the count before the entry
 * joins the list. The scene overload only finds the resources and calls the other one, so both
 * follow the same rules.
 */
#include "game/quality/GameplayDeviceParameterData.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/serial/JsonFields.h"
#include "engine/storage/Storage.h"

namespace game {

std::vector<GameplayDeviceParameterData> GameplayDeviceParameterData::LoadAll(
    const engine::Resources& resources) {
    std::vector<GameplayDeviceParameterData> out;
    for (const auto& [name, json] : resources.LoadAllJson(kFolder)) {
        const std::string asset = std::string(kFolder) + "/" + name;
        engine::JsonReader r(json, asset);
        GameplayDeviceParameterData data;
        r.Field("qualityLevel", data.qualityLevel);
        r.Field("maxBallCount", data.maxBallCount);
        // A negative count drops the whole asset, so its level has no entry unless another asset
        // supplies one. A count that is too high is only lowered.
        if (data.maxBallCount < 0) {
            engine::Log::Warning(asset + ": maxBallCount " + std::to_string(data.maxBallCount) +
                                 " is negative; asset skipped");
            continue;
        }
        // The pool is filled with this many balls at once: bound it.
        constexpr int kMaxBallCount = 5000;
        // 6000 becomes 5000 and the asset stays in the list; 5000 itself passes without a warning.
        if (data.maxBallCount > kMaxBallCount) {
            engine::Log::Warning(asset + ": maxBallCount " + std::to_string(data.maxBallCount) +
                                 " is out of range [0, 5000]; using 5000");
            data.maxBallCount = kMaxBallCount;
        }
        out.push_back(data);
    }
    return out;
}

std::vector<GameplayDeviceParameterData> GameplayDeviceParameterData::LoadAll(
    engine::Scene& scene) {
    return LoadAll(scene.GetSystem<engine::Storage>().resources());
}

}  // namespace game
