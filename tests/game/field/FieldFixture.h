#pragma once
// A headless field for cannon, ball and gate tests: the real controller, tuning table, level
// manager and menu (on inactive objects, so none of their own start-up runs), a ball pool, two
// cannons with pivots, spawn points, nets and "PlayerWall" triggers, side walls, end walls and a
// central bar. Geometry follows the game's: walls at x = +-3.4, spawns at y = -+7, nets at
// y = -+5.5, bar at y = 0 spanning x in [-2.6, 2.6], end walls at y = +-8.6.
//
//   cctest::FieldFixture f;          // match running, player's cannon armed, AI idle
//   f.player->ballNumber = 5;
//   f.player->StartSequence(f.player->LaunchBalls());
//   f.scene.StepSeconds(1.0f);
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/PoolManager.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tweens.h"
#include "game/common/Layers.h"
#include "game/field/Ball.h"
#include "game/field/Multiplicator.h"
#include "game/field/Player.h"
#include "game/field/WallCentral.h"
#include "game/match/GameManager.h"
#include "game/match/LevelManager.h"
#include "game/match/MenuManager.h"
#include "game/match/PrefAndConst.h"
#include "game/match/RemoteConfigLoader.h"
#include "game/presentation/HapticManager.h"
#include "game/quality/AutoQuality.h"

namespace cctest {

class FieldFixture {
public:
    static constexpr float kWallX = 3.4f;
    static constexpr float kSpawnY = 7.0f;
    static constexpr float kNetY = 5.5f;
    static constexpr float kEndWallY = 8.6f;
    static constexpr float kBarHalfWidth = 2.6f;

    explicit FieldFixture(uint32_t seed = 1234u) : scene(seed) {
        auto& physics = scene.GetSystem<engine::Physics2D>();
        physics.SetGravity({0, 0});
        physics.IgnoreLayerCollision(game::kLayerBall, game::kLayerBall);
        scene.GetSystem<engine::Input>().SetScreenSize(540, 960);

        scene.BeginBuild();
        BuildManagers();
        BuildField();
        player = BuildCannon("Player", false);
        ia = BuildCannon("IA", true);
        levelManager->playerScript = player;
        levelManager->iaScript = ia;
        scene.EndBuild();
        // The first level's help scales every push; the tests of that help switch it on.
        game::RemoteConfigLoader::remoteFTUE().playerBallPowerUp = false;
        game::RemoteConfigLoader::remoteFTUE().degressiveIABallPower = false;

        player->Initialisation();
        ia->Initialisation();
        player->RestartForGame();
        ia->RestartForGame();
        // The AI stays idle unless a test arms it (canShoot = true or StartGame()).
        ia->canShoot = false;
        gm->gameOn = true;
        gm->firstClickTimer = 0;
    }

    FieldFixture(const FieldFixture&) = delete;
    FieldFixture& operator=(const FieldFixture&) = delete;

    // A gate of row `row` at (x, y), initialised and active (collider on, full scale).
    game::Multiplicator& AddGate(float x, float y, int row, engine::Vector2 size = {1.0f, 0.4f}) {
        auto& go = scene.CreateGameObject("Gate");
        go.SetLayer(game::kLayerMulti);
        go.transform().SetPosition({x, y, 0});
        auto& box = go.AddComponent<engine::BoxCollider2D>();
        box.SetSize(size);
        box.SetIsTrigger(true);
        auto& gate = go.AddComponent<game::Multiplicator>();
        gate.colid = &box;
        gate.Initialisation();
        gate.SetValue(row);
        gate.colid->SetEnabled(true);
        gate.activated = true;
        return gate;
    }

    // A static box with a tag on a layer.
    engine::GameObject& AddBox(const std::string& name, const std::string& tag, int layer,
                               engine::Vector2 centre, engine::Vector2 size, bool trigger = false) {
        auto& go = scene.CreateGameObject(name);
        go.SetTag(tag);
        go.SetLayer(layer);
        go.transform().SetPosition({centre.x, centre.y, 0});
        auto& box = go.AddComponent<engine::BoxCollider2D>();
        box.SetSize(size);
        box.SetIsTrigger(trigger);
        return go;
    }

    // The live balls of a cannon (those in its container).
    std::vector<game::Ball*> BallsOf(const game::Player& p) const {
        if (!p.ballContainer) return {};
        return p.ballContainer->gameObject().GetComponentsInChildren<game::Ball>();
    }

    // Queues primary-pointer events; positions in window pixels, top-left origin.
    void PointerDown(float x, float y = 480) {
        scene.GetSystem<engine::Input>().Queue(engine::MouseButtonEvent{0, true, {x, y}});
    }
    void PointerMove(float x, float y = 480) {
        scene.GetSystem<engine::Input>().Queue(engine::MouseMoveEvent{{x, y}});
    }
    void PointerUp(float x, float y = 480) {
        scene.GetSystem<engine::Input>().Queue(engine::MouseButtonEvent{0, false, {x, y}});
    }

    engine::Scene scene;
    game::GameManager* gm = nullptr;
    game::PrefAndConst* prefs = nullptr;
    game::LevelManager* levelManager = nullptr;
    game::MenuManager* menu = nullptr;
    Tavory::Pattern::PoolManager* pool = nullptr;
    game::Player* player = nullptr;
    game::Player* ia = nullptr;
    engine::BoxCollider2D* bar = nullptr;
    game::WallCentral* wallCentral = nullptr;
    engine::GameObject* tuto = nullptr;
    engine::GameObject* freezeFx = nullptr;

private:
    // A pooled effect: a root and a first child with the particles (the gate effect's layout).
    static void EffectBuilder(engine::GameObject& root) {
        auto& child = root.scene().CreateGameObject("Particles", &root.transform());
        child.AddComponent<engine::ParticleSystem>();
    }

    void BuildManagers() {
        // Inactive: their Awake (saved data, start-up order) stays out of these tests.
        auto& managers = scene.CreateGameObject("Managers");
        managers.SetActive(false);
        gm = &managers.AddComponent<game::GameManager>();
        prefs = &managers.AddComponent<game::PrefAndConst>();
        levelManager = &managers.AddComponent<game::LevelManager>();
        menu = &managers.AddComponent<game::MenuManager>();
        game::GameManager::instance() = gm;
        gm->prefScript = prefs;
        gm->levelManager = levelManager;
        gm->menuScript = menu;
        gm->leaderboard = false;

        prefs->wallLayer = game::LayerBit(game::kLayerWall);
        prefs->multiLayer = game::LayerBit(game::kLayerMulti);
        prefs->baseBalls = 3;
        prefs->maxBallsPerPlayer = 200;
        prefs->maxBallsIA = 30;
        prefs->addBallEveryLevelIA = 5;
        prefs->anglePerBall = 10;
        prefs->ballDecal = 0.1f;
        prefs->securityTime = 0.5f;
        prefs->TimeAddedSpeed = 0.5f;
        prefs->addedSpeedToBall = 2;
        prefs->directionCheckNumber = 8;
        for (int c = 0; c <= static_cast<int>(game::ColorName::LightBlue); ++c)
            prefs->colorDictionary[static_cast<game::ColorName>(c)] = game::ColorData{};
        prefs->mutiplicatorsData.clear();
        for (int added : {1, 2, 3, 4, 9}) {
            game::MultiplicatorPalier row;
            row.ballAdded = added;
            prefs->mutiplicatorsData.push_back(row);
        }

        auto& tutoObject = scene.CreateGameObject("Tuto");
        tutoObject.SetActive(false);
        tuto = &tutoObject;
        menu->tuto = tuto;

        auto& fx = scene.CreateGameObject("FreezeFx");
        fx.SetActive(false);
        freezeFx = &fx;
        levelManager->freezeFx = freezeFx;

        auto& poolObject = scene.CreateGameObject("Pool");
        pool = &poolObject.AddComponent<Tavory::Pattern::PoolManager>();
        pool->CreatePool("Ball", engine::Prefab("Ball", game::Ball::BuildBallObject), 20, false);
        pool->CreatePool("BallExplosionFX", engine::Prefab("BallExplosionFX", EffectBuilder), 4,
                         false);
        pool->CreatePool("MultiFX", engine::Prefab("MultiFX", EffectBuilder), 4, false);
    }

    void BuildField() {
        using game::kLayerWall;
        const float h = 20.0f;
        AddBox("WallLeft", game::Tags::Wall, kLayerWall, {-kWallX - 0.5f, 0}, {1.0f, h});
        AddBox("WallRight", game::Tags::Wall, kLayerWall, {kWallX + 0.5f, 0}, {1.0f, h});
        AddBox("EndWallTop", game::Tags::EndWall, kLayerWall, {0, kEndWallY + 0.5f},
               {2 * kWallX, 1.0f});
        AddBox("EndWallBottom", game::Tags::EndWall, kLayerWall, {0, -kEndWallY - 0.5f},
               {2 * kWallX, 1.0f});
        auto& barObject = AddBox("CentralBar", game::Tags::Central, kLayerWall, {0, 0},
                                 {2 * kBarHalfWidth, 0.3f});
        bar = barObject.GetComponent<engine::BoxCollider2D>();
        wallCentral = &barObject.AddComponent<game::WallCentral>();
        levelManager->centralBar = bar;
        levelManager->bar = &barObject;
    }

    game::Player* BuildCannon(const std::string& name, bool isIA) {
        const float y = isIA ? kSpawnY : -kSpawnY;
        auto& root = scene.CreateGameObject(name);
        root.transform().SetPosition({0, y, 0});
        // The AI's node faces down the field, so its pivot's up axis points at the player.
        if (isIA) root.transform().SetEulerAngles({0, 0, 180});
        auto& pivot = scene.CreateGameObject("Pivot", &root.transform());
        auto& spawn = scene.CreateGameObject("Spawn", &pivot.transform());
        auto& net = scene.CreateGameObject("Filet", &root.transform());
        net.transform().SetPosition({0, isIA ? kNetY : -kNetY, 0});
        AddBox(name + "Wall", game::Tags::PlayerWall, game::kLayerTrigger, {0, y}, {3.2f, 1.2f},
               true);

        auto& p = root.AddComponent<game::Player>();
        p.isIA = isIA;
        p.pointerContainer = &pivot;
        p.spawnPoint = &spawn.transform();
        p.filet = &net.transform();
        p.angleMax = 60;
        p.rotateSpeed = 2;
        p.pushPower = 0.1f;
        return &p;
    }
};

}  // namespace cctest
