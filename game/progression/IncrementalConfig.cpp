#include "game/progression/IncrementalConfig.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/serial/JsonFields.h"
#include "engine/storage/Resources.h"
#include "game/progression/IncrementalOfflineEarningsConfig.h"

namespace game {

namespace {

// "BALLSSPEED" or 1.
std::optional<EIncrementalType> ReadType(engine::JsonReader& r) {
    if (!r.Has("type")) return std::nullopt;
    const nlohmann::json& t = r.json()["type"];
    if (t.is_string()) {
        if (auto type = IncrementalTypeFromName(t.get<std::string>())) return type;
    } else if (t.is_number_integer()) {
        const auto v = t.get<int64_t>();
        if (v >= 0 && v <= 2) return static_cast<EIncrementalType>(v);
    }
    engine::Log::Warning(r.asset() + ": \"type\" is not an upgrade kind; " + "BALLSCOUNT is used");
    return EIncrementalType::BALLSCOUNT;
}

}  // namespace

void IncrementalConfig::Read(engine::JsonReader& r) {
    if (auto t = ReadType(r)) type = *t;
    r.Field("maxLevel", maxLevel);
    r.Field("startValue", startValue);
    r.Field("maxValue", maxValue);
    r.Field("valueCurve", valueCurve);
    r.Field("startPrice", startPrice);
    r.Field("incrementalPriceFactor", incrementalPriceFactor);
    r.Field("rvStep", rvStep);
    r.Object("viewConfig", [this](engine::JsonReader& v) {
        v.Field("color", viewConfig.color);
        v.Field("shadowColor", viewConfig.shadowColor);
        v.Field("title", viewConfig.title);
        v.Field("icon", viewConfig.icon);
    });
    if (maxLevel < 1) {
        engine::Log::Warning(r.asset() + ": maxLevel " + std::to_string(maxLevel) +
                             " is below 1; 1 is used");
        maxLevel = 1;
    }
    if (rvStep < 0) {
        engine::Log::Warning(r.asset() + ": rvStep " + std::to_string(rvStep) +
                             " is negative; no level is offered for a video");
        rvStep = 0;
    }
}

void IncrementalOfflineEarningsConfig::Read(engine::JsonReader& r) {
    IncrementalConfig::Read(r);
    r.Field("minOfflineEarningsSeconds", minOfflineEarningsSeconds);
    r.Field("rvFactor", rvFactor);
    r.Field("startCapValue", startCapValue);
    r.Field("maxCapValue", maxCapValue);
    r.Field("capValueCurve", capValueCurve);
}

std::shared_ptr<IncrementalConfig> IncrementalConfig::Load(const engine::Resources& resources,
                                                           std::string_view name) {
    auto json = resources.LoadJson(name);
    if (!json || !json->is_object()) {
        engine::Log::Error("Upgrade config \"" + std::string(name) +
                           "\" is missing or not an object");
        return nullptr;
    }
    engine::JsonReader r(*json, std::string(name));
    const nlohmann::json type = json->value("type", nlohmann::json());
    std::shared_ptr<IncrementalConfig> config;
    if (type == "OFFLINEEARNINGS" || type == static_cast<int>(EIncrementalType::OFFLINEEARNINGS))
        config = std::make_shared<IncrementalOfflineEarningsConfig>();
    else
        config = std::make_shared<IncrementalConfig>();
    config->Read(r);
    return config;
}

}  // namespace game
