// libFuzzer target for the localisation table: any input read as LocalizationData.json (with
// its UTF-8 repair) and every text looked up once.
#include <nlohmann/json.hpp>

#include "engine/serial/JsonFields.h"
#include "game/presentation/LocalizationData.h"
#include "support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::JsonParseOptions options;
    options.repairUtf8 = true;
    auto json = engine::ParseJson(ccfuzz::Text(data, size), "fuzz", options);
    if (!json) return 0;
    game::LocalizationData table = game::LocalizationData::FromJson(*json, "fuzz");
    for (const auto& entry : table.locEntries) (void)table.Get(entry.ID, engine::Language::French);
    (void)table.GetFont(engine::Language::Japanese);
    return 0;
}
