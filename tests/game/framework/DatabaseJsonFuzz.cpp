// libFuzzer target for the database description and list files (configure with clang and
// -DFUZZ=ON): any input read as a description, as a JSON list of every record type, as a
// binary data list, and as a single-file registry of either kind. No crash, no leak, no
// unbounded allocation; a JSON list or registry that reads writes back to the same lists.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "game/framework/DataListCodec.h"
#include "game/framework/DataTypes.h"
#include "game/framework/DatabaseInfo.h"

using namespace Tavory::Data;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Log::SetSink([](const engine::LogEntry&) {});
        return true;
    }();
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto info = DatabaseInfo::Parse(text, "fuzz")) {
        if (!DatabaseInfo::Parse(info->ToJson(), "fuzz again")) std::abort();
    }
    for (const RecordType* type : DataTypes::All()) {
        auto list = DataListCodec::FromJson(text, *type, "fuzz");
        if (!list) continue;
        auto again = DataListCodec::FromJson(DataListCodec::ToJson(*list), *type, "fuzz again");
        if (!again || again->count() != list->count()) std::abort();
    }
    for (const char* base : {DataTypes::kIConfig, DataTypes::kIProgress}) {
        if (auto lists = DataListCodec::AtlasFromJson(text, base, "fuzz")) {
            std::vector<const DataList*> held;
            for (const auto& list : *lists) held.push_back(list.get());
            auto again =
                DataListCodec::AtlasFromJson(DataListCodec::AtlasToJson(held), base, "again");
            if (!again || again->size() != lists->size()) std::abort();
        }
        (void)DataListCodec::AtlasFromBinary(std::span<const uint8_t>(data, size), base, "fuzz");
    }
    if (auto list = DataListCodec::FromBinary(std::span<const uint8_t>(data, size), "fuzz")) {
        auto bytes = DataListCodec::ToBinary(*list);
        if (!bytes || !DataListCodec::FromBinary(*bytes, "fuzz again")) std::abort();
    }
    return 0;
}
