/*
 * Builds the play field in code: walls, two mirrored cannons, the central bar with its effects,
 * and the prefabs for balls, coins, bubbles and bursts. BuildField runs the scene builders in turn
 * and gathers the objects that other code needs in FieldRefs. Parts are created first and then
 * wired into the component that drives them. The prefab makers return a name and a function that
 * furnishes a root object, and those functions capture copies of the tuning values they need.
 */
#include "game/scene/FieldBuilder.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/InterpolatedPose.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"
#include "game/common/Layers.h"
#include "game/common/Tuning.h"
#include "game/field/Ball.h"
#include "game/field/Coin.h"
#include "game/field/Player.h"
#include "game/field/PlayerSkinData.h"
#include "game/field/WallCentral.h"
#include "game/presentation/BubbleRV.h"
#include "game/presentation/CannonCollectibleViewer.h"
#include "game/presentation/PoolFX.h"
#include "game/scene/CylinderLook.h"
#include "game/scene/Looks.h"

namespace game {

using engine::Color;
using engine::GameObject;
using engine::Scene;
using engine::Vector2;
using engine::Vector3;
using looks::Palette;
using looks::Shape;

namespace {

// Sorting orders, back to front.
constexpr int kOrderWalls = 4;
// The numbers decide, not the order of this list: the net at 3 lies behind the walls at 4, and the
// bar at 12 behind the cannons at 20.
constexpr int kOrderNet = 3;
// The gap up to the next layer is used by parts placed relative to this one: aim dots at 21 and
// the snow ring at 25 still stay under the balls at 30.
constexpr int kOrderCannon = 20;
constexpr int kOrderBar = 12;
constexpr int kOrderBall = 30;
constexpr int kOrderFx = 40;
constexpr int kOrderLabel = 50;

// Makes a collider box on the wall layer with nothing to see. The caller adds the look and must
// give it the same size, or what is drawn and what is hit no longer match.
GameObject& Solid(Scene& scene, const std::string& name, Vector2 center, Vector2 size,
                  const char* tag) {
    auto& go = scene.CreateGameObject(name);
    go.SetTag(tag);
    go.SetLayer(kLayerWall);
    go.transform().SetPosition({center.x, center.y, 0});
    go.AddComponent<engine::BoxCollider2D>().SetSize(size);
    return go;
}

void BuildWalls(Scene& scene) {
    using namespace field;
    // The side walls reach past the inner faces of the end walls by one thickness at each end,
    // which closes the corners: with thick 0.5 the length is 2 * kEndWallY + 1.
    const float thick = 0.5f, length = 2 * kEndWallY + 2 * thick;
    // One pass makes a side wall, an end wall and a collection zone: -1 gives left and bottom, 1
    // gives right and top.
    for (float side : {-1.0f, 1.0f}) {
        // The center sits half a thickness outside kWallX, so the inner face lies exactly on
        // kWallX and the play width does not depend on the thickness.
        auto& wall = Solid(scene, side < 0 ? "LeftWall" : "RightWall",
                           {side * (kWallX + thick / 2), 0}, {thick, length}, Tags::Wall);
        auto& look = wall.AddComponent<engine::ShapeRenderer>();
        look.SetRoundedRectangle({thick, length}, 0.2f);
        look.SetSharedMaterial(engine::Material::Create("Unlit", Palette("cream")));
        look.SetOutline(0.05f, Palette("ink").WithAlpha(0.35f));
        look.SetSortingOrder(kOrderWalls);
        auto& end = Solid(scene, side < 0 ? "EndWallBottom" : "EndWallTop",
                          {0, side * (kEndWallY + thick / 2)}, {2 * kWallX + 2 * thick, thick},
                          Tags::EndWall);
        auto& endLook = end.AddComponent<engine::ShapeRenderer>();
        endLook.SetRoundedRectangle({2 * kWallX + 2 * thick, thick}, 0.2f);
        endLook.SetSharedMaterial(
            engine::Material::Create("Unlit", side < 0 ? Palette("blueDark") : Palette("redDark")));
        endLook.SetSortingOrder(kOrderWalls);
        // The own side's collection zone round the spawn point.
        auto& zone = scene.CreateGameObject(side < 0 ? "PlayerWallBottom" : "PlayerWallTop");
        zone.SetTag(Tags::PlayerWall);
        zone.SetLayer(kLayerTrigger);
        zone.transform().SetPosition({0, side * (kSpawnY + 0.2f), 0});
        auto& box = zone.AddComponent<engine::BoxCollider2D>();
        box.SetSize({3.2f, 1.2f});
        // A trigger on its own layer, unlike the walls: it marks an area to enter, not a surface
        // to hit.
        box.SetIsTrigger(true);
    }
}

// A rounded plate with a text as its child. The text is returned because that is the part the
// caller keeps; the plate is reached as its parent.
engine::TextMesh& Badge(Scene& scene, engine::Transform* parent, Vector3 pos, Color color,
                        bool flip) {
    auto& badge = Shape(scene, "Badge", parent, pos, color, kOrderLabel);
    badge.SetRoundedRectangle({0.9f, 0.5f}, 0.25f);
    badge.SetOutline(0.04f, Palette("white"));
    // Cancels the half turn of the upper cannon's root, 180 + 180 = 360, so the text inside reads
    // upright.
    if (flip) badge.transform().SetLocalEulerAngles({0, 0, 180});
    return looks::WorldLabel(scene, "Text", &badge.transform(), {0, 0, -0.01f}, "+0", 0.32f,
                             Palette("white"), kOrderLabel + 1);
}

// Builds either side's cannon, with `ia` choosing the names, color, side, push power and viewer
// type. World positions carry `side`; local offsets do not, because the half turn of the root
// already mirrors them for the upper cannon. Keep that split when adding parts, or they are
// mirrored twice or not at all.
Player& BuildCannon(Scene& scene, const Tuning& tuning, bool ia,
                    const std::shared_ptr<PlayerSkinData>& sides) {
    using namespace field;
    const Color team = ia ? Palette("enemyTeam") : Palette("playerTeam");
    const float side = ia ? 1.0f : -1.0f;
    auto& root = scene.CreateGameObject(ia ? "IACanon" : "PlayerCanon");
    root.transform().SetPosition({0, side * (kSpawnY + 0.55f), -0.05f});
    if (ia) root.transform().SetEulerAngles({0, 0, 180});
    auto& player = root.AddComponent<Player>();
    player.angleMax = tuning.angleMax;
    player.rotateSpeed = tuning.rotateSpeed;
    player.pushPower = ia ? tuning.aiPushPower : tuning.pushPower;

    auto& base =
        Shape(scene, "CannonBase", &root.transform(), {0, -0.15f, 0}, Palette("ink"), kOrderCannon);
    base.SetRoundedRectangle({1.7f, 0.7f}, 0.3f);
    base.SetOutline(0.05f, Palette("white"));
    player.m_CannonBase = &base.gameObject();

    // The barrel and turret are the cannon skin's, built under the aim pivot by the viewer.
    auto& pivot = scene.CreateGameObject("Pivot", &root.transform());
    // Whatever has to turn with the aim hangs under this pivot: the skin parts built by the viewer
    // and the guide dots. The base stays on the root and does not turn.
    player.pointerContainer = &pivot;
    player.mainLabel = kBallSkinLabel;
    using Tavory::Meta::Shop::UI::CannonCollectibleViewer;
    using Tavory::Meta::Shop::UI::PlayerCannonCollectibleViewer;
    // Both branches bind to the base type, so the set-up below is shared while the player's side
    // gets the derived viewer.
    CannonCollectibleViewer& viewer = ia ? root.AddComponent<CannonCollectibleViewer>()
                                         : root.AddComponent<PlayerCannonCollectibleViewer>();
    viewer.mainLabel = kCannonSkinLabel;
    viewer.m_Parent = &pivot.transform();
    viewer.m_PlayerSkinData = sides;
    viewer.m_IsIA = ia;
    auto& guide = scene.CreateGameObject("AimGuide", &pivot.transform());
    // Seven dots, from 1.2 to 1.2 + 6 * 0.55 = 4.5 along the pivot's y axis, fading from 0.85 to
    // 0.25 opacity.
    for (int i = 0; i < 7; ++i) {
        auto& dot = Shape(
            scene, "Dot", &guide.transform(), {0, 1.2f + 0.55f * static_cast<float>(i), 0},
            Palette("white").WithAlpha(0.85f - 0.1f * static_cast<float>(i)), kOrderCannon + 1);
        dot.SetCircle(0.09f);
    }
    guide.SetActive(false);
    player.pointerShow = &guide;

    auto& spawn = scene.CreateGameObject("SpawnPoint", &root.transform());
    // A world position, set after parenting, so the root's turn and offset do not shift it: it
    // ends up at kSpawnY, 0.55 away from the root and at z 0.
    spawn.transform().SetPosition({0, side * kSpawnY, 0});
    player.spawnPoint = &spawn.transform();

    // Has no parent, so the net neither turns nor moves with the cannon, and `side` has to go into
    // its position.
    auto& net = scene.CreateGameObject(ia ? "IANet" : "PlayerNet");
    net.transform().SetPosition({0, side * kNetY, 0.02f});
    // Twelve dashes 0.56 apart run from -3.1 to -3.1 + 11 * 0.56 = 3.06. Each is 0.34 wide, which
    // leaves gaps of 0.22.
    for (int i = 0; i < 12; ++i) {
        auto& dash =
            Shape(scene, "Dash", &net.transform(), {-3.1f + 0.56f * static_cast<float>(i), 0, 0},
                  team.WithAlpha(0.55f), kOrderNet);
        dash.SetRoundedRectangle({0.34f, 0.08f}, 0.04f);
    }
    player.filet = &net.transform();

    auto& trails = scene.CreateGameObject("Trails", &root.transform());
    player.trailContainer = &trails.transform();

    auto& snow = Shape(scene, "SnowFx", &root.transform(), {0, 0, -0.02f},
                       Palette("cyanLight").WithAlpha(0.7f), kOrderCannon + 5);
    snow.SetRing(0.75f, 0.55f);
    snow.gameObject().SetActive(false);
    player.snowFx = &snow.gameObject();

    const bool flip = ia;
    auto& count = looks::WorldLabel(scene, "BallNumber", &root.transform(), {1.35f, 0.0f, -0.02f},
                                    "3", 0.42f, Palette("white"), kOrderLabel);
    // The same half turn back as in Badge, here on the text itself since it is the parent of its
    // disc.
    if (flip) count.transform().SetLocalEulerAngles({0, 0, 180});
    // A child of the text, so it follows the number, but one sorting order lower (49 under 50) so
    // that it stays behind it.
    auto& countBack =
        Shape(scene, "BallNumberBack", &count.transform(), {0, 0, 0.01f}, team, kOrderLabel - 1);
    countBack.SetCircle(0.36f);
    countBack.SetOutline(0.04f, Palette("white"));
    player.ballNumberText = &count;
    // Sits opposite the ball count, at -1.35 against 1.35. On the upper cannon the root's turn
    // swaps the two on screen.
    auto& recolted =
        Badge(scene, &root.transform(), {-1.35f, 0.0f, -0.02f}, Palette("green"), flip);
    player.ballRecoltedText = &recolted;
    return player;
}

// Builds both looks of the bar, flat and cylinder, and leaves both switched on; the choice of
// which to show is made outside this function through refs. The collider sits on the bar's root,
// so hiding a look does not change what can be hit.
void BuildBar(Scene& scene, const Tuning& tuning, FieldRefs& refs) {
    using namespace field;
    auto& bar = scene.CreateGameObject("CentralBar");
    bar.SetTag(Tags::Central);
    bar.SetLayer(kLayerWall);
    auto& collider = bar.AddComponent<engine::BoxCollider2D>();
    collider.SetSize({2 * kBarHalfWidth, kBarHeight});
    refs.bar = &collider;

    auto& body = scene.CreateGameObject("Body", &bar.transform());
    auto& flat = Shape(scene, "Bar", &body.transform(), {0, 0, -0.01f}, Palette("gold"), kOrderBar);
    flat.SetRoundedRectangle({2 * kBarHalfWidth, kBarHeight}, kBarHeight / 2);
    flat.SetOutline(0.06f, Palette("white"));
    refs.barFlat = &flat.gameObject();

    auto& cylinder = scene.CreateGameObject("Cylinder", &body.transform());
    auto& tube =
        Shape(scene, "Tube", &body.transform(), {0, 0, -0.01f}, Palette("orange"), kOrderBar);
    // Slightly taller than the collider, by 0.1, in looks only.
    tube.SetCapsule({2 * kBarHalfWidth, kBarHeight + 0.1f});
    tube.SetOutline(0.06f, Palette("white"));
    auto& look = tube.gameObject().AddComponent<CylinderLook>();
    look.bar = &bar.transform();
    look.degreesPerUnit = tuning.cylindRotationSpeed;
    // CylinderLook wraps the stripes at this distance from the center, so the margin of 0.25 keeps
    // them off the ends of the tube.
    look.halfWidth = kBarHalfWidth - 0.25f;
    // All eight start at x 0. CylinderLook spaces them 2 * halfWidth / 8 apart when it runs, and a
    // stripe's index in the vector is its slot.
    for (int i = 0; i < 8; ++i) {
        auto& stripe = Shape(scene, "Stripe", &tube.transform(), {0, 0, -0.01f},
                             Palette("goldLight"), kOrderBar + 1);
        stripe.SetRoundedRectangle({0.16f, kBarHeight + 0.02f}, 0.08f);
        look.stripes.push_back(&stripe.transform());
    }
    // The level manager switches the node named "cylinder"; the tube follows it.
    tube.transform().SetParent(&cylinder.transform(), true);
    refs.cylinder = &cylinder;

    auto& explosion = scene.CreateGameObject("BarExplosion", &bar.transform());
    auto& ps = explosion.AddComponent<engine::ParticleSystem>();
    ps.looping = false;
    ps.playOnAwake = true;
    ps.duration = 1.2f;
    ps.rateOverTime = 0;
    // The burst supplies all 90 particles; with rateOverTime at 0 nothing trickles out after it.
    ps.bursts = {{0, 90, 1, 0.01f}};
    ps.shape = engine::ParticleSystem::EmitShape::Circle;
    ps.shapeRadius = kBarHalfWidth;
    ps.startSpeed = engine::MinMax(2, 7);
    ps.startLifetime = engine::MinMax(0.6f, 1.2f);
    ps.startSize = engine::MinMax(0.1f, 0.28f);
    ps.startColorMin = Palette("gold");
    ps.startColorMax = Palette("orange");
    ps.gravity = {0, -6, 0};
    // Scales each particle from full size at birth to nothing at the end of its life, so it
    // shrinks away instead of popping out.
    ps.sizeOverLifetime = engine::AnimationCurve::Linear(0, 1, 1, 0);
    ps.SetSortingOrder(kOrderFx);
    explosion.SetActive(false);
    auto& wall = bar.AddComponent<WallCentral>();
    // The look in use hides when the bar explodes.
    wall.m_Renderer = tuning.cylinder ? &tube : &flat;
    // The wall keeps the particle system while its object is inactive, so the effect is ready but
    // unseen until then.
    wall.m_DestructionFX = &ps;

    // 0.3 larger than the bar each way and at order 15, above the stripes at 13, so the tint
    // covers either look completely.
    auto& freeze = Shape(scene, "FreezeFx", &bar.transform(), {0, 0, -0.03f},
                         Palette("cyanLight").WithAlpha(0.45f), kOrderBar + 3);
    freeze.SetRoundedRectangle({2 * kBarHalfWidth + 0.3f, kBarHeight + 0.3f}, 0.3f);
    freeze.gameObject().SetActive(false);
    refs.freezeFx = &freeze.gameObject();

    // Has no parent, so it stays at the upper cannon's spawn point however the bar moves. It
    // loops, so it goes on until its object is switched off.
    auto& win = scene.CreateGameObject("WinFx");
    win.transform().SetPosition({0, field::kSpawnY, -0.2f});
    auto& winPs = win.AddComponent<engine::ParticleSystem>();
    winPs.looping = true;
    // With lifetimes of 1 to 2 seconds, this rate keeps between 40 and 80 particles alive once it
    // has settled.
    winPs.rateOverTime = 40;
    winPs.shape = engine::ParticleSystem::EmitShape::Circle;
    winPs.shapeRadius = 3;
    winPs.startSpeed = engine::MinMax(1, 3);
    winPs.startLifetime = engine::MinMax(1, 2);
    winPs.startSize = engine::MinMax(0.08f, 0.2f);
    winPs.startColorMin = Palette("gold");
    winPs.startColorMax = Palette("pink");
    winPs.gravity = {0, -3, 0};
    winPs.SetSortingOrder(kOrderFx);
    win.SetActive(false);
    refs.winFx = &win;
}

// Common set-up for the one-shot effects: `count` particles at once, colored between `a` and `b`,
// at 40% to 100% of `speed`, so 3.0 gives 1.2 to 3.0. The system is returned so that callers can
// override single values afterwards.
engine::ParticleSystem& Burst(GameObject& go, int count, Color a, Color b, float speed) {
    auto& ps = go.AddComponent<engine::ParticleSystem>();
    ps.looping = false;
    // Longer than the longest particle life of 0.5 s, so a burst has faded before its duration
    // ends.
    ps.duration = 0.6f;
    ps.rateOverTime = 0;
    ps.bursts = {{0, count, 1, 0.01f}};
    ps.shape = engine::ParticleSystem::EmitShape::Circle;
    ps.shapeRadius = 0.1f;
    ps.startSpeed = engine::MinMax(speed * 0.4f, speed);
    ps.startLifetime = engine::MinMax(0.25f, 0.5f);
    ps.startSize = engine::MinMax(0.06f, 0.16f);
    ps.startColorMin = a;
    ps.startColorMax = b;
    ps.sizeOverLifetime = engine::AnimationCurve::Linear(0, 1, 1, 0);
    // Suits the two effects that carry a PoolFX. The coin and bubble effects have none and replace
    // this with Destroy.
    ps.stopAction = engine::ParticleSystem::StopAction::Callback;
    ps.SetSortingOrder(kOrderFx);
    return ps;
}

}  // namespace

FieldRefs BuildField(Scene& scene, const Tuning& tuning,
                     const std::shared_ptr<PlayerSkinData>& sides) {
    FieldRefs refs;
    BuildWalls(scene);
    // Both cannons get the same shared skin data; the bool alone tells the sides apart.
    refs.player = &BuildCannon(scene, tuning, false, sides);
    refs.ia = &BuildCannon(scene, tuning, true, sides);
    BuildBar(scene, tuning, refs);
    return refs;
}

std::shared_ptr<PlayerSkinData> MakeSideLooks() {
    auto looks = std::make_shared<PlayerSkinData>();
    const Color player = Palette("playerTeam"), ia = Palette("enemyTeam");
    // Both entries of a side have the same color, so either index gives the same look. They are
    // separate materials all the same.
    looks->playerSkinMaterial = {engine::Material::Create("Unlit", player),
                                 engine::Material::Create("Unlit", player)};
    looks->AISkinMaterial = {engine::Material::Create("Unlit", ia),
                             engine::Material::Create("Unlit", ia)};
    // The color runs from the team's to cyan while the opacity falls from 0.85 to 0, so the far
    // end of the trail fades out.
    looks->playerTrail =
        engine::Gradient({{player, 0}, {Palette("cyanLight"), 1}}, {{0.85f, 0}, {0, 1}});
    looks->AITrail = engine::Gradient({{ia, 0}, {Palette("gold"), 1}}, {{0.85f, 0}, {0, 1}});
    return looks;
}

engine::Prefab MakeBallPrefab(const Tuning& tuning, std::shared_ptr<PlayerSkinData> sides) {
    // Copied out so that the function below does not hold on to `tuning`, which may be gone by the
    // time a ball is built.
    const int score = tuning.ballScorePower;
    return engine::Prefab("Ball", [score, sides](GameObject& root) {
        Scene& scene = root.scene();
        root.SetTag(Tags::Ball);
        root.SetLayer(kLayerBall);
        auto& body = root.AddComponent<engine::Rigidbody2D>();
        // Kinematic, so gravity and forces do not move the ball; its motion has to be set by code.
        body.SetBodyType(engine::RigidbodyType2D::Kinematic);
        body.SetOverlapOnly(true);
        root.AddComponent<engine::CircleCollider2D>().SetRadius(Ball::kRadius);
        root.AddComponent<engine::InterpolatedPose>();
        auto& look = root.AddComponent<engine::ShapeRenderer>();
        // Drawn 0.02 larger than the collision circle, so a ball looks as if it touches slightly
        // before it does.
        look.SetCircle(Ball::kRadius + 0.02f);
        look.SetSharedMaterial(engine::Material::Create("Unlit", Palette("white")));
        look.SetOutline(0.035f, Palette("white"));
        look.SetCastsShadow(true);
        look.SetSortingOrder(kOrderBall);
        auto& trailGo = scene.CreateGameObject("Trail", &root.transform());
        auto& trail = trailGo.AddComponent<engine::TrailRenderer>();
        trail.SetTime(0.22f);
        trail.SetWidth(0.26f, 0.0f);
        // At 29 the trail passes under every ball at 30, not just its own; the snow ring goes on
        // top at 31.
        trail.SetSortingOrder(kOrderBall - 1);
        auto& snow = Shape(scene, "SnowFx", &root.transform(), {0, 0, -0.01f},
                           Palette("cyanLight").WithAlpha(0.8f), kOrderBall + 1);
        snow.SetRing(0.24f, 0.17f);
        snow.gameObject().SetActive(false);
        // Comes after the body, trail and snow ring, because it is handed pointers to them.
        auto& ball = root.AddComponent<Ball>();
        ball.rigid = &body;
        ball.trail = &trail;
        ball.snowFx = &snow.gameObject();
        ball.m_BallScorePower = score;
        ball.m_Parent = &root.transform();
        ball.m_PlayerSkinData = sides;
    });
}

engine::Prefab MakeExplosionFxPrefab() {
    return engine::Prefab("BallExplosionFX", [](GameObject& root) {
        Burst(root, 10, Palette("white"), Palette("gold"), 3.0f);
        // Repeats the prefab's own name; change the two together.
        root.AddComponent<PoolFX>().m_PoolID = "BallExplosionFX";
    });
}

engine::Prefab MakeMultiFxPrefab() {
    return engine::Prefab("MultiFX", [](GameObject& root) {
        // The particles sit on a child and PoolFX on the root, unlike the ball explosion, where
        // both share one object.
        auto& child = root.scene().CreateGameObject("Particles", &root.transform());
        auto& ps = Burst(child, 14, Palette("white"), Palette("cyanLight"), 2.2f);
        ps.shape = engine::ParticleSystem::EmitShape::Circle;
        // Overrides the 0.1 set by Burst, so the particles start spread out instead of from nearly
        // one point.
        ps.shapeRadius = 0.5f;
        ps.stopAction = engine::ParticleSystem::StopAction::Callback;
        root.AddComponent<PoolFX>().m_PoolID = "MultiFX";
    });
}

engine::Prefab MakeCoinPrefab(const Tuning& tuning) {
    // Taken by value for the same reason as the ball's score.
    const float spin = tuning.coinRotationSpeed;
    return engine::Prefab("Coin", [spin](GameObject& root) {
        root.SetLayer(kLayerTrigger);
        auto& col = root.AddComponent<engine::CircleCollider2D>();
        col.SetRadius(0.2f);
        col.SetIsTrigger(true);
        auto& look = root.AddComponent<engine::ShapeRenderer>();
        look.SetCircle(0.2f);
        look.SetSharedMaterial(engine::Material::Create("Unlit", Palette("gold")));
        look.SetOutline(0.05f, Palette("goldDark"));
        // Order 28 keeps coins under the balls and also under their trails at 29.
        look.SetSortingOrder(kOrderBall - 2);
        root.AddComponent<Coin>().rotationSpeed = spin;
    });
}

engine::Prefab MakeCoinFxPrefab() {
    return engine::Prefab("CoinFx", [](GameObject& root) {
        auto& ps = Burst(root, 8, Palette("goldLight"), Palette("gold"), 2.5f);
        // Nothing here returns the object to a pool, so it removes itself once the particles have
        // ended.
        ps.stopAction = engine::ParticleSystem::StopAction::Destroy;
    });
}

engine::Prefab MakeBubblePrefab() {
    return engine::Prefab("BubbleRV", [](GameObject& root) {
        Scene& scene = root.scene();
        // Child 0 is the visible body, hidden the moment the bubble bursts.
        auto& look = Shape(scene, "Body", &root.transform(), {0, 0, 0},
                           Palette("purple").WithAlpha(0.85f), kOrderFx - 2);
        look.SetCircle(0.55f);
        look.SetOutline(0.07f, Palette("white"));
        // Both texts hang under the body, so hiding it hides them too. Order 39 puts them over the
        // body at 38 and under the effects at 40.
        looks::WorldLabel(scene, "Label", &look.transform(), {0, 0.05f, -0.01f}, "x10", 0.36f,
                          Palette("white"), kOrderFx - 1);
        looks::WorldLabel(scene, "Ad", &look.transform(), {0, -0.28f, -0.01f}, "AD", 0.16f,
                          Palette("goldLight"), kOrderFx - 1);
        // Added once the body is in place, so child 0 already exists when the component arrives.
        root.AddComponent<BubbleRV>();
    });
}

engine::Prefab MakeBubbleBurstPrefab() {
    return engine::Prefab("BubbleBurst", [](GameObject& root) {
        auto& ps = Burst(root, 24, Palette("purple"), Palette("pink"), 4.0f);
        // Replaces Burst's callback action, which would leave the object behind with no PoolFX to
        // take it.
        ps.stopAction = engine::ParticleSystem::StopAction::Destroy;
    });
}

}  // namespace game
