/*
 * Replaces and reads whole files with POSIX calls that report failure through a result and an
 * error text. A write fills a scratch file, syncs it, closes it and only then renames it over the
 * target, so the target's name never leads to partial content. Write adds the folder sync that
 * WriteThrough leaves to its caller. The scratch name derives from the target's, so writes to one
 * target must not overlap.
 */
#include "game/framework/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Tavory::Data {

namespace {

// Reads errno when called, so it must run before a later failing call replaces the cause.
std::string Reason(const char* step, const std::filesystem::path& path) {
    return std::string(step) + " " + path.string() + ": " + std::strerror(errno);
}

// write may accept fewer bytes than asked, so the loop continues from where it stopped. A signal
// interruption is retried, and a return of zero counts as failure so the loop cannot spin forever.
bool WriteAll(int fd, std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// The file's bytes and what reading them back needs (its size): all a new file's content
// asks; its name is the folder's, synced apart.
int SyncData(int fd) {
#if defined(__linux__)
    return ::fdatasync(fd);
#else
    return ::fsync(fd);
#endif
}

}  // namespace

bool AtomicFile::SyncFolder(const std::filesystem::path& folder, std::string& error) {
    // A bare file name has an empty parent path, which stands for the current folder.
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = Reason("cannot open folder", folder);
        return false;
    }
    bool ok = ::fsync(fd) == 0;
    if (!ok) error = Reason("cannot sync folder", folder);
    ::close(fd);
    return ok;
}

bool AtomicFile::Write(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                       std::string& error, bool syncFolder) {
    // Using the target's own folder for the scratch file keeps both on one file system, which
    // rename requires.
    if (!WriteThrough(path.parent_path(), path, bytes, error)) return false;
    // The rename is only durable once the folder's entry is on disk too.
    return !syncFolder || SyncFolder(path.parent_path(), error);
}

bool AtomicFile::WriteThrough(const std::filesystem::path& scratchFolder,
                              const std::filesystem::path& path, std::span<const uint8_t> bytes,
                              std::string& error) {
    std::filesystem::path temp = scratchFolder / path.filename();
    temp += kTempSuffix;
    // A scratch file left by a killed write, or a link planted in its place: unlink removes
    // the entry itself, and O_EXCL | O_NOFOLLOW refuse anything that reappears.
    if (::unlink(temp.c_str()) != 0 && errno != ENOENT) {
        error = Reason("cannot remove the old scratch file", temp);
        return false;
    }
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = Reason("cannot create", temp);
        return false;
    }
    // Holds the first step that failed; later steps are then skipped, but the descriptor is closed
    // in every case.
    const char* failed = nullptr;
    if (!WriteAll(fd, bytes)) {
        failed = "cannot write";
    } else if (SyncData(fd) != 0) {
        failed = "cannot sync";
    }
    // Some file systems report a delayed write error only at close, so its result is checked
    // before the rename.
    if (::close(fd) != 0 && !failed) failed = "cannot close";
    // This must come after the data sync: otherwise a crash could leave the new name on disk
    // without its bytes.
    if (!failed && ::rename(temp.c_str(), path.c_str()) != 0) failed = "cannot move into place";
    if (failed) {
        // The message is built before unlink, which can change errno.
        error = Reason(failed, temp);
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

std::optional<std::vector<uint8_t>> AtomicFile::Read(const std::filesystem::path& path,
                                                     size_t maxBytes, std::string& error) {
    // O_NOFOLLOW refuses a link only in the last component; FindLink examines the folders on the
    // way.
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        error =
            errno == ELOOP ? path.string() + " is a link; refused" : Reason("cannot open", path);
        return std::nullopt;
    }
    struct stat info {};
    std::optional<std::vector<uint8_t>> out;
    // Checks the opened descriptor, not the path, so the test and the read concern the same file.
    // A folder can be opened for reading and is turned away here.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = path.string() + " is not a readable file";
    } else if (static_cast<uint64_t>(info.st_size) > maxBytes) {
        error = path.string() + " is larger than " + std::to_string(maxBytes) + " bytes";
    } else {
        // The size was compared with maxBytes first, which bounds this allocation. An empty file
        // yields an empty vector, not nullopt.
        std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size));
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            // Zero means the file ended before the size seen by fstat; the short result is then
            // rejected.
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        if (done == bytes.size()) {
            out = std::move(bytes);
        } else {
            error = Reason("cannot read", path);
        }
    }
    ::close(fd);
    return out;
}

// Tests each longer prefix in turn: for "a/b", first root/a, then root/a/b. symlink_status looks
// at the entry itself instead of its target.
std::optional<std::filesystem::path> AtomicFile::FindLink(const std::filesystem::path& root,
                                                          const std::filesystem::path& relative) {
    std::filesystem::path at = root;
    for (const auto& part : relative) {
        if (part.empty() || part == ".") continue;
        at /= part;
        std::error_code ec;
        if (std::filesystem::symlink_status(at, ec).type() == std::filesystem::file_type::symlink)
            return at;
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> AtomicFile::MoveAside(const std::filesystem::path& path,
                                                           std::string& error) {
    for (int n = 1; n < 1000; ++n) {
        std::filesystem::path aside = path;
        aside += ".corrupt-" + std::to_string(n);
        std::error_code ec;
        // rename would replace an existing file, so a name is used only if nothing is there; even
        // a link with no target counts as taken.
        if (std::filesystem::symlink_status(aside, ec).type() !=
            std::filesystem::file_type::not_found)
            continue;
        if (::rename(path.c_str(), aside.c_str()) != 0) {
            error = Reason("cannot move aside", path);
            return std::nullopt;
        }
        std::string ignored;
        // The file has already moved, so a failed sync does not turn the result into an error.
        SyncFolder(path.parent_path(), ignored);
        return aside;
    }
    error = "no free name to move " + path.string() + " aside";
    return std::nullopt;
}

}  // namespace Tavory::Data
