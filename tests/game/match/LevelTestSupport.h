#pragma once
// A small headless field for level tests: the controller, tuning table and level manager on an
// inactive object (none of their own start-up runs), two cannons at y = -+7 with nets at
// y = -+5.5, a central bar at the origin, side walls at x = +-3.4, and helpers to build a level
// by hand.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/TextMesh.h"
#include "game/common/Layers.h"
#include "game/field/Multiplicator.h"
#include "game/field/Player.h"
#include "game/field/WallCentral.h"
#include "game/match/GameManager.h"
#include "game/match/Level.h"
#include "game/match/LevelManager.h"
#include "game/match/PrefAndConst.h"
#include "game/match/RemoteConfigLoader.h"
#include "game/progression/ScoringManager.h"

namespace cctest {

class LevelFixture {
public:
    static constexpr float kSpawnY = 7.0f;
    static constexpr float kNetY = 5.5f;

    explicit LevelFixture(uint32_t seed = 4242u) : scene(seed) {
        scene.GetSystem<engine::Physics2D>().SetGravity({0, 0});

        scene.BeginBuild();
        auto& managers = scene.CreateGameObject("Managers");
        managers.SetActive(false);
        gm = &managers.AddComponent<game::GameManager>();
        prefs = &managers.AddComponent<game::PrefAndConst>();
        lm = &managers.AddComponent<game::LevelManager>();
        game::GameManager::instance() = gm;
        gm->prefScript = prefs;
        gm->levelManager = lm;
        gm->newLD = false;
        gm->leaderboard = false;
        prefs->multiLayer = game::LayerBit(game::kLayerMulti);
        prefs->wallLayer = game::LayerBit(game::kLayerWall);
        const int weightsPlayer[] = {3, 3, 2, 1, 0};
        const int weightsIA[] = {10, 5, 2, 1, 0};
        const int added[] = {1, 2, 3, 4, 9};
        prefs->mutiplicatorsData.clear();
        for (int t = 0; t < 5; ++t) {
            game::MultiplicatorPalier row;
            row.ballAdded = added[t];
            row.weightPlayer = weightsPlayer[t];
            row.weightIA = weightsIA[t];
            prefs->mutiplicatorsData.push_back(row);
        }

        auto& barObject = scene.CreateGameObject("CentralBar");
        barObject.SetTag(game::Tags::Central);
        barObject.SetLayer(game::kLayerWall);
        bar = &barObject.AddComponent<engine::BoxCollider2D>();
        bar->SetSize({5.2f, 0.3f});
        barObject.AddComponent<game::WallCentral>();
        lm->centralBar = bar;
        // Side walls: sliding hazards and gates shuttle between them.
        for (float x : {-3.9f, 3.9f}) {
            auto& wall = scene.CreateGameObject("Wall");
            wall.SetTag(game::Tags::Wall);
            wall.SetLayer(game::kLayerWall);
            wall.transform().SetPosition({x, 0, 0});
            wall.AddComponent<engine::BoxCollider2D>().SetSize({1.0f, 20.0f});
        }

        player = &Cannon("Player", false);
        ia = &Cannon("IA", true);
        lm->playerScript = player;
        lm->iaScript = ia;
        scene.EndBuild();
    }

    LevelFixture(const LevelFixture&) = delete;
    LevelFixture& operator=(const LevelFixture&) = delete;

    // An empty level (root, Level and a gate container) that becomes the current one.
    game::Level& MakeLevel() {
        auto& root = scene.CreateGameObject("Level");
        auto& level = root.AddComponent<game::Level>();
        auto& gates = scene.CreateGameObject("multiplicatorContainer", &root.transform());
        level.multiplicatorContainer = &gates.transform();
        lm->actualLevel = &level;
        return level;
    }

    // A gate as the level builder makes it: trigger box on the gate layer, a skin, a label.
    game::Multiplicator& AddGate(engine::Transform& parent, float x, float y,
                                 engine::Vector2 size = {1.0f, 0.3f}) {
        auto& go = scene.CreateGameObject("Gate", &parent);
        go.SetLayer(game::kLayerMulti);
        go.transform().SetPosition({x, y, 0});
        auto& box = go.AddComponent<engine::BoxCollider2D>();
        box.SetIsTrigger(true);
        box.SetSize(size);
        auto& gate = go.AddComponent<game::Multiplicator>();
        gate.colid = &box;
        auto& label = scene.CreateGameObject("Label", &go.transform());
        gate.valueText = &label.AddComponent<engine::TextMesh>();
        return gate;
    }

    // One gate per height, centred; the rows built and every gate initialised.
    game::Level& LevelWithRows(const std::vector<float>& heights) {
        game::Level& level = MakeLevel();
        for (float h : heights) AddGate(*level.multiplicatorContainer, 0, h);
        level.Initialisation();
        return level;
    }

    void SetBar(float y) { bar->transform().SetPosition({0, y, 0}); }

    engine::Scene scene;
    game::GameManager* gm = nullptr;
    game::PrefAndConst* prefs = nullptr;
    game::LevelManager* lm = nullptr;
    game::Player* player = nullptr;
    game::Player* ia = nullptr;
    engine::BoxCollider2D* bar = nullptr;

private:
    game::Player& Cannon(const std::string& name, bool isIA) {
        const float y = isIA ? kSpawnY : -kSpawnY;
        auto& root = scene.CreateGameObject(name);
        root.transform().SetPosition({0, y, 0});
        auto& spawn = scene.CreateGameObject("Spawn", &root.transform());
        auto& net = scene.CreateGameObject("Filet", &root.transform());
        net.transform().SetPosition({0, isIA ? kNetY : -kNetY, 0});
        auto& p = root.AddComponent<game::Player>();
        p.isIA = isIA;
        p.spawnPoint = &spawn.transform();
        p.filet = &net.transform();
        // The count labels, each in its own group as the scene has them.
        for (auto* label : {&p.ballNumberText, &p.ballRecoltedText}) {
            auto& group = scene.CreateGameObject("LabelGroup", &root.transform());
            auto& text = scene.CreateGameObject("Label", &group.transform());
            *label = &text.AddComponent<engine::TextMesh>();
        }
        return p;
    }
};

}  // namespace cctest
