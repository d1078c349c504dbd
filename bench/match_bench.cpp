// One match frame's physics and logic with N live balls: the real game scene (level 10, gates
// drawn on both sides, walls, bar and a destructor hazard switched on), both cannons' balls
// topped up to N after every fixed step. The match stays in play for every timed step: both
// cannons push with zero power (the push code still runs) and the bar is put back at the centre,
// and a step that finds the match over fails the run. Prints nanoseconds per ball per fixed step,
// the median of five rounds, and one `ratios:` line (per-ball cost at 200 and 3,000 balls over
// 1,000). `match_bench N` runs one size alone, for a profiler.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/RenderSystem.h"
#include "game/field/Destructor.h"
#include "game/field/Player.h"
#include "game/match/GameManager.h"
#include "game/match/Level.h"
#include "game/match/LevelManager.h"
#include "game/match/PrefAndConst.h"
#include "game/scene/GameScene.h"
#include "game/scene/HeadlessGame.h"
#include "sdk/Sdk.h"

namespace {

constexpr float kStep = 0.02f;
constexpr int kRounds = 5;

struct Match {
    std::unique_ptr<game::HeadlessGame> game;
    engine::Scene* scene = nullptr;
    game::GameManager* gm = nullptr;

    Match() {
        game::HeadlessGameOptions boot;
        boot.seed = 1234;
        boot.simulationOnly = true;  // physics and logic only
        boot.scene.simulation = true;
        boot.scene.loadingWait = 0.05f;
        game = std::make_unique<game::HeadlessGame>(std::move(boot));
        game->SetFrameSeconds(kStep);
        game->Boot(4.0f);
        scene = &game->scene();
        gm = game->gm();
        scene->Step(kStep);
        gm->level = 10;
        gm->enemySelection = false;  // straight into the match
        gm->RestartForGame();
        gm->StartSequence(gm->StartGame());
        for (int i = 0; i < 200 && !gm->gameOn; ++i) scene->Step(kStep);
        if (auto& level = gm->levelManager->actualLevel; level && !level->allDestructors.empty())
            level->allDestructors.front()->ActivateDestru();
        // Ball stocks never run out here: the cannons only serve as owners.
        gm->levelManager->iaScript->canShoot = false;
        gm->levelManager->playerScript->canShoot = false;
        // Balls still hit the bar, but it never moves: the match stays in play however long.
        gm->levelManager->iaScript->pushPower = 0;
        gm->levelManager->playerScript->pushPower = 0;
        scene->time().SetFixedDeltaTime(kStep);
    }

    // One timed step; false (after a message) once the match is no longer in play.
    bool Step(int n) {
        scene->Step(kStep);
        if (auto& bar = gm->levelManager->centralBar) {
            const engine::Vector3 p = bar->transform().position();
            if (p.y != 0) bar->transform().SetPosition({p.x, 0, p.z});
        }
        TopUp(n);
        if (gm->gameOn) return true;
        std::fprintf(stderr, "match_bench: the match ended during the timed steps\n");
        return false;
    }
    ~Match() { game.reset(); }

    void TopUp(int n) {
        auto& rng = scene->random();
        game::Player* sides[2] = {gm->levelManager->playerScript.get(),
                                  gm->levelManager->iaScript.get()};
        int live = sides[0]->activeBalls + sides[1]->activeBalls;
        for (int i = 0; live < n; ++i, ++live) {
            game::Player& owner = *sides[i % 2];
            const float sign = owner.isIA ? -1.0f : 1.0f;
            engine::Vector3 pos{rng.Range(-3.0f, 3.0f), sign * -rng.Range(0.8f, 6.5f), 0};
            engine::Vector3 dir{rng.Range(-0.7f, 0.7f), sign, 0};
            owner.CreateBall(pos, dir, nullptr, nullptr);
        }
    }
};

// Nanoseconds per ball per step, or a negative value when the match left play.
double Run(int n, int steps) {
    Match m;
    if (!m.gm || !m.gm->gameOn) {
        std::fprintf(stderr, "match_bench: the match did not start\n");
        return -1;
    }
    m.TopUp(n);
    for (int i = 0; i < 20; ++i)
        if (!m.Step(n)) return -1;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < steps; ++i)
        if (!m.Step(n)) return -1;
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(t1 - t0).count() / (double(n) * steps);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t h = v.size() / 2;
    return v.size() % 2 ? v[h] : 0.5 * (v[h - 1] + v[h]);
}

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    if (argc == 2) {
        const int n = std::max(1, std::atoi(argv[1]));
        const double ns = Run(n, std::max(200, 2000000 / n));
        if (ns < 0) return 1;
        std::printf("match N=%d: %.1f ns per ball per step\n", n, ns);
        return 0;
    }
    std::printf(
        "match_bench: the game scene at level 10 in play with N live balls (gates, walls, bar, a "
        "destructor); ns per ball per fixed step, median of %d rounds (lower is better)\n",
        kRounds);
    std::printf("%6s %10s %10s %10s\n", "N", "median", "min", "max");
    const int sizes[] = {200, 1000, 3000};
    double medians[3] = {};
    for (int k = 0; k < 3; ++k) {
        const int n = sizes[k];
        std::vector<double> rounds;
        for (int round = 0; round < kRounds; ++round) {
            const double ns = Run(n, std::max(300, 1000000 / n));
            if (ns < 0) return 1;
            rounds.push_back(ns);
        }
        medians[k] = Median(rounds);
        std::printf("%6d %10.1f %10.1f %10.1f\n", n, medians[k],
                    *std::min_element(rounds.begin(), rounds.end()),
                    *std::max_element(rounds.begin(), rounds.end()));
        std::fflush(stdout);
    }
    std::printf("ratios: match@200/match@1000=%.2f match@3000/match@1000=%.2f\n",
                medians[0] / medians[1], medians[2] / medians[1]);
    return 0;
}
