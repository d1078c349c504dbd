#pragma once
// The database description ("Database/DatabaseInfo", JSON): the id counter and, per registry,
// where its lists live, which parsing masks read and write them, and the lists it holds.
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace Tavory::Data {

// Bit flags; a mask matches when it has a format bit and a platform bit.
namespace ParsingMasks {
inline constexpr int Json = 1;
inline constexpr int Binary = 2;
inline constexpr int JsonNBin = 3;
inline constexpr int Runtime = 4;
inline constexpr int Editor = 8;
inline constexpr int RuntimeNEditor = 12;
inline constexpr int Any = 15;
inline constexpr int isAtlas = 16;
inline constexpr int isPersistent = 32;
inline constexpr int asTempVersion = 64;
inline constexpr int Force = 128;
}  // namespace ParsingMasks

struct DataListInfo {
    std::string parsingName;
    std::string fullName;
    std::string Name;
    bool isDirty = false;
    bool outDated = false;
};

struct ParsingInfo {
    std::string path;
    std::string fileName;
    std::vector<int> readingParams;
    std::vector<int> writingParams;
};

struct DataRegistryInfo {
    std::string baseFullname;
    bool targetEditorAssembly = false;
    bool autoRefreshDataTypes = false;
    ParsingInfo parsingInfo;
    // A deque, so that lists can keep pointers to their descriptions while more are added.
    std::deque<DataListInfo> dataLists;
};

struct DatabaseInfo {
    int IdCounter = 0;
    std::deque<DataRegistryInfo> registryInfo;

    // Field by field: missing members keep their defaults, wrong types are logged and skipped.
    // nullopt (logged) when the text is not a JSON object.
    static std::optional<DatabaseInfo> Parse(std::string_view text, std::string_view asset);
    // The same description as the engine's field-name JSON, indented.
    std::string ToJson() const;
};

}  // namespace Tavory::Data
