/*
 * Opens the path once and makes the type and size checks on that descriptor, so the file that was
 * measured is the one read even if the path is replaced meanwhile. The buffer is allocated only
 * after both checks pass.
 */
#include "engine/core/FileText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

std::optional<std::string> ReadFileText(const std::filesystem::path& path, size_t maxBytes,
                                        std::string& error, Links links) {
    // O_NOFOLLOW concerns only the last part of the path; links among the parent folders are still
    // followed.
    const int flags = O_RDONLY | O_CLOEXEC | (links == Links::Refuse ? O_NOFOLLOW : 0);
    int fd = ::open(path.c_str(), flags);
    if (fd < 0) {
        error = path.string() + (errno == ELOOP && links == Links::Refuse
                                     ? " is a link; refused"
                                     : std::string(": ") + std::strerror(errno));
        return std::nullopt;
    }
    std::optional<std::string> out;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = path.string() + " is not a regular file";
    } else if (static_cast<uint64_t>(info.st_size) > maxBytes) {
        error = path.string() + " is " + std::to_string(info.st_size) + " bytes, over the " +
                std::to_string(maxBytes) + " a file may have";
    } else {
        std::string text(static_cast<size_t>(info.st_size), '\0');
        size_t done = 0;
        // A read may return less than asked or be interrupted by a signal, so it repeats until the
        // measured size is reached. Bytes appended since then are ignored, which keeps the bound.
        // An empty file skips the loop and gives an empty string, not nullopt.
        while (done < text.size()) {
            ssize_t n = ::read(fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        if (done == text.size())
            out = std::move(text);
        else
            error = path.string() + ": " + std::strerror(errno ? errno : EIO);
    }
    ::close(fd);
    return out;
}

}  // namespace engine
