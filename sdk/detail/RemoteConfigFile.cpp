/*
 * Reads a JSON object of records from disk and looks records up by name. Load empties the store
 * first and fills it only after the text was read, parsed and found to be an object, so its early
 * returns leave no records instead of those of an earlier file.
 */
#include "sdk/detail/RemoteConfigFile.h"

#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/FileText.h"
#include "engine/core/Log.h"
#include "engine/serial/JsonFields.h"

namespace sdk::detail {

RemoteConfigFile::RemoteConfigFile()
    : m_root(std::make_unique<nlohmann::json>(nlohmann::json::object())) {}
// Defined here because unique_ptr needs the complete json type to delete it, and the header only
// declares that type.
RemoteConfigFile::~RemoteConfigFile() = default;

void RemoteConfigFile::Clear() {
    *m_root = nlohmann::json::object();
}

void RemoteConfigFile::Load(const std::filesystem::path& path, engine::Links links) {
    Clear();
    if (path.empty()) return;
    std::error_code ec;
    // With `ec` a failed lookup does not throw; it counts as no file.
    if (!std::filesystem::is_regular_file(path, ec)) {
        engine::Log::Info("Remote configuration: no file at " + path.string() +
                          ", no remote values");
        return;
    }
    std::string error;
    auto text = engine::ReadFileText(path, engine::kMaxDataFileBytes, error, links);
    if (!text) {
        engine::Log::Error("Remote configuration: cannot read " + path.string() + " (" + error +
                           "), no remote values");
        return;
    }
    auto parsed = engine::ParseJson(*text, "Remote configuration " + path.string());
    if (!parsed) return;  // logged by the parser
    if (!parsed->is_object()) {
        engine::Log::Error("Remote configuration: " + path.string() +
                           " should hold an object of records, no remote values");
        return;
    }
    for (const auto& [name, record] : parsed->items())
        if (!record.is_object())
            engine::Log::Warning("Remote configuration: record \"" + name +
                                 "\" should be an object; ignored");
    *m_root = std::move(*parsed);
}

const nlohmann::json* RemoteConfigFile::Item(std::string_view name) const {
    auto it = m_root->find(name);
    // Load warns about records that are not objects but keeps them in the tree, so they are
    // filtered out here.
    if (it == m_root->end() || !it->is_object()) return nullptr;
    return &*it;
}

// Counts all top-level entries: {"a": {}, "b": 3} gives 2, though Item("b") is null.
size_t RemoteConfigFile::size() const {
    return m_root->size();
}

}  // namespace sdk::detail
