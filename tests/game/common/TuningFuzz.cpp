// libFuzzer target for the shipped tuning values: any input read as the "Tuning" resource.
// Whatever arrives, the gate table keeps its five tiers and the coin spacing stays positive.
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/serial/JsonFields.h"
#include "game/common/Tuning.h"
#include "support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto json = engine::ParseJson(ccfuzz::Text(data, size), "fuzz");
    if (!json) return 0;
    game::Tuning t = game::Tuning::FromJson(*json);
    if (t.tiers.size() < 5 || !(t.coinSpaceX > 0) || !(t.coinSpaceY > 0)) std::abort();
    return 0;
}
