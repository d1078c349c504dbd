/*
 * Assembles the game's two scenes in code. RegisterGameScenes only stores builders and a startup
 * hook, which the engine runs later; the loading scene then passes the game scene's index to its
 * LoadingScreenManager. BuildGameScene sets up physics layers, adapters and skins first, then
 * loads one local Tuning that feeds the helper builders, and finally wires the managers they
 * return into GameManager, the last object made. Code outside the game reaches it through
 * stateless adapters stored in the scene's Seams; they look up the managers at call time, so they
 * can be installed before those managers exist.
 */
#include "game/scene/GameScene.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/PoolManager.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/FlagTable.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/storage/Storage.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/common/GameContext.h"
#include "game/common/Layers.h"
#include "game/common/Seams.h"
#include "game/common/Tuning.h"
#include "game/field/ObjectGenerator.h"
#include "game/field/Player.h"
#include "game/field/PlayerSkinData.h"
#include "game/framework/BinaryPrefsSaver.h"
#include "game/framework/Category.h"
#include "game/framework/FabricTailor.h"
#include "game/framework/ShopButton.h"
#include "game/match/CameraManager.h"
#include "game/match/GameManager.h"
#include "game/match/Level.h"
#include "game/match/LevelBuilder.h"
#include "game/match/LevelManager.h"
#include "game/match/LevelTemplate.h"
#include "game/match/LoadingScreenManager.h"
#include "game/match/MenuManager.h"
#include "game/match/PrefAndConst.h"
#include "game/match/RemoteConfigLoader.h"
#include "game/match/ZoningDefaults.h"
#include "game/match/ZoningManager.h"
#include "game/presentation/HapticManager.h"
#include "game/presentation/LocKeys.h"
#include "game/presentation/LocManager.h"
#include "game/presentation/SkinLibrary.h"
#include "game/presentation/SoundManager.h"
#include "game/progression/IncrementalConfig.h"
#include "game/progression/IncrementalManager.h"
#include "game/progression/MiniGameManager.h"
#include "game/quality/AutoQuality.h"
#include "game/quality/FPSDisplayer.h"
#include "game/quality/PhysicsDeviceParameter.h"
#include "game/quality/QualityChoice.h"
#include "game/scene/FieldBuilder.h"
#include "game/scene/Looks.h"
#include "game/scene/MenuBuilder.h"
#include "game/scene/PlayerBot.h"
#include "game/scene/ScreenPoser.h"
#include "game/services/TavoryManager.h"

namespace game {

using engine::GameObject;
using engine::Scene;
using looks::Palette;

namespace {

// Copies the tuning values into the component that other objects read at run time, and builds the
// prefabs and materials that go with them. Meant for a freshly added component: the tier and
// colour lists are cleared first, but flag names are appended, so a second call would list each
// flag twice.
void FillPrefAndConst(PrefAndConst& pref, const Tuning& t,
                      const std::shared_ptr<PlayerSkinData>& sides) {
    pref.ballPrefab = MakeBallPrefab(t, sides);
    pref.bubbleRVPrefab = MakeBubblePrefab();
    pref.elementFlagPrefab = MakeFlagRowPrefab();
    const engine::FlagTable flags = engine::FlagTable::LoadDefault();
    // Names go in with the order of the flag table, so an index into flagNames is also an index
    // into that table.
    for (const auto& flag : flags.flags()) pref.flagNames.push_back(flag.name);
    pref.coinFx = MakeCoinFxPrefab();
    pref.mysteryRevelationFx = MakeCoinFxPrefab();
    pref.bubbleExplosionFx = MakeBubbleBurstPrefab();
    // These two fields hold bit masks, whereas IgnoreLayerCollision in SetUpPhysicsLayers takes
    // plain layer indices; the two forms must not be mixed.
    pref.wallLayer = LayerBit(kLayerWall);
    pref.multiLayer = LayerBit(kLayerMulti);
    pref.anglePerBall = t.anglePerBall;
    pref.addedSpeedToBall = t.addedSpeedToBall;
    pref.TimeAddedSpeed = t.TimeAddedSpeed;
    pref.ballDecal = t.ballDecal;
    pref.securityTime = t.securityTime;
    pref.defaulFixedDeltaTime = t.defaulFixedDeltaTime;
    pref.maxBallsPerPlayer = t.maxBallsPerPlayer;
    pref.maxBallsIA = t.maxBallsIA;
    pref.addBallEveryLevelIA = t.addBallEveryLevelIA;
    pref.directionCheckNumber = t.directionCheckNumber;
    pref.skinMaterial = engine::Material::Create("Unlit", Palette("white"));
    pref.bonusLevelMaterial = engine::Material::Create("Field", Palette("gold"));
    pref.bonusLevelMaterial->SetColor("_TopColor", Palette("goldLight"));
    pref.mutiplicatorsData.clear();
    // One entry per tier, in tuning order, so the position in mutiplicatorsData follows the
    // position in the tuning. Each tier gets a material of its own, so recolouring one leaves the
    // others alone.
    for (const auto& tier : t.tiers) {
        MultiplicatorPalier p;
        p.ballAdded = tier.ballAdded;
        p.material = engine::Material::Create("Unlit", tier.color);
        p.ballColor = tier.ballColor;
        pref.mutiplicatorsData.push_back(p);
    }
    pref.colorOrganizer.clear();
    for (const auto& [name, color] : t.colors) {
        ColorOrganizer entry;
        entry.colorName = name;
        // Only the normal colour comes from the tuning; the other members of colorData, if used,
        // keep their defaults.
        entry.colorData.normalColor = color;
        pref.colorOrganizer.push_back(entry);
    }
}

// Places the camera at the menu pose and stores both poses in the manager, so the scene opens on
// the menu view and the match pose is at hand for later. BuildGameScene also reads cameraDataStart
// and thisCamera from the result when it sets up the zoning, so both must be filled here.
CameraManager& BuildCamera(Scene& scene, const Tuning& t) {
    auto& go = scene.CreateGameObject("Main Camera");
    go.transform().SetPosition(t.menuPose.position);
    go.transform().SetEulerAngles(t.menuPose.rotation);
    auto& camera = go.AddComponent<engine::Camera>();
    camera.SetFieldOfView(t.menuPose.fov);
    // The inverted mask draws every layer except the shop stage, which this camera must not show
    // inside the field view.
    camera.SetCullingMask(~LayerBit(kLayerShopStage));
    camera.SetBackgroundColor(Palette("sky"));
    auto& manager = go.AddComponent<CameraManager>();
    manager.thisCamera = &camera;
    manager.cameraDataStart = {t.menuPose.position, t.menuPose.rotation, t.menuPose.fov};
    manager.cameraDataInGame = {t.matchPose.position, t.matchPose.rotation, t.matchPose.fov};
    return manager;
}

void BuildPools(Scene& scene) {
    auto& go = scene.CreateGameObject("PoolManager");
    auto& pools = go.AddComponent<Tavory::Pattern::PoolManager>();
    // A pool is identified by its name string here, so renaming one means changing the code that
    // asks for it as well.
    pools.m_StartupPools = {{"BallExplosionFX", MakeExplosionFxPrefab(), 48, false},
                            {"MultiFX", MakeMultiFxPrefab(), 16, false}};
}

// Creates one child object per sound, so each has its own volume and pitch. The two sides share
// clips and differ by settings: the pop plays at volume 0.6 and pitch 1.0 for one side, and at
// 0.45 and 0.8 for the IA side, which makes it quieter and lower.
SoundManager& BuildSounds(Scene& scene) {
    auto& go = scene.CreateGameObject("SoundManager");
    auto& sounds = go.AddComponent<SoundManager>();
    auto& audio = scene.GetSystem<engine::AudioSystem>();
    // Captures the locals of this function by reference, so the lambda must not be kept beyond it.
    // The returned Ref points at a component owned by the scene.
    auto source = [&](const char* name, const char* clip, float volume, float pitch) {
        auto& child = scene.CreateGameObject(name, &go.transform());
        auto& s = child.AddComponent<engine::AudioSource>(audio.GetClip(clip));
        s.SetVolume(volume);
        s.SetPitch(pitch);
        return engine::Ref<engine::AudioSource>(&s);
    };
    sounds.popSound = source("PopSound", "pop", 0.6f, 1.0f);
    sounds.popSoundIA = source("PopSoundIA", "pop", 0.45f, 0.8f);
    sounds.xSound = source("XSound", "gate", 0.3f, 1.0f);
    sounds.xSoundIA = source("XSoundIA", "gate", 0.25f, 0.85f);
    return sounds;
}

// Needs the finished FieldRefs, so BuildField has to run first. The references are copied out one
// by one, which lets the caller's FieldRefs go away afterwards.
LevelManager& BuildLevelManager(Scene& scene, const Tuning& t, const FieldRefs& field) {
    auto& go = scene.CreateGameObject("LevelManager");
    auto& levels = go.AddComponent<LevelManager>();
    levels.playerScript = field.player;
    levels.iaScript = field.ia;
    levels.centralBar = field.bar;
    levels.cylinder = field.cylinder;
    levels.bar = field.barFlat;
    levels.freezeFx = field.freezeFx;
    levels.winFx = field.winFx;
    levels.cylindRotationSpeed = t.cylindRotationSpeed;
    // The level set is loaded and handed over last, once the manager holds its field references.
    LevelBuilder::AssignTo(levels, LevelSet::LoadShared(LevelSet::DefaultFolder()), looks::Style());
    return levels;
}

// The object's own position is the origin of the coin layout; spacing, counts and rotation are
// passed on from the tuning unchanged.
ObjectGenerator& BuildCoinGenerator(Scene& scene, const Tuning& t) {
    auto& go = scene.CreateGameObject("DiamondGenerator");
    go.transform().SetPosition(t.coinOrigin);
    auto& gen = go.AddComponent<ObjectGenerator>();
    gen.objectPrefab = MakeCoinPrefab(t);
    gen.spaceBetweenX = t.coinSpaceX;
    gen.spaceBetweenY = t.coinSpaceY;
    gen.xSize = t.coinXSize;
    gen.ySize = t.coinYSize;
    gen.random = t.coinRandom;
    gen.rotation = t.coinRotation;
    return gen;
}

}  // namespace

// Builds nothing itself. The lambdas hold their own copy of the options because they run after
// this call returns, when the caller's object may be gone; the hook holds the scene by reference,
// so the scene must outlive it.
void RegisterGameScenes(Scene& scene, const GameSceneOptions& options) {
    // The device rank becomes the first quality level once the first scene is up.
    // The physics set-up first, so a forced level reaches it through the first change.
    // A level from the command line wins over the player's stored choice for this run.
    scene.AddStartupHook([&scene, options] {
        // The order of precedence is command line, then stored choice, then no forced level. With
        // qualityLevel 2 and a stored 0, forced is 2 and the store is never read. A simulation
        // skips the store, so a choice saved on the machine cannot change its runs; without a
        // command-line level, forced stays empty and AssessQuality is left to pick.
        std::optional<int> forced = options.qualityLevel;
        if (!forced && !options.simulation)
            forced = QualityChoice::StoredChoice(
                scene.GetSystem<engine::Storage>().prefs(),
                Tavory::Analysis::Optimization::AutoQuality::PresetCount());
        PhysicsDeviceParameter::Initialize();
        Tavory::Analysis::Optimization::AutoQuality::AssessQuality(options.autoQualityLoop, forced);
    });
    scene.RegisterScene(kLoadingSceneIndex, "Loading",
                        [options](Scene& s) { BuildLoadingScene(s, options); });
    scene.RegisterScene(kGameSceneIndex, "Game",
                        [options](Scene& s) { BuildGameScene(s, options); });
}

// Sets up the objects that must survive the scene change, then a minimal canvas, and last the
// manager that moves on to the game scene.
void BuildLoadingScene(Scene& scene, const GameSceneOptions& options) {
    auto& cam = scene.CreateGameObject("Main Camera");
    cam.transform().SetPosition({0, 0, -10});
    cam.AddComponent<engine::Camera>().SetBackgroundColor(Palette("skyDeep"));

    // Kept for the whole run: the remote settings holder and the framework's boot.
    auto& remote = scene.CreateGameObject("RemoteConfigLoader");
    // Survives the load because the game scene's adapters keep asking RemoteConfigLoader for
    // settings and balancing.
    remote.AddComponent<RemoteConfigLoader>();
    scene.DontDestroyOnLoad(remote);
    auto& prefsSaver = scene.CreateGameObject("BinaryPrefsSaver");
    prefsSaver.AddComponent<Tavory::Data::BinaryPrefsSaver>();
    scene.DontDestroyOnLoad(prefsSaver);
    // Either option is enough to create the read-out. With only the toggle key set it starts
    // hidden, and the key can still bring it up; with neither, no object exists.
    if (options.fpsReadout || options.fpsToggleKey) {
        auto& fps = scene.CreateGameObject("FPSDisplayer");
        auto& displayer = fps.AddComponent<Tavory::Analysis::FPSDisplayer>();
        displayer.shown = options.fpsReadout;
        displayer.toggleKey = options.fpsToggleKey;
        scene.DontDestroyOnLoad(fps);
    }
    if (!options.simulation) {
        auto& fabric = scene.CreateGameObject("Fabric");
        fabric.AddComponent<Tavory::Pattern::FabricTailor>();
        scene.DontDestroyOnLoad(fabric);
    }

    auto& canvas = engine::ui::Canvas::Create(scene, "Canvas");
    auto* root = canvas.GetComponent<engine::ui::RectTransform>();
    auto& titleRt = engine::ui::RectTransform::Create(scene, "Title", root);
    // Both labels are anchored to the centre of the canvas. The title, 160 high at 180, spans 100
    // to 260, and the loading line, 100 high at -60, spans -110 to -10, so they leave a gap of 110
    // units.
    titleRt.Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 180}, {1000, 160});
    auto& title = looks::Label(scene, &titleRt, "CANNON CLASH", 120, Palette("white"));
    LocManager::UpdateTMP(title);
    auto& loadingRt = engine::ui::RectTransform::Create(scene, "Loading", root);
    loadingRt.Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -60}, {800, 100});
    auto& loading = looks::Label(scene, &loadingRt, "loading", 64, Palette("goldLight"));
    LocManager::UpdateTMP(loading);
    // Replaces the literal given at creation with the localised text, so the literal is just a
    // starting value.
    loading.SetText(LocManager::Get(LocKeys::kGenericLoading));

    auto& manager =
        scene.CreateGameObject("LoadingScreenManager").AddComponent<LoadingScreenManager>();
    // Must be the index under which RegisterGameScenes registered the game scene; both use the
    // same constant.
    manager.sceneIndex = kGameSceneIndex;
    manager.waitTime = options.loadingWait;
    manager.loadingText = &loading;
}

// Changes the scene's shared physics system, so it runs before any field object is built.
static void SetUpPhysicsLayers(Scene& scene) {
    auto& physics = scene.GetSystem<engine::Physics2D>();
    // Without gravity a body keeps the velocity it is given instead of being pulled along y.
    physics.SetGravity({0, 0});
    // Balls never meet balls; gates, coins and the collection zones only ever meet balls.
    physics.IgnoreLayerCollision(kLayerBall, kLayerBall);
    // Switches off contacts among the four field layers and between each of them and the default
    // layer. The 20 calls cover 14 distinct pairs, since a pair such as wall and obstacle comes up
    // in both orders. The ball layer is in neither list, so balls still meet all four; a new layer
    // that should meet only balls belongs in both lists.
    for (int a : {kLayerMulti, kLayerTrigger, kLayerWall, kLayerObstacle})
        for (int b : {kLayerMulti, kLayerTrigger, kLayerWall, kLayerObstacle, kLayerDefault})
            physics.IgnoreLayerCollision(a, b);
}

namespace {
// The framework sits below the game: it reads these switches through the scene's seams.
class GameShopSwitches final : public IShopSwitches {
public:
    // Read on each call and not cached, so a change in the remote settings shows at the next
    // query.
    bool CrossPromoOn() const override { return RemoteConfigLoader::RemoteSettings().crosspromo; }
    // The adapter is installed before GameManager is created, so an early query finds no instance
    // and gets false.
    bool SkinShopOn() const override {
        return GameManager::instance() && GameManager::instance()->skinShop;
    }
    void SetCrossPromo(bool show) override {
        if (show)
            TavoryManager::ShowCrossPromo();
        else
            TavoryManager::HideCrossPromo();
    }
};

class RemoteEconomy final : public IEconomy {
public:
    // Passes on the current remote figure at each call; nothing is stored here.
    float EconomicMultiplier() const override {
        return RemoteConfigLoader::RemoteBalancing().economicMultiplier;
    }
};
// The level's coin board shows the wheel's figure.
class WheelGains final : public ILevelGains {
public:
    // Walks from the controller to its menus to the running mini game, and each link may be
    // missing. Any gap gives 0, so the board can ask at any time, including when no wheel is
    // active.
    int GetGains() const override {
        const auto* gm = GameManager::instance().get();
        const auto* wheel = gm && gm->menuScript ? gm->menuScript->actualMiniGame.get() : nullptr;
        return wheel ? wheel->GetGains() : 0;
    }
};
}  // namespace

// Assigning new adapters replaces those of an earlier build of the scene. As they hold no state,
// nothing is lost by that.
static void HookFrameworkToGame(Scene& scene) {
    Seams& seams = GameContext::Of(scene).Get<Seams>();
    seams.shop = std::make_shared<GameShopSwitches>();
    seams.economy = std::make_shared<RemoteEconomy>();
    seams.levelGains = std::make_shared<WheelGains>();
}

// The skin templates and their icons, before anything shows a skin.
static void BuildSkins(Scene& scene, const PlayerSkinData& sides) {
    auto& library = scene.GetSystem<SkinLibrary>();
    // The models go in before the icons are registered, since the icons are made for the templates
    // the library holds. The player's material comes from the same side looks that dress the
    // cannons.
    library.SetModels(
        SkinLibrary::LoadModels(scene.GetSystem<engine::Storage>().resources(), looks::Style()),
        sides.playerSkinMaterial, Palette("playerTeam"), Palette("ink"));
    library.RegisterIcons(scene.GetSystem<engine::RenderSystem>());
}

// The cannons read the upgrades through these hooks (only with `incremental` on).
namespace {
// Each read falls back to a neutral figure when there is no IncrementalManager: 0 for the ball
// count and its maximum, 1 for the speed. Cannons can therefore read these values without checking
// whether upgrades are on.
class IncrementalUpgrades final : public IUpgradeValues {
public:
    float BallCountValue() const override {
        return Value(EIncrementalType::BALLSCOUNT, false, 0.0f);
    }
    float BallCountMax() const override { return Value(EIncrementalType::BALLSCOUNT, true, 0.0f); }
    float BallSpeedValue() const override {
        return Value(EIncrementalType::BALLSSPEED, false, 1.0f);
    }

private:
    // Looks the manager up on every call, because this object is installed before
    // BuildIncrementalManager runs. The flag picks the highest reachable value over the current
    // one, and none is what comes back without a manager.
    static float Value(EIncrementalType type, bool max, float none) {
        const IncrementalManager* m = IncrementalManager::Instance();
        if (!m) return none;
        return max ? m->GetMaxValue(type) : m->GetValue(type);
    }
};
}  // namespace

// Sets only the upgrades member and leaves the three adapters from HookFrameworkToGame in place.
static void HookUpgradesToCannons(Scene& scene) {
    GameContext::Of(scene).Get<Seams>().upgrades = std::make_shared<IncrementalUpgrades>();
}

// The object is created even with upgrades off, and then returns with an empty config list and no
// files read.
static IncrementalManager& BuildIncrementalManager(Scene& scene) {
    auto& go = scene.CreateGameObject("IncrementalManager");
    auto& manager = go.AddComponent<IncrementalManager>();
    if (!IncrementalManager::LatchEnabled()) return manager;  // it switches itself off
    const auto& resources = scene.GetSystem<engine::Storage>().resources();
    // A config that fails to load is skipped, so the list may hold fewer than three entries. If
    // BallsSpeed were missing, OfflineEarnings would sit at index 1, so a position in the list
    // does not tell which upgrade it is.
    for (const char* name :
         {"Incremental/BallsCount", "Incremental/BallsSpeed", "Incremental/OfflineEarnings"})
        if (auto config = IncrementalConfig::Load(resources, name))
            manager.m_IncrementalConfigs.push_back(config);
    return manager;
}

// The order matters: later steps take references returned by earlier ones, and GameManager needs
// nearly all of them. Objects are owned by the scene, so the local references here are used for
// wiring and not for lifetime.
void BuildGameScene(Scene& scene, const GameSceneOptions& options) {
    // Everything of this scene sees the upgrades switch as it stands now.
    IncrementalManager::LatchEnabled();
    SetUpPhysicsLayers(scene);
    HookFrameworkToGame(scene);
    HookUpgradesToCannons(scene);
    // One shared object dresses the skins, both cannons and the balls, so their colours cannot
    // drift apart.
    auto sides = MakeSideLooks();
    BuildSkins(scene, *sides);
    // This local is gone when the function returns, so whatever a builder needs later must be
    // copied out of it and not kept as a reference.
    const Tuning tuning = Tuning::Load(scene.GetSystem<engine::Storage>().resources());
    CameraManager& camera = BuildCamera(scene, tuning);
    BuildPools(scene);
    FieldRefs field = BuildField(scene, tuning, sides);
    // noviceBot has no effect without autoplay, and otherwise the bot keeps its default skill. In
    // a simulation it neither buys upgrades nor takes offers, which keeps those runs to the
    // matches themselves.
    if (options.autoplay && field.player) {
        auto& bot = field.player->gameObject().AddComponent<PlayerBot>();
        bot.player = field.player;
        if (options.noviceBot) bot.skill = BotSkill::Novice;
        bot.buyUpgrades = !options.simulation;
        bot.takeOffers = !options.simulation;
    }

    auto& prefGo = scene.CreateGameObject("PrefAndConst");
    auto& pref = prefGo.AddComponent<PrefAndConst>();
    FillPrefAndConst(pref, tuning, sides);
    // Set after FillPrefAndConst because it depends on the options, which that function does not
    // receive.
    pref.prewarmBallPool = !options.simulation;
    LevelManager& levels = BuildLevelManager(scene, tuning, field);
    auto& menuGo = scene.CreateGameObject("MenuManager");
    auto& menus = menuGo.AddComponent<MenuManager>();
    BuildMenus(scene, menus, options.debugLevelSlider);
    ObjectGenerator& coins = BuildCoinGenerator(scene, tuning);
    auto& tavory = scene.CreateGameObject("TavoryManager").AddComponent<TavoryManager>();
    BuildIncrementalManager(scene);

    // The controller's children take part in its match cycle. Objects wake in creation order,
    // so they are made first and the controller's own object last: everything is awake before
    // its creation step runs.
    SoundManager& sounds = BuildSounds(scene);
    auto& haptics = scene.CreateGameObject("HapticManager");
    haptics.AddComponent<HapticManager>();
    auto& zoningGo = scene.CreateGameObject("ZoningManager");
    // Uses the stored menu pose and the live camera transform, so BuildCamera must have run before
    // this.
    AddDefaultZoning(scene, zoningGo, camera.cameraDataStart, &camera.thisCamera->transform());
    auto& root = scene.CreateGameObject("GameManager");
    // Parenting after creation does not disturb the wake order, which follows creation and not the
    // hierarchy. The four sound sources move along as children of the sound object.
    for (GameObject* child : {&sounds.gameObject(), &haptics, &zoningGo})
        child->transform().SetParent(&root.transform());
    auto& gm = root.AddComponent<GameManager>();
    // Every reference must be in place before the controller's creation step runs, so a new
    // manager has to be created above and assigned here.
    gm.soundScript = &sounds;
    gm.levelManager = &levels;
    gm.cameraScript = &camera;
    gm.menuScript = &menus;
    gm.prefScript = &pref;
    gm.tavoryScript = &tavory;
    gm.diamondGenerator = &coins;
    gm.packRV = tuning.packRV;
    gm.cylinder = tuning.cylinder;
    gm.enemySelection = tuning.enemySelection;
    gm.middleGameTime = tuning.middleGameTime;
    gm.developmentKeys = options.developmentKeys;
    // The poser exists only when a screen name was given, so a normal run carries no such
    // component.
    if (!options.showScreen.empty()) root.AddComponent<ScreenPoser>().screen = options.showScreen;
}

}  // namespace game
