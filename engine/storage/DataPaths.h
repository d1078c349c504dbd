#pragma once
// Where the game keeps what it writes (settings, analytics, remote configuration), and where
// its executable lives.
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

class DataPaths {
public:
    // The product's identity for the per-user data folder.
    static constexpr const char* kOrganization = "Tavory";
    static constexpr const char* kApplication = "CannonClash";

    // The persistent data folder: `overrideDir` (the app's --data-dir) when not empty, else the
    // platform's per-user data folder for organization/application (SDL's pref path, e.g.
    // ~/.local/share/Tavory/CannonClash on Linux), as an absolute path. Created if missing and
    // checked writable; nullopt, with an error logged, when it cannot be used.
    static std::optional<std::filesystem::path> PersistentDataPath(
        const std::string& overrideDir = {}, const std::string& organization = kOrganization,
        const std::string& application = kApplication);

    // The folder holding the running executable; empty when the platform cannot tell.
    static std::filesystem::path ExecutableFolder();
};

}  // namespace engine
