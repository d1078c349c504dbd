// libFuzzer target for the remote configuration: any input read as the SDK's file of records,
// each record taken as the loader takes it. Whatever arrives, the values stay in their ranges.
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/serial/JsonFields.h"
#include "game/common/RemoteConfig.h"
#include "support/FuzzSupport.h"

namespace {

template <class Record>
Record ReadItem(const nlohmann::json& root) {
    Record record;
    auto it = root.find(Record::kRecordName);
    if (it != root.end() && it->is_object()) {
        engine::JsonReader reader(*it, Record::kRecordName);
        record.Read(reader);
    }
    return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto json = engine::ParseJson(ccfuzz::Text(data, size), "fuzz");
    if (!json || !json->is_object()) return 0;
    ReadItem<game::RemoteConfigSettings>(*json);
    auto b = ReadItem<game::RemoteConfigBalancing>(*json);
    auto bonus = ReadItem<game::RemoteSettingBonusLevel>(*json);
    ReadItem<game::RemoteSettingFTUE>(*json);
    if (!(b.gameSpeed >= 0.1f && b.gameSpeed <= 5) || b.baseBall < 1 ||
        !(b.economicMultiplier <= 100) || b.multiplicatorx2WeightPlayer > 1000 ||
        bonus.bonusLevelShotNumber < 1)
        std::abort();
    for (int v : b.varietyIndicators)
        if (v < -1 || v > 4) std::abort();
    return 0;
}
