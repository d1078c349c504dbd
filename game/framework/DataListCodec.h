#pragma once
// A data list as a file: the engine's field-name JSON ({"data": [records]}, indented), or
// MS-NRBF (a progress list object whose "data" member is a List of records) through the codec
// and the game's record table only. Lists of the previous generation are converted when read.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/serial/NrbfResult.h"
#include "game/framework/DataList.h"

namespace Tavory::Data {

class DataListCodec {
public:
    // Why a binary read gave no list: Empty (a file of length 0), Dropped (an old-generation
    // list that cannot be converted or converts to no records), Damaged (anything else).
    enum class Outcome { Read, Empty, Dropped, Damaged };

    // The list of `type` a JSON text holds; records' fields mapped by name (missing ones keep
    // their defaults, wrong types are logged with `asset` and skipped). nullptr, logged, for
    // text that is not a JSON object or has no "data" array.
    static std::unique_ptr<DataList> FromJson(std::string_view text, const RecordType& type,
                                              std::string_view asset);
    static std::string ToJson(const DataList& list);

    // The list a binary file holds, whatever its record type, or nullptr: for an empty file;
    // for an old-generation list that cannot be converted or converts to no records; and, with
    // "A persistent binary type in your database isn't known to the serializer. ..." logged,
    // for anything the codec or the record table refuses.
    static std::unique_ptr<DataList> FromBinary(std::span<const uint8_t> bytes,
                                                std::string_view source,
                                                Outcome* outcome = nullptr);
    static engine::NrbfResult<std::vector<uint8_t>> ToBinary(const DataList& list);

    // A registry kept whole in one file (an atlas): as JSON {"lists": [{"fullName": type,
    // "data": [records]}...]}, in binary a Tavory.Data.DataAtlas whose "lists" member is an
    // object array of data lists. Reading gives every list whose type is known and accepted by
    // `baseFullname`, others logged and left out; nullopt (logged) for a file that is not an
    // atlas at all.
    using Lists = std::vector<std::unique_ptr<DataList>>;
    static std::optional<Lists> AtlasFromJson(std::string_view text, std::string_view baseFullname,
                                              std::string_view asset);
    static std::string AtlasToJson(const std::vector<const DataList*>& lists);
    static std::optional<Lists> AtlasFromBinary(std::span<const uint8_t> bytes,
                                                std::string_view baseFullname,
                                                std::string_view source);
    static engine::NrbfResult<std::vector<uint8_t>> AtlasToBinary(
        const std::vector<const DataList*>& lists);
};

}  // namespace Tavory::Data
