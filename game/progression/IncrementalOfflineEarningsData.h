#pragma once
// The offline-earnings kind: adds the most coins one absence can earn.
#include "game/progression/IncrementalData.h"
#include "game/progression/IncrementalOfflineEarningsConfig.h"

namespace game {

class IncrementalOfflineEarningsData final : public IncrementalData {
public:
    explicit IncrementalOfflineEarningsData(
        std::shared_ptr<const IncrementalOfflineEarningsConfig> config);

    float CapValue() const { return m_CapValue; }
    const IncrementalOfflineEarningsConfig& OfflineConfig() const;
    void Refresh() override;

private:
    float m_CapValue = 0;
};

}  // namespace game
