/*
 * Stores analytics events as lines of JSON. Append turns an event into text and counts it or
 * reports the failure; Write opens, checks, rotates if needed, writes and closes for that one
 * line, so no descriptor stays open between events.
 */
#include "sdk/detail/AnalyticsLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace sdk::detail {

namespace {

int OpenForAppend(const std::filesystem::path& path) {
    // O_NOFOLLOW makes the open fail when the last path component is a symbolic link.
    return ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        // A signal may interrupt the call before any byte is written; a short write just moves
        // `done` on.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

void AnalyticsLog::SetPath(std::filesystem::path path) {
    m_path = std::move(path);
    // A new path may log its own first failure.
    m_failureLogged = false;
}

bool AnalyticsLog::Write(const std::string& line) {
    int fd = OpenForAppend(m_path);
    if (fd < 0) return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    const auto size = static_cast<size_t>(info.st_size);
    // With a limit of 100, a 90-byte file takes a 10-byte line but is moved aside for 11. An empty
    // file is never moved, however long the line.
    if (size > 0 && size + line.size() > m_maxBytes) {
        ::close(fd);
        // rename replaces the old file (or a link in its place) without following it.
        std::filesystem::path old = m_path;
        old += kOldSuffix;
        if (::rename(m_path.c_str(), old.c_str()) != 0) return false;
        fd = OpenForAppend(m_path);
        if (fd < 0) return false;
    }
    bool ok = WriteAll(fd, line);
    // The close comes first in the expression so that it runs even after a failed write.
    return ::close(fd) == 0 && ok;
}

void AnalyticsLog::Append(const nlohmann::json& event) {
    if (m_path.empty()) return;
    bool ok = false;
    try {
        // Invalid UTF-8 in a name is replaced rather than thrown.
        ok = Write(event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n');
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
