/*
 * Adds a coin cap to the upgrade record. The cap follows a curve within each cycle of maxLevel
 * levels, and each finished cycle adds maxCapValue on top.
 */
#include "game/progression/IncrementalOfflineEarningsData.h"

#include <algorithm>
#include <cstdint>

namespace game {

IncrementalOfflineEarningsData::IncrementalOfflineEarningsData(
    std::shared_ptr<const IncrementalOfflineEarningsConfig> config)
    : IncrementalData(std::move(config)) {
    // The base constructor ran the base Refresh; the cap needs the full one.
    Refresh();
}

const IncrementalOfflineEarningsConfig& IncrementalOfflineEarningsData::OfflineConfig() const {
    // The cast holds because the constructor accepts only this config class.
    return static_cast<const IncrementalOfflineEarningsConfig&>(*m_Config);
}

void IncrementalOfflineEarningsData::Refresh() {
    IncrementalData::Refresh();
    const IncrementalOfflineEarningsConfig& c = OfflineConfig();
    const int maxLevel = std::max(1, c.maxLevel);
    const int64_t cycles = m_Level / maxLevel;
    const float at = static_cast<float>(m_Level % maxLevel);
    const float curve =
        std::clamp(c.capValueCurve.Evaluate(at) / static_cast<float>(maxLevel), 0.0f, 1.0f);
    // With maxLevel 10, level 23 gives 2 cycles and position 3. If the curve reads 3 there, it
    // scales to 0.3; a start of 100 and a maximum of 500 then give 100 + 120 + 1000 = 1220.
    const auto finished = static_cast<float>(cycles * static_cast<int64_t>(c.maxCapValue));
    m_CapValue = static_cast<float>(c.startCapValue) +
                 static_cast<float>(c.maxCapValue - c.startCapValue) * curve + finished;
}

}  // namespace game
