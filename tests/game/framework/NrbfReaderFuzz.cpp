// libFuzzer target for the MS-NRBF reader with the game's record table (configure with clang
// and -DFUZZ=ON). Any input: no crash, no leak, no unbounded allocation; whatever reads as a
// graph writes back and reads again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <span>

#include "engine/serial/NrbfJson.h"
#include "engine/serial/NrbfReader.h"
#include "engine/serial/NrbfWriter.h"
#include "game/framework/BinaryUtility.h"
#include "game/framework/RecordTypes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> input(data, size);
    Tavory::Data::BinaryUtility::Deserialize(input);
    auto graph = engine::NrbfReader::Read(input, Tavory::Data::RecordTypes::Table());
    if (!graph) return 0;
    if (!engine::NrbfJson::ToJson(*graph)) std::abort();
    auto bytes = engine::NrbfWriter::Write(*graph);
    if (!bytes || !engine::NrbfReader::Read(*bytes, Tavory::Data::RecordTypes::Table()))
        std::abort();
    return 0;
}
