#pragma once
// Conversions between collectibles (prices of skins in coins), from the database's TradeInfo
// records: one unit of the source converts to conversionRate[i] units of convertibleRef[i].
#include <functional>
#include <set>
#include <vector>

#include "game/framework/CollectibleViewModel.h"
#include "game/framework/Service.h"

namespace Tavory::Meta::Trade {

struct TradeInfo {
    int convertibleSourceId = 0;
    std::vector<int> convertibleRef;
    std::vector<double> conversionRate;
};

class TradeCenter : public Pattern::ServiceOf<Collectibles::CollectibleViewModel> {
public:
    // Maps a raw cost (for example through Category::TradeFunction).
    using PriceFunction = std::function<double(double)>;

    // The database must outlive the service.
    explicit TradeCenter(Data::Database& database) : m_database(database) {}

    const std::vector<TradeInfo>& info() const { return m_info; }
    const TradeInfo* GetTradeInfo(int id) const;
    // What `amount` of `to` costs in `from`; NaN when no path links them.
    double ConversionFor(int from, int to, double amount, const PriceFunction& func = {}) const;
    bool CanAfford(int from, int to, double amount, const PriceFunction& func = {}) const;
    // Takes the cost from `from` and gives `amount` of `to`; false (nothing changed) when the
    // cost is unknown or not affordable, or when `to` cannot take `amount` (already owned).
    bool Convert(int from, int to, double amount, const PriceFunction& func = {});

protected:
    void OnInitialize(Pattern::FabricRetailer& retailer) override;
    void OnInitializationComplete() override {}
    void DisposeUnmanaged() override { m_info.clear(); }

private:
    double DepthInFirst(const TradeInfo& record, double amount, int to, std::set<int>& seen) const;

    Data::Database& m_database;
    std::vector<TradeInfo> m_info;
};

}  // namespace Tavory::Meta::Trade
