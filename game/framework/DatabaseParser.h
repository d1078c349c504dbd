#pragma once
// Reads and writes a registry's lists where its description puts them: under the shipped
// resources or the persistent data folder, in "Temp/" (a save in progress, or one kept as a
// temp version) and "Release/" (the last complete save), as JSON or MS-NRBF.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/storage/Resources.h"
#include "game/framework/DataList.h"
#include "game/framework/DatabaseInfo.h"
#include "game/framework/SaveWriter.h"

namespace Tavory::Data {

class DatabaseParser {
public:
    static constexpr const char* kResource = "Assets/Resources/";
    static constexpr const char* kTemp = "Temp/";
    static constexpr const char* kRelease = "Release/";
    static constexpr const char* kBinaryExtension = ".bytes";
    static constexpr const char* kJsonExtension = ".json";
    // A list file larger than this is refused unread.
    static constexpr size_t kMaxListBytes = size_t{256} << 20;

    // Both must outlive the parser.
    DatabaseParser(const engine::Resources& resources,
                   const std::filesystem::path& persistentDataPath);

    // The first of `params` that, with the Runtime bit added to `options`, keeps a format bit
    // and a platform bit; nullopt when none does.
    static std::optional<int> ReadingMask(const std::vector<int>& params, int options);
    // True when a mask has a format bit (Json, Binary) and a platform bit (Runtime, Editor).
    static bool Matches(int mask);

    // The registry's lists (descriptions attached), or nullptr when no reading mask matches.
    std::unique_ptr<DataRegistry> ReadRegistry(DataRegistryInfo& info, int options) const;
    // Writes the registry's dirty lists (all of them with Force) for each matching writing mask.
    void WriteRegistry(DataRegistry& registry, int options) const;
    // The same lists encoded into `plan` for a SaveWriter (no file is touched); the lists count
    // as saved from now on.
    void EncodeRegistry(DataRegistry& registry, int options, SavePlan& plan) const;

private:
    std::unique_ptr<DataList> ReadList(DataListInfo& list, const std::string& path, int mask) const;
    // A shipped list.
    std::unique_ptr<DataList> ReadFile(const std::filesystem::path& file, bool binary,
                                       const DataListInfo& list) const;
    // A registry kept whole in one file (isAtlas), at path + fileName.
    void ReadAtlas(DataRegistryInfo& info, int mask, DataRegistry& registry) const;
    void EncodeAtlas(DataRegistry& registry, int mask, SavePlan& plan) const;
    // Moves a damaged saved file aside so no save writes over it, with a line saying so.
    static void SetAside(const std::filesystem::path& file, const char* what,
                         const std::string& why);
    // A regular file of the data folder reached through no link (a link is logged).
    bool IsSavedFile(const std::string& relative) const;
    // A saved list; a damaged or empty one is logged and moved aside.
    std::unique_ptr<DataList> ReadSaved(const std::filesystem::path& file, bool binary,
                                        const DataListInfo& list) const;
    void EncodeList(DataList& list, const std::string& path, int mask, SavePlan& plan) const;

    const engine::Resources& m_resources;
    const std::filesystem::path& m_persistentDataPath;
};

}  // namespace Tavory::Data
