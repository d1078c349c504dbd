/*
 * Prices one collectible in another by following TradeInfo records, and carries out the exchange.
 * OnInitialize copies the records into m_info, ConversionFor searches them as a graph through
 * DepthInFirst, and CanAfford and Convert build on its result. NaN stands for no price, so callers
 * test with std::isfinite.
 */
#include "game/framework/TradeCenter.h"

#include <cmath>
#include <limits>

#include "game/framework/DataTypes.h"
#include "game/framework/Database.h"

namespace Tavory::Meta::Trade {

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
}

void TradeCenter::OnInitialize(Pattern::FabricRetailer& retailer) {
    ServiceOf::OnInitialize(retailer);
    // Cleared before loading so that a second initialization does not double the records.
    m_info.clear();
    auto records = m_database.GetData(Data::DataTypes::kTradeInfo, false);
    if (!records) return;
    for (const auto& r : *records)
        m_info.push_back({r->GetInt("convertibleSourceId"), r->GetIntList("convertibleRef"),
                          r->GetDoubleList("conversionRate")});
}

// The first record with the id wins. The pointer goes into m_info, so it lasts only until the list
// is cleared or refilled.
const TradeInfo* TradeCenter::GetTradeInfo(int id) const {
    for (const auto& i : m_info)
        if (i.convertibleSourceId == id) return &i;
    return nullptr;
}

// Multiplies the rates along the path, trying a direct link before longer ones. With 1 to 2 at
// rate 3 and 2 to 5 at rate 4, amount 2 from record 1 to 5 becomes 6, then 24.
double TradeCenter::DepthInFirst(const TradeInfo& record, double amount, int to,
                                 std::set<int>& seen) const {
    size_t pairs = std::min(record.convertibleRef.size(), record.conversionRate.size());
    for (size_t i = 0; i < pairs; ++i)
        if (record.convertibleRef[i] == to) return amount * record.conversionRate[i];
    // Records may link in a cycle: each source is followed once.
    seen.insert(record.convertibleSourceId);
    for (size_t i = 0; i < pairs; ++i) {
        const TradeInfo* next = GetTradeInfo(record.convertibleRef[i]);
        if (next == nullptr || seen.contains(next->convertibleSourceId)) continue;
        double result = DepthInFirst(*next, amount * record.conversionRate[i], to, seen);
        if (std::isfinite(result)) return result;
    }
    return kNaN;
}

double TradeCenter::ConversionFor(int from, int to, double amount,
                                  const PriceFunction& func) const {
    std::set<int> seen;
    double result = kNaN;
    // The record of `to` is tried only when `from` has none, not when the search from `from`
    // fails.
    if (const TradeInfo* record = GetTradeInfo(from))
        result = DepthInFirst(*record, amount, to, seen);
    else if (const TradeInfo* reverse = GetTradeInfo(to))
        // Read backwards: how much of `to` one `from` is worth.
        result = DepthInFirst(*reverse, 1.0 / amount, from, seen);
    if (!std::isfinite(result)) return kNaN;
    return func ? func(result) : result;
}

bool TradeCenter::CanAfford(int from, int to, double amount, const PriceFunction& func) const {
    // `func` can turn a finite price into a non-finite one, so the result is tested again.
    double cost = ConversionFor(from, to, amount, func);
    return std::isfinite(cost) && viewModel != nullptr && viewModel->CanAfford(from, -cost);
}

bool TradeCenter::Convert(int from, int to, double amount, const PriceFunction& func) {
    double cost = ConversionFor(from, to, amount, func);
    if (!std::isfinite(cost) || viewModel == nullptr || !viewModel->CanAfford(from, -cost))
        return false;
    // Paying for what cannot be received (an owned skin) would only lose the coins.
    const Collectibles::ICollectible* target = viewModel->FindWithConfigId(to);
    if (target == nullptr || !target->CanCollect(amount)) return false;
    // Both sides are checked above before either amount changes. `func` alters the cost only; `to`
    // receives the plain amount.
    viewModel->Collect(from, -cost);
    viewModel->Collect(to, amount);
    return true;
}

}  // namespace Tavory::Meta::Trade
