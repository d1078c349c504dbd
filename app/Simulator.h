#pragma once
// --simulate: matches played headless by the bot on the virtual clock, summarised per level.
#include <cstdint>
#include <functional>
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
    // Processor time of the threads that played the level's matches, and game seconds per such
    // second: the simulator's own speed, whatever else the machine is doing.
    double cpuSeconds = 0;
    double cpuSpeedup = 0;
};

// Plays `matches` matches of each level from levelFrom to levelTo, each in a game of its own seeded
// by MatchSeed(seed, level, match), on SimulationJobs(options) threads, and hands over each level's
// summary in level order as soon as its matches are done (on the calling thread). Everything but
// the timings is the same for any number of threads; a level's wall time runs from the start of
// its first match to the end of its last, so with several threads levels overlap.
void SimulateLevels(int levelFrom, int levelTo, int matches, uint32_t seed,
                    const AppOptions& options,
                    const std::function<void(const LevelSummary&)>& onLevel);
// The seed of one match: a mix of the run's seed, the level and the match index.
uint32_t MatchSeed(uint32_t seed, int level, int match);
// --jobs, or the machine's processor count.
int SimulationJobs(const AppOptions& options);

std::string ToJson(const LevelSummary& summary);
std::string ToText(const LevelSummary& summary);

// Runs the whole --simulate request and prints one line per level. Returns the exit code.
int RunSimulation(const AppOptions& options);

}  // namespace app
