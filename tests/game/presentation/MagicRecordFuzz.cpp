// libFuzzer target for the UI tween record files: any input read as one record set.
#include <nlohmann/json.hpp>

#include "engine/serial/JsonFields.h"
#include "game/presentation/MagicRecordSet.h"
#include "support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto json = engine::ParseJson(ccfuzz::Text(data, size), "fuzz");
    if (json) (void)game::MagicRecordSet::Read(*json, "fuzz");
    return 0;
}
