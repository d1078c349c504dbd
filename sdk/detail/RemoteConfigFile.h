#pragma once
// The remote configuration as the local SDK serves it: a JSON object of records by name, read
// from a file. A missing file gives no records; a malformed one is logged and gives none.
#include <filesystem>
#include <memory>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/FileText.h"

namespace sdk::detail {

class RemoteConfigFile {
public:
    RemoteConfigFile();
    ~RemoteConfigFile();

    // At most engine::kMaxDataFileBytes; `links`: Refuse for the file of the data folder.
    void Load(const std::filesystem::path& path, engine::Links links = engine::Links::Follow);
    void Clear();
    // The record's JSON object, or null when there is none (or it is not an object). The pointer
    // stays valid until the next Load or Clear.
    const nlohmann::json* Item(std::string_view name) const;
    size_t size() const;

private:
    std::unique_ptr<nlohmann::json> m_root;  // always an object
};

}  // namespace sdk::detail
