#include "sdk/detail/RemoteConfigFile.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/serial/JsonFields.h"

namespace sdk::detail {

RemoteConfigFile::RemoteConfigFile()
    : m_root(std::make_unique<nlohmann::json>(nlohmann::json::object())) {}
RemoteConfigFile::~RemoteConfigFile() = default;

void RemoteConfigFile::Clear() {
    *m_root = nlohmann::json::object();
}

void RemoteConfigFile::Load(const std::filesystem::path& path) {
    Clear();
    if (path.empty()) return;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        engine::Log::Info("Remote configuration: no file at " + path.string() +
                          ", no remote values");
        return;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) {
        engine::Log::Error("Remote configuration: cannot read " + path.string() +
                           ", no remote values");
        return;
    }
    auto parsed = engine::ParseJson(text.str(), "Remote configuration " + path.string());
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
    if (it == m_root->end() || !it->is_object()) return nullptr;
    return &*it;
}

size_t RemoteConfigFile::size() const {
    return m_root->size();
}

}  // namespace sdk::detail
