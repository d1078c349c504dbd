/*
 * Turns argv into an AppOptions or an exit code. CLI11 writes most values straight into the
 * options object while it parses; the seed, window size and level range go through locals and are
 * converted afterwards. Checks that CLI11 can make from one value are attached to the option, and
 * those that need text taken apart follow the parse. Every failure returns empty options, so a
 * caller must test them before use.
 */
#include "AppOptions.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>

#include "engine/platform/SystemClock.h"

namespace app {

ParseResult ParseCommandLine(int argc, char** argv) {
    CLI::App cli{
        "Cannon Clash: fire your volley through the multiplier gates and push the bar "
        "past the AI's net.",
        "cannon-clash"};
    // CLI11 keeps references to these fields and to the locals below, so they must stay alive
    // until parse() is done. A field whose option is absent keeps its default from the header.
    AppOptions o;
    // Parsed into a plain integer first, because o.seed must stay empty when the option is absent.
    uint32_t seed = 0;
    cli.add_flag("--headless", o.headless, "Run without a window (virtual clock, no rendering)");
    cli.add_option("--frames", o.frames, "Run this many frames, then quit (0: until closed)")
        ->check(CLI::Range(0, 1 << 30));
    auto* seedOpt = cli.add_option("--seed", seed, "Seed of the engine's random source");
    cli.add_option("--data-dir", o.dataDir,
                   "Folder for saved progress (default: the per-user data folder)");
    // Held as text until both numbers have been checked, so windowWidth and windowHeight are set
    // together or not at all.
    std::string window;
    cli.add_option("--window", window, "Window size in pixels, WIDTHxHEIGHT (default 540x960)");
    cli.add_flag("--fullscreen", o.fullscreen, "Start in fullscreen (desktop resolution)");
    cli.add_option(
        "--screenshot", o.screenshot,
        "Render offscreen (no display needed), write the last frame to this PNG and quit; "
        "use with --frames (default 60, or 240 with --show-screen: time for the screen to open)");
    cli.add_flag("--demo", o.demo, "Show the engine demo scene");
    cli.add_option("--lang", o.lang,
                   "Language code to use instead of the system's (en, fr, ja, zh-TW...)");
    cli.add_option(
        "--culture", o.culture,
        "Regional format of dates instead of the system's (en-US, fr-FR, ko-KR...; others read as "
        "the invariant culture)");
    cli.add_option(
        "--now", o.now,
        "Start the device clock at this local time, YYYY-MM-DDTHH:MM:SS (it then runs on), e.g. to "
        "quit at one time and come back at another");
    cli.add_option("--device", o.deviceFile, "JSON file of device values to pose as (see README)")
        ->check(CLI::ExistingFile);
    // Each --device-* option overrides one device query, so a desktop can pose as a phone.
    struct DeviceOption {
        const char* flag;
        const char* field;
        const char* help;
    };
    // Each row becomes one integer option. The field text is the key stored in deviceFields, not
    // the flag's own name.
    static const DeviceOption kDeviceNumbers[] = {
        {"--device-ram", "ram", "System memory to report, MB"},
        {"--device-cpus", "cpus", "Logical processor count to report"},
        {"--device-cpu-mhz", "cpuMHz", "Processor frequency to report, MHz"},
        {"--device-vram", "vram", "Graphics memory to report, MB"},
        {"--device-shader-level", "shaderLevel",
         "Shader capability level to report (e.g. 35, 45, 50)"},
    };
    for (const DeviceOption& d : kDeviceNumbers) {
        // The callback copies the field pointer, since d is gone once the loop moves on, and the
        // string literal behind it lives as long as the program. The value is stored as text:
        // "--device-ram 4096" appends ("ram", "4096").
        cli.add_option_function<int>(
               d.flag,
               [&o, field = d.field](int v) {
                   o.deviceFields.emplace_back(field, std::to_string(v));
               },
               d.help)
            ->check(CLI::Range(1, 1 << 30));
    }
    cli.add_option_function<bool>(
        "--device-multithreaded",
        [&o](bool v) { o.deviceFields.emplace_back("multithreaded", v ? "true" : "false"); },
        "Report multithreaded rendering (true/false)");
    cli.add_flag("--autoplay", o.autoplay, "A bot plays in your seat (a demo in the window)");
    cli.add_option("--bot", o.bot,
                   "Skill of the bot of --autoplay and --simulate: expert (default) or novice "
                   "(aims roughly, "
                   "waits 1-2 s between volleys)")
        ->check(CLI::IsMember({"expert", "novice"}));
    cli.add_option(
           "--simulate", o.simulate,
           "Play this many matches headless with the bot on the virtual clock and print a summary")
        ->check(CLI::Range(1, 1000000));
    std::string levels;
    cli.add_option("--level", levels, "Level for --simulate: L or a range L1-L2 (default 1)");
    cli.add_flag("--json", o.json, "Print the --simulate summary as JSON, one object per level");
    // The range starts at 1, so an explicit 0 is refused; 0 remains as the default that stands for
    // one thread per processor.
    cli.add_option("--jobs", o.jobs,
                   "Threads for --simulate, one game each (default: the machine's processors); the "
                   "results are the same for any count")
        ->check(CLI::Range(1, 1024));
    // No check is attached here, so a malformed value passes this parser. The text is parsed in
    // ReadSdkOptions, as is that of --remote-delay.
    cli.add_option("--ads", o.ads,
                   "Rewarded videos: always, never or delay:SECONDS (default always)");
    cli.add_option("--remote-config", o.remoteConfig, "Remote configuration JSON file")
        ->check(CLI::ExistingFile);
    cli.add_option("--remote-delay", o.remoteDelay,
                   "Seconds before the remote configuration arrives, or never (default 0.2)");
    cli.add_option(
           "--show-screen", o.showScreen,
           "Open a screen once the game is up, for look checks: main, settings, win, lose, bonus, "
           "matchmaking, result, newball, flags, bubble, offline, shop")
        ->check(CLI::IsMember({"main", "settings", "win", "gift", "lose", "bonus", "matchmaking",
                               "result", "newball", "flags", "bubble", "offline", "shop"}));
    cli.add_flag("--debug-slider", o.debugLevelSlider,
                 "Testers' level chooser on the main menu (releasing it on a level restarts the "
                 "game there)");
    cli.add_flag("--debug-keys", o.debugKeys,
                 "Testers' shortcuts in a match: F freezes the AI, M turns your gates to x10, N "
                 "wins the level");
    cli.add_flag(
        "--auto-quality", o.autoQuality,
        "Let the frame-rate check step the quality level in headless and screenshot runs too "
        "(window runs always have it)");
    // A callback fills the optional, which keeps "not given" apart from level 0. The simulator
    // relies on that to fall back to level 1.
    cli.add_option_function<int>(
           "--quality", [&o](int v) { o.quality = v; },
           "Fixed quality level 0 (Very Low) to 5 (Ultra) instead of the automatic one; the "
           "simulator plays at 1 unless told")
        ->check(CLI::Range(0, 5));
    cli.add_flag("--fps", o.fps,
                 "Show the frame-time read-out (F3 shows and hides it in a window)");
    cli.set_version_flag("--version", "cannon-clash 0.1.0");

    // Help and version requests also arrive as exceptions, of types derived from ParseError. Their
    // handlers must come first, or a plain --help would be reported as a usage error.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // cli.exit prints the help text and returns the exit code, which is 0 for help and
        // version.
        return {std::nullopt, cli.exit(e)};
    } catch (const CLI::CallForVersion& e) {
        return {std::nullopt, cli.exit(e)};
    } catch (const CLI::ParseError& e) {
        std::cerr << "cannon-clash: " << e.what() << "\n"
                  << "Run 'cannon-clash --help' for the list of options.\n";
        return {std::nullopt, 2};
    }
    // Tests whether the option was given, not its value, so "--seed 0" sets a real seed of 0.
    if (*seedOpt) o.seed = seed;
    if (!window.empty()) {
        int w = 0, h = 0;
        char x = 0, extra = 0;
        // The last %c is there to catch trailing text, so exactly three conversions must succeed.
        // "540x960" gives 3 and passes, "540x960p" gives 4 and "540" gives 1, and both are
        // refused. Each side must be from 64 to 16384.
        if (std::sscanf(window.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 ||
            (x != 'x' && x != 'X') || w < 64 || h < 64 || w > 16384 || h > 16384) {
            std::cerr << "cannon-clash: --window: expected WIDTHxHEIGHT like 540x960, got \""
                      << window << "\"\n"
                      << "Run 'cannon-clash --help' for the list of options.\n";
            return {std::nullopt, 2};
        }
        o.windowWidth = w;
        o.windowHeight = h;
    }
    if (!levels.empty()) {
        int a = 0, b = 0;
        char dash = 0, extra = 0;
        // The count tells the two forms apart. "5" gives 1 and becomes the range 5 to 5; "3-7"
        // gives 3 with a dash between. "5-" gives 2 and "3-7x" gives 4, so both are refused.
        const int n = std::sscanf(levels.c_str(), "%d%c%d%c", &a, &dash, &b, &extra);
        if (n == 1 && a >= 1) {
            b = a;
        } else if (!(n == 3 && dash == '-' && a >= 1 && b >= a)) {
            std::cerr << "cannon-clash: --level: expected L or L1-L2 with 1 <= L1 <= L2, got \""
                      << levels << "\"\n"
                      << "Run 'cannon-clash --help' for the list of options.\n";
            return {std::nullopt, 2};
        }
        // Both ends are at least 1 and b is not below a, so the subtraction cannot overflow. The
        // range is inclusive: 1-10001 has a difference of 10000 and passes.
        if (b - a > 10000) {
            std::cerr << "cannon-clash: --level: a range of at most 10001 levels\n";
            return {std::nullopt, 2};
        }
        o.levelFrom = a;
        o.levelTo = b;
    }
    // Only the validity is used here; the parsed value is dropped and the text itself is kept in
    // the options.
    if (!o.now.empty() && !engine::ParseIsoLocalDateTime(o.now)) {
        std::cerr
            << "cannon-clash: --now: expected YYYY-MM-DDTHH:MM:SS like 2026-12-25T10:00:00, got \""
            << o.now << "\"\n"
            << "Run 'cannon-clash --help' for the list of options.\n";
        return {std::nullopt, 2};
    }
    // A look check needs the game up and the screen open (about 2.5 s) before the frame is taken.
    if (!o.screenshot.empty() && o.frames == 0) o.frames = o.showScreen.empty() ? 60 : 240;
    return {o, 0};
}

}  // namespace app
