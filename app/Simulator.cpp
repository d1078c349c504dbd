#include "Simulator.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <functional>
#include <iostream>
#include <mutex>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "SdkOptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderSystem.h"
#include "game/field/Player.h"
#include "game/match/GameManager.h"
#include "game/match/LevelManager.h"
#include "game/match/MenuManager.h"
#include "game/scene/GameScene.h"
#include "game/scene/HeadlessGame.h"
#include "game/scene/PlayerBot.h"

namespace app {

namespace {

constexpr float kFrame = 1.0f / 30.0f;    // virtual frame length
constexpr float kMatchLimit = 600.0f;     // game seconds before a match counts as lost
constexpr float kEndScreenLimit = 30.0f;  // game seconds to wait for the end screen
constexpr float kStartLimit = 30.0f;      // game seconds to wait for a match to start
// "Low": the ball budget the levels were balanced with.
constexpr int kSimulationQualityLevel = 1;

// Processor seconds used by the calling thread so far.
double ThreadCpuSeconds() {
    timespec ts{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts) != 0) return 0;
    return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

bool Shown(const engine::Ref<engine::GameObject>& go) {
    return go && go->activeInHierarchy();
}

// One match, played in a game of its own.
struct MatchResult {
    bool played = false;  // the match started
    bool won = false;
    double seconds = 0;  // the match's game time
    int ballsFired = 0;  // the player's
    int peakLiveBalls = 0;
    double simulated = 0;  // game seconds the game ran, boot included
    double cpuSeconds = 0;
    std::chrono::steady_clock::time_point started, ended;  // wall clock
};

MatchResult PlayMatch(int level, uint32_t seed, const AppOptions& options) {
    const double cpuStart = ThreadCpuSeconds();
    MatchResult out;
    out.started = std::chrono::steady_clock::now();
    game::HeadlessGameOptions boot;
    boot.seed = seed;
    boot.simulationOnly = true;
    boot.scene.autoplay = true;
    boot.scene.simulation = true;
    boot.scene.noviceBot = options.bot == "novice";
    boot.scene.loadingWait = 0.3f;
    // One quality level (ball budget, physics stepping) whatever machine balances.
    boot.scene.qualityLevel = options.quality.value_or(kSimulationQualityLevel);
    boot.configure = [&options](engine::Scene& scene) {
        ApplySdkOptions(scene, options, /*headless=*/true);
    };
    game::HeadlessGame game(std::move(boot));
    game.SetFrameSeconds(kFrame);
    if (!game.Boot(30.0f)) {
        std::cerr << "cannon-clash: the game scene did not load\n";
        return out;
    }
    auto& gm = *game.gm();
    auto& levels = *gm.levelManager;
    auto* bot = levels.playerScript->GetComponent<game::PlayerBot>();
    bot->leaveEndScreens = false;
    bot->menuDelay = 0.1f;
    bot->thinkDelay = 0.1f;

    // The first restart runs on the game scene's first frame; start over at the asked level.
    game.Step();
    gm.level = level;
    gm.RestartForGame();
    bot->ballsFired = 0;
    if (game.StepUntil([&] { return gm.gameOn; }, kStartLimit)) {
        out.played = true;
        const bool ended = game.StepUntil(
            [&] {
                out.peakLiveBalls = std::max(out.peakLiveBalls, levels.playerScript->activeBalls +
                                                                    levels.iaScript->activeBalls);
                return !gm.gameOn;
            },
            kMatchLimit);
        out.seconds = gm.gameTime;
        if (!ended) gm.GameLose();
        game.StepUntil(
            [&] { return Shown(gm.menuScript->winMenu) || Shown(gm.menuScript->loseMenu); },
            kEndScreenLimit);
        out.won = Shown(gm.menuScript->winMenu);
        out.ballsFired = bot->ballsFired;
    }
    out.simulated = game.scene().time().timeAsDouble();
    out.cpuSeconds = ThreadCpuSeconds() - cpuStart;
    out.ended = std::chrono::steady_clock::now();
    return out;
}

// Everything but the timings; `simulated` gets the game seconds of all the level's games.
LevelSummary Summarise(int level, const std::vector<MatchResult>& results, double& simulated) {
    LevelSummary out;
    out.level = level;
    std::vector<double> lengths;
    simulated = 0;
    // Match order, whichever thread played what, so sums round the same way for any --jobs.
    for (const MatchResult& m : results) {
        simulated += m.simulated;
        out.cpuSeconds += m.cpuSeconds;
        if (!m.played) continue;
        out.peakLiveBalls = std::max(out.peakLiveBalls, m.peakLiveBalls);
        (m.won ? out.wins : out.losses) += 1;
        lengths.push_back(m.seconds);
        out.meanBallsFired += m.ballsFired;
    }
    out.matches = static_cast<int>(lengths.size());
    if (out.matches > 0) {
        double sum = 0;
        for (double s : lengths) sum += s;
        out.meanMatchSeconds = sum / out.matches;
        out.meanBallsFired /= out.matches;
        std::sort(lengths.begin(), lengths.end());
        const size_t idx =
            static_cast<size_t>(std::ceil(0.95 * static_cast<double>(lengths.size()))) - 1;
        out.p95MatchSeconds = lengths[std::min(idx, lengths.size() - 1)];
    }
    out.cpuSpeedup = out.cpuSeconds > 0 ? simulated / out.cpuSeconds : 0;
    return out;
}

}  // namespace

uint32_t MatchSeed(uint32_t seed, int level, int match) {
    // SplitMix64 over the three numbers: neighbouring matches and levels get unrelated seeds.
    uint64_t z = (static_cast<uint64_t>(seed) << 32) ^
                 (static_cast<uint64_t>(static_cast<uint32_t>(level)) << 20) ^
                 static_cast<uint64_t>(static_cast<uint32_t>(match));
    z += 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    return static_cast<uint32_t>(z ^ (z >> 32));
}

int SimulationJobs(const AppOptions& options) {
    if (options.jobs > 0) return options.jobs;
    return std::max(1u, std::thread::hardware_concurrency());
}

void SimulateLevels(int levelFrom, int levelTo, int matches, uint32_t seed,
                    const AppOptions& options,
                    const std::function<void(const LevelSummary&)>& onLevel) {
    const int levels = std::max(0, levelTo - levelFrom + 1);
    matches = std::max(0, matches);
    const int tasks = levels * matches;
    std::vector<MatchResult> results(static_cast<size_t>(tasks));
    // One queue of every match of every level, level by level, so no thread waits for the end of
    // a level; each level is reported as soon as its last match is in.
    std::vector<int> remaining(static_cast<size_t>(levels), matches);
    std::mutex lock;
    std::condition_variable levelDone;
    std::atomic<int> next{0};
    auto worker = [&] {
        for (int t = next.fetch_add(1); t < tasks; t = next.fetch_add(1)) {
            const int level = levelFrom + t / matches;
            results[static_cast<size_t>(t)] =
                PlayMatch(level, MatchSeed(seed, level, t % matches), options);
            std::lock_guard hold(lock);
            if (--remaining[static_cast<size_t>(t / matches)] == 0) levelDone.notify_all();
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < std::min(SimulationJobs(options), std::max(tasks, 1)); ++i)
        threads.emplace_back(worker);
    for (int l = 0; l < levels; ++l) {
        {
            std::unique_lock hold(lock);
            levelDone.wait(hold, [&] { return remaining[static_cast<size_t>(l)] == 0; });
        }
        const auto first = results.begin() + static_cast<std::ptrdiff_t>(l) * matches;
        const std::vector<MatchResult> level(first, first + matches);
        double simulated = 0;
        LevelSummary out = Summarise(levelFrom + l, level, simulated);
        if (!level.empty()) {
            auto start = level.front().started, end = level.front().ended;
            for (const MatchResult& m : level)
                start = std::min(start, m.started), end = std::max(end, m.ended);
            out.wallSeconds = std::chrono::duration<double>(end - start).count();
        }
        out.speedup = out.wallSeconds > 0 ? simulated / out.wallSeconds : 0;
        onLevel(out);
    }
    for (auto& t : threads) t.join();
}

std::string ToJson(const LevelSummary& s) {
    return fmt::format(
        "{{\"level\": {}, \"matches\": {}, \"wins\": {}, \"losses\": {}, \"mean_match_seconds\": "
        "{:.2f}, "
        "\"p95_match_seconds\": {:.2f}, \"mean_balls_fired\": {:.1f}, \"peak_live_balls\": {}, "
        "\"wall_seconds\": {:.3f}, \"speedup\": {:.0f}, \"cpu_seconds\": {:.3f}, \"cpu_speedup\": "
        "{:.0f}}}",
        s.level, s.matches, s.wins, s.losses, s.meanMatchSeconds, s.p95MatchSeconds,
        s.meanBallsFired, s.peakLiveBalls, s.wallSeconds, s.speedup, s.cpuSeconds, s.cpuSpeedup);
}

std::string ToText(const LevelSummary& s) {
    const double rate = s.matches ? 100.0 * s.wins / s.matches : 0.0;
    return fmt::format(
        "level {:>3}: {} matches, {} won ({:.0f}%), {} lost; match {:.1f} s (p95 {:.1f} s); "
        "{:.1f} balls fired; peak {} live balls; {:.2f} s wall, {:.0f}x",
        s.level, s.matches, s.wins, rate, s.losses, s.meanMatchSeconds, s.p95MatchSeconds,
        s.meanBallsFired, s.peakLiveBalls, s.wallSeconds, s.speedup);
}

int RunSimulation(const AppOptions& options) {
    // The AI's aim diagnostics would drown the summary (and cost time): warnings and errors only.
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    const uint32_t seed = options.seed.value_or(0x5eed1234u);
    SimulateLevels(options.levelFrom, options.levelTo, options.simulate, seed, options,
                   [&](const LevelSummary& s) {
                       std::cout << (options.json ? ToJson(s) : ToText(s)) << std::endl;
                   });
    return 0;
}

}  // namespace app
