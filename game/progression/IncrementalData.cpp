/*
 * Keeps the stored level of one upgrade and derives its price and value from the config. The
 * constructor loads the level and calls Refresh; SetLevel only stores, so Refresh must follow
 * before the price and value match the new level.
 */
#include "game/progression/IncrementalData.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/Log.h"
#include "game/common/StoredKeys.h"
#include "game/framework/BinaryPrefs.h"
#include "game/match/RemoteConfigLoader.h"

namespace game {

using Tavory::Data::BinaryPrefs;

namespace {

// Nearest integer, halves to even, kept inside the int range.
int RoundHalfEven(double v) {
    // NaN passes through clamp unchanged, and casting it or an out-of-range double to int is
    // undefined, so both are handled before the cast.
    if (std::isnan(v)) return 0;
    v = std::clamp(v, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX));
    return static_cast<int>(std::nearbyint(v));
}

}  // namespace

IncrementalData::IncrementalData(std::shared_ptr<const IncrementalConfig> config)
    : m_Config(std::move(config)) {
    const std::string key = LevelKey(m_Config->type);
    m_Level = BinaryPrefs::GetInt(key, 0);
    if (m_Level < 0) {
        engine::Log::Warning("Stored upgrade level " + std::to_string(m_Level) + " under " + key +
                             " is negative; 0 is used");
        m_Level = 0;
    }
    Refresh();
}

std::string IncrementalData::LevelKey(EIncrementalType type) {
    return std::string(ToString(type)) + StoredKeys::kIncrementalLevelSuffix;
}

void IncrementalData::SetLevel(int level) {
    m_Level = level;
    const std::string key = LevelKey(m_Config->type);
    BinaryPrefs::SetInt(key, level);
    BinaryPrefs::SetObject(key, int32_t{level});
}

void IncrementalData::Refresh() {
    const IncrementalConfig& c = *m_Config;
    const float multiplier = RemoteConfigLoader::RemoteBalancing().economicMultiplier;
    // The multiplier scales the whole sum before rounding: start price 100, exponent 2, level 10
    // and multiplier 1.5 give (100 + 100) * 1.5 = 300.
    const float p = (static_cast<float>(c.startPrice) +
                     std::pow(static_cast<float>(m_Level), c.incrementalPriceFactor)) *
                    multiplier;
    m_Price = RoundHalfEven(static_cast<double>(p));

    const float maxLevel = static_cast<float>(std::max(1, c.maxLevel));
    const float cycles = std::floor(static_cast<float>(m_Level) / maxLevel);
    const float t = static_cast<float>(m_Level % std::max(1, c.maxLevel)) / maxLevel;
    const float curve = std::clamp(c.valueCurve.Evaluate(t), 0.0f, 1.0f);
    // Each finished cycle adds maxValue and the curve restarts from startValue. With maxLevel 10,
    // values 1 to 3 and a linear curve, level 25 gives 2 * 3 + 1 + 2 * 0.5 = 8.
    m_Value = cycles * c.maxValue + c.startValue + (c.maxValue - c.startValue) * curve;
}

bool IncrementalData::IsRV(double _Amount, bool videoReady) const {
    // Zero is tested first because it means no video steps and would also divide by zero. With
    // rvStep 5, levels 5 and 10 are steps; level 0 also matches but is ruled out below, so the
    // first upgrade is never offered for a video.
    const bool step = m_Config->rvStep != 0 && m_Level % m_Config->rvStep == 0;
    const bool short_ = _Amount < static_cast<double>(m_Price);
    return (step || short_) && videoReady && m_Level > 0;
}

}  // namespace game
