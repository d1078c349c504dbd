#pragma once
// --simulate: matches played headless by the bot on the virtual clock, summarised per level.
#include <string>
#include <vector>

#include "AppOptions.h"

namespace app {

struct LevelSummary {
    int level = 1;
    int matches = 0;
    int wins = 0;
    int losses = 0;
    double meanMatchSeconds = 0;
    double p95MatchSeconds = 0;
    double meanBallsFired = 0;
    int peakLiveBalls = 0;
    double wallSeconds = 0;
    double speedup = 0;  // simulated game seconds per wall second
    // Processor time of the thread that played the level, and game seconds per such second: the
    // simulator's own speed, whatever else the machine is doing.
    double cpuSeconds = 0;
    double cpuSpeedup = 0;
};

// Plays `matches` matches at `level` with `seed`. `configure` runs on the fresh scene before the
// game is loaded (the app applies SDK settings there).
LevelSummary SimulateLevel(int level, int matches, uint32_t seed, const AppOptions& options);

std::string ToJson(const LevelSummary& summary);
std::string ToText(const LevelSummary& summary);

// Runs the whole --simulate request and prints one line per level. Returns the exit code.
int RunSimulation(const AppOptions& options);

}  // namespace app
