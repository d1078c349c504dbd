#pragma once
// Whole-file reads and crash-safe whole-file writes for saved data.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Tavory::Data {

class AtomicFile {
public:
    // Name of the scratch file a write goes through: the target's name with this appended, in
    // the same folder. Never ends in a data file's extension, so listings skip it.
    static constexpr const char* kTempSuffix = ".tmp";

    // Replaces `path` with `bytes` so that a crash or kill at any moment leaves either the old
    // content or the new one, never a mix: the bytes go to the scratch file, which is flushed
    // to disk, renamed over `path`, and the folder is flushed too (unless `syncFolder` is false:
    // the caller then syncs the folder once after several writes). False, with `error` set and
    // the old file untouched, when any step fails.
    //
    // Links are never followed: a leftover or planted scratch entry is removed (the entry, not
    // what a link names) and the scratch file is created exclusively; the rename replaces a
    // link at `path` rather than writing through it.
    static bool Write(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                      std::string& error, bool syncFolder = true);
    // The same with the scratch file in `scratchFolder` (on the same file system), renamed
    // straight into `path`; neither folder is synced: the caller syncs both.
    static bool WriteThrough(const std::filesystem::path& scratchFolder,
                             const std::filesystem::path& path, std::span<const uint8_t> bytes,
                             std::string& error);
    // The whole regular file, at most `maxBytes` long; nullopt with `error` set otherwise, also
    // for a link (refused, never followed).
    static std::optional<std::vector<uint8_t>> Read(const std::filesystem::path& path,
                                                    size_t maxBytes, std::string& error);
    // Flushes a folder's entries (renames, new files) to disk.
    static bool SyncFolder(const std::filesystem::path& folder, std::string& error);
    // The first of `relative`'s components under `root` that is a link (root itself may be
    // one: it is the user's choice); nullopt when none is.
    static std::optional<std::filesystem::path> FindLink(const std::filesystem::path& root,
                                                         const std::filesystem::path& relative);
    // Renames a damaged file to the first free "<name>.corrupt-N" beside it, so nothing writes
    // over it; the new path, or nullopt with `error` set.
    static std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path,
                                                          std::string& error);
};

}  // namespace Tavory::Data
