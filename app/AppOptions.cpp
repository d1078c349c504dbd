#include "AppOptions.h"

#include <CLI/CLI.hpp>
#include <iostream>

namespace app {

ParseResult ParseCommandLine(int argc, char** argv) {
    CLI::App cli{"Cannon Clash: fire your volley through the multiplier gates and push the bar "
                 "past the AI's net.",
                 "cannon-clash"};
    AppOptions o;
    uint32_t seed = 0;
    cli.add_flag("--headless", o.headless, "Run without a window (virtual clock, no rendering)");
    cli.add_option("--frames", o.frames, "Run this many frames, then quit (0: until closed)")
        ->check(CLI::NonNegativeNumber);
    auto* seedOpt = cli.add_option("--seed", seed, "Seed of the engine's random source");
    cli.add_option("--data-dir", o.dataDir, "Folder for saved progress (default: the per-user data folder)");
    cli.set_version_flag("--version", "cannon-clash 0.1.0");

    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return {std::nullopt, cli.exit(e)};
    } catch (const CLI::CallForVersion& e) {
        return {std::nullopt, cli.exit(e)};
    } catch (const CLI::ParseError& e) {
        std::cerr << "cannon-clash: " << e.what() << "\n"
                  << "Run 'cannon-clash --help' for the list of options.\n";
        return {std::nullopt, 2};
    }
    if (*seedOpt) o.seed = seed;
    return {o, 0};
}

}  // namespace app
