/*
 * Answers every property from the two records at the moment of the call and caches nothing, so an
 * edit to either record shows on the next read. CollectDelta relies on this when it reads Amount
 * before and after storing to find the applied change.
 */
#pragma once
// A collectible over one config record and one progress record of the database: the amount
// lives in the progress record (saved by the database), everything else in the config.
#include "game/framework/DataRecord.h"
#include "game/framework/ICollectible.h"

namespace Tavory::Meta::Collectibles {

class Collectible : public ICollectible {
public:
    // Both records must be non-null: the accessors dereference them without a check.
    Collectible(Data::RecordPtr config, Data::RecordPtr progress);

    int Id() const override { return m_config->id(); }
    std::string Name() const override { return m_config->name(); }
    double Amount() const override { return m_progress->GetDouble("amount"); }
    double MaxAmount() const override { return m_config->GetDouble("maxAmount"); }
    // Reaching the maximum is enough, so a maximum of 0 is maxed out from the start.
    bool IsMaxedOut() const override { return Amount() >= MaxAmount(); }
    std::string Icon() const override { return m_config->GetString("icon"); }
    std::string Color() const override { return m_config->GetString("color"); }
    std::string Prefab() const override { return m_config->GetString("prefab"); }
    std::string VisualPrefab() const override { return m_config->GetString("visualPrefab"); }
    std::vector<int> Tags() const override { return m_config->GetIntList("labels"); }

    // True when the whole delta fits, both ends included: with 30 of 100, -30 and 70 pass, 71 does
    // not.
    bool CanCollect(double delta) const override;
    void CollectDelta(double delta, bool isSoftCollect) override;
    void ForceSet(double amount, bool notify) override;
    bool ShareTags(const std::vector<int>& labels) const override;
    void Reset() override;

    double ApplyBoundaries(double value) const;
    const Data::RecordPtr& config() const { return m_config; }
    // Writing "amount" through this record bypasses both the clamp and amountChanged.
    const Data::RecordPtr& progress() const { return m_progress; }

private:
    Data::RecordPtr m_config;
    Data::RecordPtr m_progress;
};

}  // namespace Tavory::Meta::Collectibles
