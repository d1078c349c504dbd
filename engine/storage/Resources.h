#pragma once
// The data the game ships (tuning values, database, localisation, quality and device
// parameters), read by resource name from the assets' Resources/ folder and never written.
//
// A name is a path under the resources folder with '/' separators, usually without extension:
// "Database/DatabaseInfo" is the file itself if it exists, else DatabaseInfo.json, .txt or
// .bytes (in the order that suits the loader). Names that would leave the folder ("..",
// absolute paths, backslashes, NUL) are refused with an error logged. A missing resource gives
// nullopt or an empty result with one warning.
//
// LoadJson and LoadAllJson hand out nlohmann::json values: include <nlohmann/json.hpp> to use
// them.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Resources {
public:
    // Reads straight from `root`, the folder that plays the part of assets/Resources.
    explicit Resources(std::filesystem::path root);

    // Finds the shipped assets folder and reads from its Resources/ subfolder. Looks, in order,
    // at `assetsDir` when not empty (and only there), the CC_ASSETS_DIR environment variable,
    // assets/ next to the executable or one folder up, and the source tree's assets. When none
    // has a Resources/ folder, logs an error and every load comes back empty.
    static Resources Locate(const std::string& assetsDir = {});

    // True when the resources folder exists.
    bool valid() const;
    const std::filesystem::path& root() const { return m_root; }

    std::optional<std::string> LoadText(std::string_view name) const;
    std::optional<std::vector<std::uint8_t>> LoadBytes(std::string_view name) const;
    // Parsed JSON; nullopt when missing or malformed (logged with the name and position).
    std::optional<nlohmann::json> LoadJson(std::string_view name) const;
    // Every .json file under `folder` and its subfolders, keyed by its name relative to
    // `folder` without extension ("Light", "Pads/Heavy"), so sorted by name. Malformed files
    // are logged and left out; a missing folder gives an empty map with a warning.
    std::map<std::string, nlohmann::json> LoadAllJson(std::string_view folder) const;

    // The file `name` resolves to for a loader that prefers `extensions` (each with its dot),
    // or nullopt (refused names are logged; missing ones are not).
    std::optional<std::filesystem::path> Resolve(std::string_view name,
                                                 const std::vector<std::string>& extensions) const;

private:
    std::optional<std::filesystem::path> Find(std::string_view name,
                                              const std::vector<std::string>& extensions) const;
    std::filesystem::path m_root;
};

}  // namespace engine
