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
    bool demo = false;  // the engine demo scene instead of the game
    int windowWidth = 540;
    int windowHeight = 960;
    bool fullscreen = false;
    std::string screenshot;  // write the last frame as PNG and quit (no display needed)
    std::string lang;        // language code overriding the system's ("fr", "zh-TW")
    std::string culture;     // regional format of dates overriding the system's ("ko-KR")
    std::string now;         // local date and time the device clock starts at, ISO 8601
    std::string deviceFile;  // JSON file of device overrides
    // --device-* options as (field, text) pairs, applied over the file.
    std::vector<std::pair<std::string, std::string>> deviceFields;
    bool autoplay = false;       // a bot plays in the player's seat
    std::string bot = "expert";  // that bot's skill (and the simulator's): expert | novice
    int simulate = 0;            // matches to play headless per level (0: no simulation)
    int levelFrom = 1;           // --level L or L1-L2
    int levelTo = 1;
    bool json = false;                // machine-readable simulation summary
    int jobs = 0;                     // --simulate threads (0: one per processor)
    std::string ads = "always";       // rewarded video availability: always | never | delay:SECONDS
    std::string remoteConfig;         // remote configuration file
    std::string remoteDelay = "0.2";  // seconds before remote values arrive, or "never"
    std::string showScreen;           // developer aid: open this screen once the game is up
    bool debugLevelSlider = false;    // testers' level chooser on the main menu
    bool debugKeys = false;           // testers' shortcuts F, M, N
    bool autoQuality = false;         // the frame-rate quality check in headless runs too
    bool fps = false;                 // frame-time read-out
    std::optional<int> quality;       // a fixed quality level; no automatic changes
};

struct ParseResult {
    std::optional<AppOptions> options;  // empty: exit with exitCode
    int exitCode = 0;
};

// Parses argv. --help prints the option list (exit 0); a bad or unknown option prints a usage
// error (exit 2). Output goes to stdout/stderr.
ParseResult ParseCommandLine(int argc, char** argv);

}  // namespace app
