#pragma once
// A throwaway copy of the data folder for look checks (--show-screen): the game runs on the copy,
// so posing a screen (a won match, an open popup) never changes the player's progress.
#include <filesystem>
#include <optional>

namespace app {

class LookCheckFolder {
public:
    // Copies `dataFolder` (which may be empty or missing) into a new temporary folder; empty on
    // failure, with the reason logged.
    static std::optional<LookCheckFolder> Create(const std::filesystem::path& dataFolder);
    LookCheckFolder(LookCheckFolder&& other) noexcept;
    LookCheckFolder& operator=(LookCheckFolder&&) = delete;
    ~LookCheckFolder();

    const std::filesystem::path& path() const { return m_path; }

private:
    explicit LookCheckFolder(std::filesystem::path path) : m_path(std::move(path)) {}
    std::filesystem::path m_path;
};

}  // namespace app
