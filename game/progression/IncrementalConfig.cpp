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

// Ranges of the designer's numbers: wide enough for any balancing, narrow enough that no value
// stalls a match (balls by the thousand, a speed that tunnels through walls), overflows a price
// or makes an absence pay without end. A value outside is clamped with one warning.
constexpr int kMaxLevels = 100000;
constexpr int kMaxPrice = 1000000000;
constexpr float kMaxPriceFactor = 5;  // level^5 already passes any coin balance
constexpr int kMaxRvStep = kMaxLevels;
constexpr int kMaxOfflineSeconds = 7 * 24 * 3600;
constexpr int kMaxRvFactor = 100;
constexpr int kMaxCap = 1000000000;

struct ValueRange {
    float min, max;
};

// What the value is: extra balls, a speed factor, coins per second of absence.
ValueRange ValueRangeOf(EIncrementalType type) {
    switch (type) {
        case EIncrementalType::BALLSCOUNT:
            return {0, 1000};
        case EIncrementalType::BALLSSPEED:
            return {0.1f, 10};
        case EIncrementalType::OFFLINEEARNINGS:
            return {0, 1000};
    }
    return {0, 1000};
}

}  // namespace

void IncrementalConfig::Read(engine::JsonReader& r) {
    if (auto t = ReadType(r)) type = *t;
    const ValueRange values = ValueRangeOf(type);
    r.Field("maxLevel", maxLevel, 1, kMaxLevels);
    r.Field("startValue", startValue, values.min, values.max);
    r.Field("maxValue", maxValue, values.min, values.max);
    r.Field("valueCurve", valueCurve);
    r.Field("startPrice", startPrice, 0, kMaxPrice);
    r.Field("incrementalPriceFactor", incrementalPriceFactor, 0, kMaxPriceFactor);
    r.Field("rvStep", rvStep, 0, kMaxRvStep);
    r.Object("viewConfig", [this](engine::JsonReader& v) {
        v.Field("color", viewConfig.color);
        v.Field("shadowColor", viewConfig.shadowColor);
        v.Field("title", viewConfig.title);
        v.Field("icon", viewConfig.icon);
    });
}

void IncrementalOfflineEarningsConfig::Read(engine::JsonReader& r) {
    IncrementalConfig::Read(r);
    r.Field("minOfflineEarningsSeconds", minOfflineEarningsSeconds, 0, kMaxOfflineSeconds);
    r.Field("rvFactor", rvFactor, 1, kMaxRvFactor);
    r.Field("startCapValue", startCapValue, 0, kMaxCap);
    r.Field("maxCapValue", maxCapValue, 0, kMaxCap);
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
