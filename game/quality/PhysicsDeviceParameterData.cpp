/*
 * Turns the JSON files of one folder into stepping parameters and keeps those whose numbers a
 * simulation can run on. LoadAll fills a default-built struct field by field, hands it to Refusal
 * and appends it when the returned reason is empty. A refused asset does not stop the load of the
 * others.
 */
#include "game/quality/PhysicsDeviceParameterData.h"

#include <cmath>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/serial/JsonFields.h"
#include "engine/storage/Resources.h"

namespace game {

namespace {

// The first field that cannot be used, as "name value (reason)"; empty when all can.
std::string Refusal(const PhysicsDeviceParameterData& d) {
    // Infinity is above 0, so the comparison alone would let it through.
    auto positive = [](float v) { return std::isfinite(v) && v > 0; };
    if (d.velocityIterations < 1)
        return fmt::format("velocityIterations {} is below 1", d.velocityIterations);
    if (d.positionIterations < 1)
        return fmt::format("positionIterations {} is below 1", d.positionIterations);
    // Zero is accepted here, unlike for the steps below. NaN is caught by isfinite, since NaN < 0
    // is false.
    if (!std::isfinite(d.timeToSleep) || d.timeToSleep < 0)
        return fmt::format("timeToSleep {} is not a duration", d.timeToSleep);
    if (!positive(d.fixedTimeStep))
        return fmt::format("fixedTimeStep {} is not above 0", d.fixedTimeStep);
    if (!positive(d.maximumParticleTimeStep))
        return fmt::format("maximumParticleTimeStep {} is not above 0", d.maximumParticleTimeStep);
    if (!positive(d.maximumAllowedTimeStep))
        return fmt::format("maximumAllowedTimeStep {} is not above 0", d.maximumAllowedTimeStep);
    return {};
}

}  // namespace

std::vector<PhysicsDeviceParameterData> PhysicsDeviceParameterData::LoadAll(
    const engine::Resources& resources) {
    std::vector<PhysicsDeviceParameterData> out;
    for (const auto& [name, json] : resources.LoadAllJson(kFolder)) {
        const std::string asset = std::string(kFolder) + "/" + name;
        engine::JsonReader r(json, asset);
        PhysicsDeviceParameterData d;
        r.Field("qualityLevel", d.qualityLevel);
        r.Field("velocityIterations", d.velocityIterations);
        r.Field("positionIterations", d.positionIterations);
        r.Field("timeToSleep", d.timeToSleep);
        r.Field("useMultithreading", d.useMultithreading);
        r.Field("fixedTimeStep", d.fixedTimeStep);
        r.Field("maximumParticleTimeStep", d.maximumParticleTimeStep);
        r.Field("maximumAllowedTimeStep", d.maximumAllowedTimeStep);
        // Only the first failure in Refusal's order is reported: with velocityIterations and
        // fixedTimeStep both 0, the warning names velocityIterations.
        if (const std::string why = Refusal(d); !why.empty()) {
            engine::Log::Warning(asset + ": " + why + "; asset skipped");
            continue;
        }
        out.push_back(d);
    }
    return out;
}

}  // namespace game
