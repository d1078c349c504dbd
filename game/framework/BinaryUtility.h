#pragma once
// Paths and encoding of the binary preference files: one file per key in the persistent data
// folder, holding one boxed value in MS-NRBF as the .NET formatter writes it.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/serial/NrbfResult.h"

namespace Tavory::Data {

// The values a preference file may hold: Int32, Boolean, Single, Double, String.
using BinaryPrefValue = std::variant<int32_t, bool, float, double, std::string>;

class BinaryUtility {
public:
    static constexpr const char* kExtension = ".tavorysave";

    // True when the key names a plain file in the data folder: not empty, and without '/',
    // '\\', NUL or "..". Other keys must be refused, as they could reach outside the folder.
    static bool IsSafeKey(std::string_view key);
    // The key in a form fit for a log line (control characters escaped).
    static std::string Printable(std::string_view key);
    // `folder` / (key + ".tavorysave"), for a safe key.
    static std::filesystem::path GetFilePathFromKey(const std::filesystem::path& folder,
                                                    std::string_view key);
    // The key of a preference file: its name without ".tavorysave"; empty for other files.
    static std::string GetKeyFromPath(const std::filesystem::path& path);

    static engine::NrbfResult<std::vector<uint8_t>> Serialize(const BinaryPrefValue& value);
    // Fails for anything but one of the five value types.
    static engine::NrbfResult<BinaryPrefValue> Deserialize(std::span<const uint8_t> bytes);
    // "int", "bool", "float", "double" or "string".
    static const char* TypeName(const BinaryPrefValue& value);
};

}  // namespace Tavory::Data
