/*
 * Turns a choice of folder into a path that has been tried out. The override and SDL's per-user
 * folder go through the same preparation, which creates the folder, writes and removes a probe
 * file and makes the path absolute. The executable's folder is looked up separately and is neither
 * created nor probed.
 */
#include "engine/storage/DataPaths.h"

#include <fstream>
#include <system_error>

#include <SDL.h>
#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// SDL hands out folders with a trailing separator.
fs::path TakeSdlPath(char* text) {
    // The text is copied before SDL_free ends the buffer's life. The separator must go because
    // parent_path() of "/opt/game/" is "/opt/game" rather than "/opt".
    std::string s(text);
    SDL_free(text);
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return fs::path(s);
}

std::optional<fs::path> Prepare(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir, ec)) {
        Log::Error(fmt::format("Cannot use data folder \"{}\": {}", dir.string(),
                               ec ? ec.message() : "not a folder"));
        return std::nullopt;
    }
    // Permissions alone do not tell (read-only mounts, quotas): try a write.
    const fs::path probe = dir / ".write-test";
    std::ofstream out(probe, std::ios::binary);
    out << 'x';
    // Closing flushes the buffered byte, so a full disk may show up in fail() only after this.
    out.close();
    const bool writable = !out.fail();
    fs::remove(probe, ec);
    if (!writable) {
        Log::Error(fmt::format("Cannot use data folder \"{}\": not writable", dir.string()));
        return std::nullopt;
    }
    fs::path absolute = fs::absolute(dir, ec);
    // Failing to make the path absolute is not fatal: the folder passed the write test, so it is
    // returned as given.
    return ec ? dir : absolute;
}

}  // namespace

std::optional<fs::path> DataPaths::PersistentDataPath(const std::string& overrideDir,
                                                      const std::string& organization,
                                                      const std::string& application) {
    if (!overrideDir.empty()) return Prepare(fs::path(overrideDir));
    // SDL_GetPrefPath needs no SDL_Init.
    char* pref = SDL_GetPrefPath(organization.c_str(), application.c_str());
    if (!pref) {
        Log::Error(fmt::format("Cannot find the per-user data folder for {}/{}: {}", organization,
                               application, SDL_GetError()));
        return std::nullopt;
    }
    return Prepare(TakeSdlPath(pref));
}

fs::path DataPaths::ExecutableFolder() {
    if (char* base = SDL_GetBasePath()) return TakeSdlPath(base);
    std::error_code ec;
    // The link points at the executable file itself, so its parent is the folder.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

}  // namespace engine
