#include "Simulator.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <iostream>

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
#include "game/scene/PlayerBot.h"

namespace app {

namespace {

constexpr float kFrame = 1.0f / 30.0f;      // virtual frame length
constexpr float kMatchLimit = 600.0f;       // game seconds before a match counts as lost
constexpr float kEndScreenLimit = 30.0f;    // game seconds to wait for the end screen
constexpr float kStartLimit = 30.0f;        // game seconds to wait for a match to start

// Processor seconds used by the calling thread so far.
double ThreadCpuSeconds() {
    timespec ts{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts) != 0) return 0;
    return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

bool Shown(const engine::Ref<engine::GameObject>& go) { return go && go->activeInHierarchy(); }

struct Match {
    bool won = false;
    double seconds = 0;
    int ballsFired = 0;
};

// Steps until `done` or `limit` game seconds; false on time-out.
template <class Fn>
bool StepUntil(engine::Scene& scene, float limit, Fn&& done) {
    const double start = scene.time().timeAsDouble();
    while (!done()) {
        if (scene.time().timeAsDouble() - start > limit) return false;
        scene.Step(kFrame);
    }
    return true;
}

}  // namespace

LevelSummary SimulateLevel(int level, int matches, uint32_t seed, const AppOptions& options) {
    LevelSummary out;
    out.level = level;
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = ThreadCpuSeconds();

    engine::Scene scene(seed);
    scene.GetSystem<engine::RenderSystem>().SetSimulationOnly(true);
    ApplySdkOptions(scene, options, /*headless=*/true);
    game::GameSceneOptions sceneOptions;
    sceneOptions.autoplay = true;
    sceneOptions.noviceBot = options.bot == "novice";
    sceneOptions.simulation = true;
    sceneOptions.loadingWait = 0.3f;
    game::RegisterGameScenes(scene, sceneOptions);
    scene.LoadScene(game::kLoadingSceneIndex);
    if (!StepUntil(scene, 30.0f, [] { return game::GameManager::instance.get() != nullptr; })) {
        std::cerr << "cannon-clash: the game scene did not load\n";
        return out;
    }
    auto& gm = *game::GameManager::instance;
    auto& levels = *gm.levelManager;
    auto* bot = levels.playerScript->GetComponent<game::PlayerBot>();
    bot->leaveEndScreens = false;
    bot->menuDelay = 0.1f;
    bot->thinkDelay = 0.1f;

    // The first restart runs on the game scene's first frame; start over at the asked level.
    scene.Step(kFrame);
    gm.level = level;
    gm.RestartForGame();

    std::vector<double> lengths;
    double simulated = 0;
    for (int m = 0; m < matches; ++m) {
        bot->ballsFired = 0;
        if (!StepUntil(scene, kStartLimit, [&] { return gm.gameOn; })) break;
        Match match;
        int peak = 0;
        const bool ended = StepUntil(scene, kMatchLimit, [&] {
            peak = std::max(peak, levels.playerScript->activeBalls + levels.iaScript->activeBalls);
            return !gm.gameOn;
        });
        match.seconds = gm.gameTime;
        if (!ended) gm.GameLose();
        StepUntil(scene, kEndScreenLimit, [&] { return Shown(gm.menuScript->winMenu) || Shown(gm.menuScript->loseMenu); });
        match.won = Shown(gm.menuScript->winMenu);
        match.ballsFired = bot->ballsFired;
        out.peakLiveBalls = std::max(out.peakLiveBalls, peak);
        (match.won ? out.wins : out.losses) += 1;
        lengths.push_back(match.seconds);
        out.meanBallsFired += match.ballsFired;
        gm.level = level;
        gm.RestartForGame();
    }
    simulated = scene.time().timeAsDouble();
    out.matches = static_cast<int>(lengths.size());
    if (out.matches > 0) {
        double sum = 0;
        for (double s : lengths) sum += s;
        out.meanMatchSeconds = sum / out.matches;
        out.meanBallsFired /= out.matches;
        std::sort(lengths.begin(), lengths.end());
        const size_t idx = static_cast<size_t>(std::ceil(0.95 * static_cast<double>(lengths.size()))) - 1;
        out.p95MatchSeconds = lengths[std::min(idx, lengths.size() - 1)];
    }
    out.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    out.speedup = out.wallSeconds > 0 ? simulated / out.wallSeconds : 0;
    out.cpuSeconds = ThreadCpuSeconds() - cpuStart;
    out.cpuSpeedup = out.cpuSeconds > 0 ? simulated / out.cpuSeconds : 0;
    return out;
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
        s.level, s.matches, s.wins, rate, s.losses, s.meanMatchSeconds, s.p95MatchSeconds, s.meanBallsFired,
        s.peakLiveBalls, s.wallSeconds, s.speedup);
}

int RunSimulation(const AppOptions& options) {
    // The AI's aim diagnostics would drown the summary (and cost time): warnings and errors only.
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    const uint32_t seed = options.seed.value_or(0x5eed1234u);
    for (int level = options.levelFrom; level <= options.levelTo; ++level) {
        const uint32_t levelSeed = seed + static_cast<uint32_t>(level - options.levelFrom) * 7919u;
        LevelSummary s = SimulateLevel(level, options.simulate, levelSeed, options);
        std::cout << (options.json ? ToJson(s) : ToText(s)) << std::endl;
    }
    return 0;
}

}  // namespace app
