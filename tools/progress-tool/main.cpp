// progress-tool: the player's progress as the next start of the game on a data folder would
// read it, through the game's own store and database code (so damaged files are handled, and
// reported, exactly as the game would).
//
//   progress-tool DIR   prints "level=L ballLevel=B coins=C skins=ID,... worth=W problems=N"
//
// `skins` are the ids of owned collectibles other than the coins; `worth` is the coins plus what
// the owned skins and ball levels cost in coins (skins at their trade rates, balls at the price
// rule with the built-in price of 10), so a purchase leaves it as it was and only a lost change
// lowers it; `problems` counts the error lines logged while reading (each is also
// printed on stderr). Exit codes: 0 read, 2 usage.
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/Resources.h"
#include "game/framework/DataTypes.h"
#include "game/framework/Database.h"
#include "game/framework/RecordTypes.h"

namespace {

constexpr int kCoinConfigId = 1;
constexpr float kBallPrice = 10;  // the built-in remote price of a ball

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: progress-tool DIR\n", stderr);
        return 2;
    }
    int problems = 0;
    engine::Log::SetSink([&](const engine::LogEntry& entry) {
        if (entry.level != engine::LogLevel::Error) return;
        ++problems;
        std::fprintf(stderr, "progress-tool: %s\n", entry.message.c_str());
    });
    const std::string dir = argv[1];
    engine::Resources resources = engine::Resources::Locate();
    engine::PlayerPrefs prefs(dir);
    Tavory::Data::Database db(resources, prefs, dir);
    db.Initialize();
    double coins = 0;
    std::set<int> skins;
    using Tavory::Data::RecordTypes;
    if (auto* list =
            db.GetProgressInfo(RecordTypes::CollectibleProgress(RecordTypes::kCollectibleConfig))) {
        for (const auto& record : list->data()) {
            if (record->configId() == kCoinConfigId)
                coins = record->GetDouble("amount");
            else if (record->GetDouble("amount") >= 1)
                skins.insert(record->configId());
        }
    }
    // What each skin costs in coins, from the trade records whose source is the coin.
    double worth = coins;
    for (const auto& trade : db.GetData(Tavory::Data::DataTypes::kTradeInfo, false)
                                 .value_or(std::vector<Tavory::Data::RecordPtr>{})) {
        if (trade->GetInt("convertibleSourceId") != kCoinConfigId) continue;
        const auto refs = trade->GetIntList("convertibleRef");
        const auto rates = trade->GetDoubleList("conversionRate");
        for (size_t i = 0; i < refs.size() && i < rates.size(); ++i)
            if (skins.contains(refs[i])) worth += rates[i];
    }
    const int ballLevel = prefs.GetInt("BallLevel", 0);
    for (int k = 0; k < ballLevel && k < 100000; ++k)
        worth += static_cast<int>(std::pow(static_cast<float>(k + 1), 1.5f) * kBallPrice);
    std::string owned;
    for (int id : skins) owned += (owned.empty() ? "" : ",") + std::to_string(id);
    std::printf("level=%d ballLevel=%d coins=%.0f skins=%s worth=%.0f problems=%d\n",
                prefs.GetInt("Level", 1), ballLevel, coins, owned.empty() ? "-" : owned.c_str(),
                worth, problems);
    return 0;
}
