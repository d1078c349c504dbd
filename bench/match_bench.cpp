// One match frame's physics and logic with N live balls: the real game scene (level 10, gates
// drawn on both sides, walls, bar and a destructor hazard switched on), both cannons' balls
// topped up to N after every fixed step. Prints nanoseconds per ball per fixed step (best of
// three rounds) beside the engine-only teleport pattern of physics_bench (run it for the
// reference figure). `match_bench N` runs one size alone, for a profiler.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderSystem.h"
#include "game/field/Destructor.h"
#include "game/field/Player.h"
#include "game/match/GameManager.h"
#include "game/match/Level.h"
#include "game/match/LevelManager.h"
#include "game/match/PrefAndConst.h"
#include "game/scene/GameScene.h"
#include "game/scene/StaticsReset.h"
#include "sdk/Sdk.h"

namespace {

constexpr float kStep = 0.02f;

struct Match {
    std::unique_ptr<engine::Scene> scene;
    game::GameManager* gm = nullptr;

    Match() {
        game::ResetGameStatics();
        scene = std::make_unique<engine::Scene>(1234);
        scene->GetSystem<engine::RenderSystem>().SetSimulationOnly(true);  // physics and logic only
        sdk::SdkSettings settings;
        settings.headless = true;
        sdk::Sdk::Get(*scene).Configure(settings);
        game::GameSceneOptions options;
        options.simulation = true;
        options.loadingWait = 0.05f;
        game::RegisterGameScenes(*scene, options);
        scene->LoadScene(game::kLoadingSceneIndex);
        for (int i = 0; i < 200 && !game::GameManager::instance; ++i) scene->Step(kStep);
        gm = game::GameManager::instance.get();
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
        scene->time().SetFixedDeltaTime(kStep);
    }
    ~Match() {
        scene.reset();
        game::ResetGameStatics();
    }

    void TopUp(int n) {
        auto& rng = scene->random();
        game::Player* sides[2] = {gm->levelManager->playerScript.get(), gm->levelManager->iaScript.get()};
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

double Run(int n, int steps) {
    Match m;
    m.TopUp(n);
    for (int i = 0; i < 20; ++i) {
        m.scene->Step(kStep);
        m.TopUp(n);
    }
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < steps; ++i) {
        m.scene->Step(kStep);
        m.TopUp(n);
    }
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(t1 - t0).count() / (double(n) * steps);
}

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    if (argc == 2) {
        const int n = std::max(1, std::atoi(argv[1]));
        std::printf("match N=%d: %.1f ns per ball per step\n", n, Run(n, std::max(200, 2000000 / n)));
        return 0;
    }
    std::printf("match_bench: the game scene at level 10 with N live balls (gates, walls, bar, a destructor); "
                "ns per ball per fixed step (lower is better)\n");
    for (int n : {200, 1000, 3000}) {
        double best = 1e300;
        for (int round = 0; round < 3; ++round) best = std::min(best, Run(n, std::max(500, 2000000 / n)));
        std::printf("%6d %10.1f\n", n, best);
        std::fflush(stdout);
    }
    return 0;
}
