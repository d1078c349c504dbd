/*
 * Turns each JSON asset of the haptic folder into one record, keeping the order the resource store
 * returns; that order decides which record a lookup by level meets first.
 */
#include "game/presentation/HapticDeviceParameterData.h"

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/serial/JsonFields.h"
#include "engine/storage/Resources.h"

namespace game {

std::vector<HapticDeviceParameterData> HapticDeviceParameterData::LoadAll(
    const engine::Resources& resources) {
    std::vector<HapticDeviceParameterData> out;
    for (const auto& [name, json] : resources.LoadAllJson(kFolder)) {
        const std::string asset = std::string(kFolder) + "/" + name;
        engine::JsonReader r(json, asset);
        HapticDeviceParameterData data;
        r.Field("qualityLevel", data.qualityLevel);
        r.Field("hapticStepTime", data.hapticStepTime);
        // The negated comparison also refuses NaN, for which >= is false; isfinite then stops
        // infinity. Zero passes and means no pacing.
        if (!(data.hapticStepTime >= 0) || !std::isfinite(data.hapticStepTime)) {
            engine::Log::Warning(asset + ": hapticStepTime " + std::to_string(data.hapticStepTime) +
                                 " is not a duration; asset skipped");
            continue;
        }
        out.push_back(data);
    }
    return out;
}

}  // namespace game
