#pragma once
// Appends analytics events as one JSON object per line to a file. A failed write is logged once
// and the event dropped; nothing here throws. The file never grows past its limit: the line that
// would cross it first moves the file to "<name>.1" (replacing the older one), so at most twice
// the limit is kept. The file is never written through a link.
#include <cstddef>
#include <filesystem>

#include <nlohmann/json_fwd.hpp>

namespace sdk::detail {

class AnalyticsLog {
public:
    static constexpr size_t kDefaultMaxBytes = size_t{1} << 20;
    static constexpr const char* kOldSuffix = ".1";

    // An empty path writes nothing.
    void SetPath(std::filesystem::path path);
    void SetMaxBytes(size_t maxBytes) { m_maxBytes = maxBytes; }
    const std::filesystem::path& path() const { return m_path; }
    void Append(const nlohmann::json& event);
    int written() const { return m_written; }

private:
    bool Write(const std::string& line);

    std::filesystem::path m_path;
    size_t m_maxBytes = kDefaultMaxBytes;
    bool m_failureLogged = false;
    int m_written = 0;
};

}  // namespace sdk::detail
