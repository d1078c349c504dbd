#pragma once
// Appends analytics events as one JSON object per line to a file. A failed write is logged once
// and the event dropped; nothing here throws.
#include <filesystem>

#include <nlohmann/json_fwd.hpp>

namespace sdk::detail {

class AnalyticsLog {
public:
    // An empty path writes nothing.
    void SetPath(std::filesystem::path path);
    const std::filesystem::path& path() const { return m_path; }
    void Append(const nlohmann::json& event);
    int written() const { return m_written; }

private:
    std::filesystem::path m_path;
    bool m_failureLogged = false;
    int m_written = 0;
};

}  // namespace sdk::detail
