#pragma once
// Command line of cannon-clash.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

struct AppOptions {
    bool headless = false;
    int frames = 0;  // 0: run until quit
    std::optional<uint32_t> seed;
    std::string dataDir;
    bool demo = false;       // the engine demo scene instead of the game
    int windowWidth = 540;
    int windowHeight = 960;
    bool fullscreen = false;
    std::string screenshot;  // write the last frame as PNG and quit (no display needed)
    std::string lang;        // language code overriding the system's ("fr", "zh-TW")
    std::string deviceFile;  // JSON file of device overrides
    // --device-* options as (field, text) pairs, applied over the file.
    std::vector<std::pair<std::string, std::string>> deviceFields;
};

struct ParseResult {
    std::optional<AppOptions> options;  // empty: exit with exitCode
    int exitCode = 0;
};

// Parses argv. --help prints the option list (exit 0); a bad or unknown option prints a usage
// error (exit 2). Output goes to stdout/stderr.
ParseResult ParseCommandLine(int argc, char** argv);

}  // namespace app
