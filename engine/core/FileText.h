#pragma once
// Whole files read as text with a size bound, so a huge or hostile file is refused before it is
// read rather than after it has filled the memory.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// Bounds of files read whole: those of the data folder (written by the game or put there by
// someone else) and the assets the game ships.
inline constexpr size_t kMaxDataFileBytes = size_t{16} << 20;
inline constexpr size_t kMaxAssetFileBytes = size_t{64} << 20;

enum class Links { Follow, Refuse };

// The content of the regular file `path`, at most `maxBytes` long; nullopt with `error` set
// (the path and why: missing, not a regular file, too large, a link when refused, unreadable).
std::optional<std::string> ReadFileText(const std::filesystem::path& path, size_t maxBytes,
                                        std::string& error, Links links = Links::Follow);

}  // namespace engine
