#pragma once
// A database over the shipped resources (or a test's own) and a fresh data folder.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/Resources.h"
#include "game/framework/DataTypes.h"
#include "game/framework/Database.h"
#include "game/framework/RecordTypes.h"
#include "support/TempDir.h"

namespace dbtest {

namespace fs = std::filesystem;
using Tavory::Data::Database;
using Tavory::Data::DataTypes;
using Tavory::Data::RecordTypes;

inline const std::string kCoinProgress =
    RecordTypes::CollectibleProgress(RecordTypes::kCollectibleConfig);
inline const std::string kShippedResources = std::string(CC_TEST_ASSETS_DIR) + "/Resources";
inline const std::string kNrbfData = std::string(CC_TEST_DATA_DIR) + "/nrbf/";

inline std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// The progress file of a list in the shipped layout.
inline fs::path ProgressFile(const fs::path& data, const std::string& folder,
                             const std::string& parsingName) {
    return data / "Database/Progress" / folder / (parsingName + ".bytes");
}

// A resources folder whose description holds only a progress registry with these types, read
// and written with `mask`.
inline void WriteDescription(const fs::path& resources, const std::vector<std::string>& types,
                             int mask = 38) {
    nlohmann::json lists = nlohmann::json::array();
    for (const auto& type : types)
        lists.push_back({{"parsingName", DataTypes::ParsingName(type)},
                         {"fullName", type},
                         {"Name", DataTypes::SimpleName(type)}});
    nlohmann::json info = {
        {"IdCounter", 50},
        {"registryInfo",
         {{{"baseFullname", DataTypes::kIProgress},
           {"parsingInfo",
            {{"path", "Database/Progress/"}, {"readingParams", {mask}}, {"writingParams", {mask}}}},
           {"dataLists", lists}}}}};
    fs::create_directories(resources / "Database");
    std::ofstream(resources / "Database/DatabaseInfo.json") << info.dump(2);
}

// One database session: its own key-value store on `data`, as a fresh app start has.
struct Session {
    Session(const fs::path& data, const std::string& resources = kShippedResources)
        : res(resources), prefs(data), db(res, prefs, data) {}
    engine::Resources res;
    engine::PlayerPrefs prefs;
    Database db;
};

}  // namespace dbtest
