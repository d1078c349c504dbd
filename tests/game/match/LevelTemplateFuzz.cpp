// libFuzzer target for the level template files: any input read as one level file.
#include <nlohmann/json.hpp>

#include "engine/serial/JsonFields.h"
#include "game/match/LevelTemplate.h"
#include "support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto json = engine::ParseJson(ccfuzz::Text(data, size), "fuzz");
    if (json) (void)game::LevelTemplate::FromJson(*json, "fuzz.json");
    return 0;
}
