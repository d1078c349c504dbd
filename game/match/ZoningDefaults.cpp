/*
 * Turns constant tables of colours and sizes into the materials and stand prefabs that
 * ZoningManager cycles through. Zone materials are created at once, while a stand is only
 * described: its prefab holds a builder that runs BuildStand on the new root object when
 * instantiated. BuildStand then adds rows, supporters, confetti and finally the Bleacher.
 * AddDefaultZoning creates the sky renderer and the manager and connects them to both lists.
 */
#include "game/match/ZoningDefaults.h"

#include <array>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ShapeRenderer.h"
#include "game/match/SupporterAnimator.h"
#include "game/match/ZoningManager.h"

namespace game {

namespace {
using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// Takes 0xRRGGBB; each cast keeps the low eight bits after the shift, so 0x3E8E4F splits into
// 0x3E, 0x8E and 0x4F.
constexpr Color Hex(uint32_t rgb) {
    return Color::FromBytes(static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                            static_cast<uint8_t>(rgb));
}

struct ZoneLook {
    const char* name;
    uint32_t ground;
    std::array<std::array<uint32_t, 2>, 3> skies;  // {top, bottom} per sky
};

// Order matters: ZoningManager picks zones and skies by index, and the first sky of the first zone
// is also the one shown before any level is loaded.
constexpr std::array<ZoneLook, 3> kZones{{
    {"Meadow", 0x3E8E4F, {{{0x4FA8F0, 0xBFE6FF}, {0x3B8FE0, 0xFFE3B3}, {0x6BB8F2, 0xE6F4FF}}}},
    {"Canyon", 0xC9793A, {{{0xF08A4B, 0xFFE0A3}, {0xD9604C, 0xFFC98A}, {0xE8A05C, 0xFFF0C9}}}},
    {"Glacier", 0x5E7FC9, {{{0x27235E, 0x7A6BD1}, {0x1C3A6E, 0x6FC3E8}, {0x3A2A6B, 0xE07BB5}}}},
}};

// Each call creates a separate material, so recolouring one shape's material does not touch
// another's.
std::shared_ptr<engine::Material> Flat(const std::string& name, Color c) {
    auto m = engine::Material::Create("Unlit", c);
    m->SetName(name);
    return m;
}

struct StandLook {
    const char* name;
    int rows;
    int perRow;
    uint32_t seat;
    Vector3 poseOffset;  // added to the menu camera position
    float pitch;         // added to the menu camera's x angle, degrees
    float fov;           // added to the menu field of view, degrees
};

// Table order is the order in which levels step through the stands. Offsets are relative, so they
// follow whatever menu pose the caller passes in.
constexpr std::array<StandLook, 3> kStands{{
    {"Stand Classic", 3, 7, 0x2F5DA8, {0, -0.4f, -0.8f}, -2, 2},
    {"Stand Wide", 2, 9, 0xB8323A, {0, -0.3f, -0.6f}, -1.5f, 3},
    {"Stand Tall", 4, 6, 0x2E8B57, {0, -0.6f, -1.2f}, -2.5f, 2},
}};

// Supporters are modelled at about a ball's size and scaled up to read from the menu camera.
constexpr float kStandScale = 1.7f;

constexpr std::array<uint32_t, 6> kShirts{0xF2C14E, 0xE4572E, 0x29B6F6,
                                          0xFFFFFF, 0x9C6ADE, 0x7BD389};

// Leaves the geometry to the caller, which sets a capsule, circle or rectangle on the returned
// renderer. The position is local to the parent, so the stand's scale applies to it.
engine::ShapeRenderer& Shape(engine::Scene& scene, const std::string& name,
                             engine::Transform& parent, Vector3 localPos, Color color) {
    GameObject& go = scene.CreateGameObject(name, &parent);
    go.transform().SetLocalPosition(localPos);
    auto& shape = go.AddComponent<engine::ShapeRenderer>();
    shape.SetSharedMaterial(Flat(name, color));
    return shape;
}

// The index counts through the whole stand, not the row, and decides both shirt colour and jump
// phase.
void AddSupporter(engine::Scene& scene, engine::Transform& row, int index, float x) {
    GameObject& fan = scene.CreateGameObject("Supporter" + std::to_string(index), &row);
    // The seat position has to be set before SupporterAnimator is enabled, because its OnEnable
    // records it as the height to return to.
    fan.transform().SetLocalPosition({x, 0.32f, -0.02f});
    // Shirts repeat after six supporters: with seven per row, the second row starts at index 7 and
    // so with colour 1, which shifts the pattern sideways.
    Shape(scene, "Body", fan.transform(), {0, 0, 0},
          Hex(kShirts[static_cast<size_t>(index) % kShirts.size()]))
        .SetCapsule({0.26f, 0.36f});
    Shape(scene, "Head", fan.transform(), {0, 0.26f, -0.01f}, Hex(0xF1C7A0)).SetCircle(0.11f);
    // The phase keeps only the fraction: index 2 gives 1.236, stored as 0.236.
    auto& cheer = fan.AddComponent<SupporterAnimator>();
    // Golden-ratio steps spread the jumps so neighbours never move together.
    cheer.phase = std::fmod(static_cast<float>(index) * 0.618f, 1.0f);
}

void AddConfetti(GameObject& root, float height) {
    GameObject& go = root.scene().CreateGameObject("Confetti", &root.transform());
    go.transform().SetLocalPosition({0, height, -0.5f});
    auto& ps = go.AddComponent<engine::ParticleSystem>();
    // With no looping, no play on awake and a zero rate, confetti appears only through the burst,
    // once something plays the system.
    ps.looping = false;
    ps.playOnAwake = false;
    ps.duration = 1.2f;
    ps.rateOverTime = 0;
    ps.bursts = {{0, 50, 3, 0.25f}};
    ps.shape = engine::ParticleSystem::EmitShape::Cone;
    ps.coneAngle = 40;
    ps.shapeRadius = 1.5f;
    ps.startSpeed = engine::MinMax(3.0f, 6.0f);
    ps.startLifetime = engine::MinMax(1.0f, 1.8f);
    ps.startSize = engine::MinMax(0.06f, 0.12f);
    ps.startColorMin = Hex(0xFF4F8B);
    ps.startColorMax = Hex(0x4FE0FF);
    ps.gravity = {0, -5, 0};
    ps.look = engine::ParticleSystem::Look::Square;
}

void BuildStand(GameObject& root, const StandLook& look) {
    engine::Scene& scene = root.scene();
    root.transform().SetLocalPosition({0, kStandFrontY, 0});
    root.transform().SetLocalScale(Vector3::one() * kStandScale);
    // Uses the same 0.62 spacing as the supporters' x below, so change both together. Seven per
    // row give 4.74, half of which is 2.37, leaving 0.51 beyond the centre of the outermost
    // supporter.
    const float width = 0.62f * static_cast<float>(look.perRow) + 0.4f;
    int fan = 0;
    for (int r = 0; r < look.rows; ++r) {
        // Each row a step higher and nearer the camera, like terraces.
        GameObject& row = scene.CreateGameObject("Row" + std::to_string(r), &root.transform());
        // Row 0 sits at y 0, z -0.3 and row 2 at y 1.1, z -1.0.
        row.transform().SetLocalPosition(
            {0, 0.55f * static_cast<float>(r), -0.35f * static_cast<float>(r) - 0.3f});
        Shape(scene, "Seats", row.transform(), {0, 0, 0}, Hex(look.seat))
            .SetRectangle({width, 0.22f});
        for (int i = 0; i < look.perRow; ++i) {
            // Centres the row on x 0: seven supporters run from -1.86 to 1.86, while six run from
            // -1.55 to 1.55 with nobody in the middle.
            const float x =
                (static_cast<float>(i) - 0.5f * static_cast<float>(look.perRow - 1)) * 0.62f;
            AddSupporter(scene, row.transform(), fan++, x);
        }
    }
    // Places the confetti above the top row: three rows give 2.25, with the last row at 1.1.
    AddConfetti(root, 0.55f * static_cast<float>(look.rows) + 0.6f);
    // LoadBleacher searches the instance for this component; without it the stand would appear but
    // never be initialised.
    root.AddComponent<Bleacher>();
}
}  // namespace

std::vector<ZoningData> MakeDefaultZones() {
    std::vector<ZoningData> zones;
    for (const ZoneLook& look : kZones) {
        ZoningData zone;
        for (size_t i = 0; i < look.skies.size(); ++i) {
            auto sky = engine::Material::Create("Gradient", Hex(look.skies[i][0]));
            sky->SetName(std::string("Sky ") + look.name + " " + std::to_string(i));
            sky->SetColor("_TopColor", Hex(look.skies[i][0]));
            sky->SetColor("_BottomColor", Hex(look.skies[i][1]));
            zone.SkyMaterial.push_back(std::move(sky));
        }
        zone.GroundMaterial = Flat(std::string("Ground ") + look.name, Hex(look.ground));
        zones.push_back(std::move(zone));
    }
    return zones;
}

std::vector<BleacherTemplate> MakeDefaultBleachers(const CameraData& menuPose) {
    std::vector<BleacherTemplate> stands;
    for (const StandLook& look : kStands) {
        BleacherTemplate stand;
        // The builder carries its own copy of the table row, so it depends on nothing local to
        // this loop.
        stand.prefab =
            engine::Prefab(look.name, [look](GameObject& root) { BuildStand(root, look); });
        // Copies the whole pose first, so camera values without an offset stay those of the menu.
        // Stand Classic then moves by -0.4 in y and -0.8 in z, turns by -2 degrees and widens the
        // view by 2.
        stand.m_menuCameraPos = menuPose;
        stand.m_menuCameraPos.startPosition = menuPose.startPosition + look.poseOffset;
        stand.m_menuCameraPos.startRotation.x += look.pitch;
        stand.m_menuCameraPos.startFov += look.fov;
        stands.push_back(std::move(stand));
    }
    return stands;
}

ZoningManager& AddDefaultZoning(engine::Scene& scene, GameObject& host, const CameraData& menuPose,
                                engine::Transform* skyAnchor) {
    GameObject& skyGo = scene.CreateGameObject("Sky", skyAnchor ? skyAnchor : &host.transform());
    auto& sky = skyGo.AddComponent<engine::ShapeRenderer>();
    // A very low order keeps the sky behind renderers sorted with higher values.
    sky.SetSortingOrder(-1000);
    if (skyAnchor) {
        // Behind everything the camera sees, and wide enough for a landscape window too.
        skyGo.transform().SetLocalPosition({0, 0, 90});
        sky.SetRectangle({260, 140});
    } else {
        // Far behind the field; every corner stays in front of the camera plane of the usual
        // poses, a steep menu pose may see past its top edge.
        skyGo.transform().SetLocalPosition({0, 40, 40});
        sky.SetRectangle({100, 140});
    }

    auto& zoning = host.AddComponent<ZoningManager>();
    zoning.m_allZoningDatas = MakeDefaultZones();
    zoning.m_bleachers = MakeDefaultBleachers(menuPose);
    zoning.m_skyRender = &sky;
    // Gives the sky a material before the first RestartForGame; it also remains the sky when
    // zoningSystem is off. Both front() calls rely on the tables above not being empty.
    sky.SetSharedMaterial(zoning.m_allZoningDatas.front().SkyMaterial.front());
    return zoning;
}

}  // namespace game
