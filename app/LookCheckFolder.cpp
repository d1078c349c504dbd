/*
 * Ties a temporary folder to the lifetime of one object: Create makes and fills it, and the
 * destructor deletes it.
 */
#include "LookCheckFolder.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace app {

namespace fs = std::filesystem;

std::optional<LookCheckFolder> LookCheckFolder::Create(const fs::path& dataFolder) {
    std::error_code ec;
    // mkdtemp replaces the X's in place, so this string holds the real path afterwards.
    std::string pattern = (fs::temp_directory_path(ec) / "cannon-clash-look-XXXXXX").string();
    if (ec || !mkdtemp(pattern.data())) {
        engine::Log::Error("Look check: cannot make a temporary data folder");
        return std::nullopt;
    }
    // Taking ownership before the copy means a failed copy also removes the folder on return.
    LookCheckFolder folder{fs::path(pattern)};
    if (fs::exists(dataFolder, ec)) {
        fs::copy(dataFolder, folder.m_path,
                 fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
        if (ec) {
            engine::Log::Error(fmt::format("Look check: cannot copy the data folder {}: {}",
                                           dataFolder.string(), ec.message()));
            return std::nullopt;
        }
    }
    engine::Log::Info(
        fmt::format("Look check: playing on a copy of {}; nothing is saved", dataFolder.string()));
    return folder;
}

LookCheckFolder::LookCheckFolder(LookCheckFolder&& other) noexcept
    : m_path(std::move(other.m_path)) {
    // An empty path marks an object that owns nothing, so its destructor leaves the moved folder
    // alone.
    other.m_path.clear();
}

LookCheckFolder::~LookCheckFolder() {
    if (m_path.empty()) return;
    std::error_code ec;
    fs::remove_all(m_path, ec);
}

}  // namespace app
