#include "sdk/detail/AnalyticsLog.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace sdk::detail {

void AnalyticsLog::SetPath(std::filesystem::path path) {
    m_path = std::move(path);
    m_failureLogged = false;
}

void AnalyticsLog::Append(const nlohmann::json& event) {
    if (m_path.empty()) return;
    bool ok = false;
    try {
        // Invalid UTF-8 in a name is replaced rather than thrown.
        const std::string line =
            event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        std::ofstream out(m_path, std::ios::binary | std::ios::app);
        out << line << '\n';
        out.flush();
        ok = static_cast<bool>(out);
    } catch (const std::exception&) {
        ok = false;
    }
    if (ok) {
        ++m_written;
        return;
    }
    if (!m_failureLogged) {
        engine::Log::Error("Analytics: cannot write " + m_path.string() + "; events are dropped");
        m_failureLogged = true;
    }
}

}  // namespace sdk::detail
