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
    // to disk, renamed over `path`, and the folder is flushed too. False, with `error` set and
    // the old file untouched, when any step fails.
    static bool Write(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                      std::string& error);
    // The whole file, at most `maxBytes` long; nullopt with `error` set otherwise.
    static std::optional<std::vector<uint8_t>> Read(const std::filesystem::path& path,
                                                    size_t maxBytes, std::string& error);
};

}  // namespace Tavory::Data
