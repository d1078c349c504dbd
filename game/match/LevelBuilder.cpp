/*
 * Turns level template data into prefabs whose instantiation creates a level's whole object tree,
 * from gates and obstacles to field decor, score board and confetti. LevelBuilder keeps the style
 * and tuning values in one shared read-only block, and each prefab captures that block together
 * with its own copy of a template. On instantiation a short-lived Build adds the Level component
 * to the fresh root, then creates the parts in turn and stores references to them in that
 * component. Two steps depend on order: the gate material must exist before any gate, and the
 * field renderer must be known to the level before its decor layers are added.
 */
#include "game/match/LevelBuilder.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/common/Layers.h"
#include "game/field/DestructibleObstacle.h"
#include "game/field/Destructor.h"
#include "game/field/Multiplicator.h"
#include "game/match/GameManager.h"
#include "game/match/Level.h"
#include "game/match/LevelManager.h"
#include "game/match/LevelScoreBoard.h"
#include "game/match/PrefAndConst.h"

namespace game {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::Vector2;
using engine::Vector3;

// Depths: the camera looks along +z, so larger z is drawn first (behind).
constexpr float kSkinZ = 0.3f;
// The skin sits at 0.3, so decor at this offset ends up at 0.28 in level space: in front of the
// field but still behind gates and obstacles at 0.
constexpr float kDecorZ = -0.02f;  // decor in front of the field, relative to the skin
constexpr float kLabelZ = -0.05f;
constexpr float kGateLabelSize = 0.34f;
constexpr float kHiddenGateHeight = 0.5f;

// Sorting among equal depths.
constexpr int kOrderSkin = -10;
// Has to stay above kOrderSkin and below the play objects, whose orders start at 0 with the
// obstacles.
constexpr int kOrderDecor = -9;
// Gate parts stack upward from here: body 1, frame and overlays 2, label 3.
constexpr int kOrderGate = 1;
constexpr int kOrderLabel = 3;

// Accepts exactly 7 or 9 characters, which keeps the number within eight hex digits. For "#FF8000"
// the value is 0xFF8000, so the shifts by 16, 8 and 0 give red 255, green 128 and blue 0. With
// nine characters the lowest byte is alpha and the colours move up by one byte.
Color Hex(const std::string& s, Color fallback) {
    if (s.size() != 7 && s.size() != 9) return fallback;
    char* end = nullptr;
    const unsigned long v = std::strtoul(s.c_str() + 1, &end, 16);
    // strtoul stops at the first character that is not a hex digit, so an end pointer short of the
    // terminator means a malformed colour.
    if (*end != '\0') return fallback;
    const bool alpha = s.size() == 9;
    const auto byte = [&](int shift) { return static_cast<uint8_t>((v >> shift) & 0xffu); };
    return alpha ? Color::FromBytes(byte(24), byte(16), byte(8), byte(0))
                 : Color::FromBytes(byte(16), byte(8), byte(0));
}

// A palette name or "#RRGGBB(AA)".
Color Resolve(const engine::StyleGuide& style, const std::string& name) {
    // A malformed hex colour resolves to magenta, which makes the mistake easy to spot on screen.
    if (!name.empty() && name[0] == '#') return Hex(name, Color::FromBytes(255, 0, 255));
    return style.color(name);
}

// Creates a new material on each call, so renderers share one only when the same pointer is handed
// to them, as with the gate material and the skin slots.
std::shared_ptr<Material> Unlit(Color c, const std::string& name) {
    auto m = Material::Create("Unlit", c);
    m->SetName(name);
    return m;
}

// Field-shaded material tinted toward each team's colour on its side of the bar.
std::shared_ptr<Material> FieldShaded(const engine::StyleGuide& style, Color base,
                                      const std::string& name, float tint) {
    auto m = Material::Create("Field", base);
    m->SetName(name);
    // The tint is the share of the team colour mixed into the base: at 0.3 the bottom colour is
    // 70% base and 30% player team. The base itself stays untinted.
    m->SetColor("_BottomColor", Color::Lerp(base, style.color("playerTeam"), tint));
    m->SetColor("_TopColor", Color::Lerp(base, style.color("enemyTeam"), tint));
    m->SetFloat("_LineWidth", 0.0f);
    m->SetFloat("Height", 0.0f);
    return m;
}

// The object is created in the parent's own scene and under its transform, so positions set by the
// callers are local to that parent.
GameObject& Child(GameObject& parent, const std::string& name) {
    return parent.scene().CreateGameObject(name, &parent.transform());
}

// Leaves the geometry unset: the caller must give the returned renderer a rectangle, circle,
// polygon or other shape.
engine::ShapeRenderer& AddShape(GameObject& go, std::shared_ptr<Material> material, int order) {
    auto& r = go.AddComponent<engine::ShapeRenderer>();
    r.SetSharedMaterial(std::move(material));
    r.SetSortingOrder(order);
    return r;
}

// The label is a child object, so it can sit slightly nearer the camera than its parent. Callers
// adjust weight, colour or order through the returned reference.
engine::TextMesh& AddLabel(GameObject& parent, const std::string& text, float size) {
    GameObject& go = Child(parent, "Label");
    go.transform().SetLocalPosition({0, 0, kLabelZ});
    auto& label = go.AddComponent<engine::TextMesh>();
    label.SetText(text);
    label.SetFontSize(size);
    label.SetSortingOrder(kOrderLabel);
    return label;
}

// A one-shot burst that removes itself.
engine::Prefab BurstFx(std::string name, Color a, Color b, int count) {
    // The colours and the count are captured by value because the prefab is instantiated long
    // after this call has returned.
    return engine::Prefab(name, [a, b, count](GameObject& root) {
        auto& ps = root.AddComponent<engine::ParticleSystem>();
        ps.looping = false;
        ps.duration = 0.6f;
        // With no continuous emission, the burst is the sole source of particles.
        ps.rateOverTime = 0;
        ps.bursts = {engine::ParticleBurst{0, count, 1, 0.01f}};
        ps.shape = engine::ParticleSystem::EmitShape::Circle;
        ps.shapeRadius = 0.2f;
        ps.startLifetime = {0.3f, 0.6f};
        ps.startSpeed = {2.0f, 4.0f};
        ps.startSize = {0.06f, 0.14f};
        ps.startColorMin = a;
        ps.startColorMax = b;
        ps.stopAction = engine::ParticleSystem::StopAction::Destroy;
    });
}

// Lives for a single instantiation and holds references to the template, style and tuning, which
// must stay alive until Run returns. Run is meant to be called once per object, since a second
// call would add another set of children to the same root.
class Build {
public:
    Build(GameObject& root, const LevelTemplate& t, const engine::StyleGuide& style,
          const DestructorTuning& destructor, const DestructibleTuning& destructible)
        : m_root(root),
          m_t(t),
          m_style(style),
          m_destructor(destructor),
          m_destructible(destructible),
          m_level(root.AddComponent<Level>()) {}

    void Run() {
        // Comes first because the normal gates, the big gates and the hidden gates under
        // destructible blocks all take this one material.
        m_gateMaterial = Unlit(m_style.color("white").WithAlpha(0.55f), "Gate");
        m_level.multiplicatorContainer =
            &Gates("multiplicatorContainer", Flatten(m_t.rows), "Gate");
        m_level.bigMultiplicatorContainer =
            &Gates("bigMultiplicatorContainer", m_t.bigGates, "BigGate");
        Obstacles();
        Destructors();
        Destructibles();
        Skin();
        ScoreBoard();
        Confetti();
    }

private:
    // Drops the row grouping and numbers the gates in one sequence: rows of three and two gates
    // become Gate_0 to Gate_4. The level finds its rows again from the gate heights, so the
    // positions in the data decide which gates belong together.
    static std::vector<GateData> Flatten(const std::vector<GateRowData>& rows) {
        std::vector<GateData> out;
        for (const auto& row : rows) out.insert(out.end(), row.gates.begin(), row.gates.end());
        return out;
    }

    // Builds a complete gate at its parent's origin; Gates() then moves it into place, while a
    // destructible block leaves it centred. The same assembly serves both uses, so a change here
    // also affects the hidden gates.
    Multiplicator& Gate(GameObject& parent, const std::string& name, float w, float h) {
        GameObject& go = Child(parent, name);
        go.SetLayer(kLayerMulti);
        auto& gate = go.AddComponent<Multiplicator>();
        auto& box = go.AddComponent<engine::BoxCollider2D>();
        // A trigger reports what enters it without blocking it, so balls can pass through the
        // gate.
        box.SetIsTrigger(true);
        box.SetSize({w, h});
        gate.colid = &box;

        GameObject& skin = Child(go, "Skin");
        // The size is applied as a scale on this child over a unit rectangle. The gate object
        // itself stays unscaled, otherwise the collider, frame and label would be stretched too.
        skin.transform().SetLocalScale({w, h, 1});
        // The material is shared between gates, so a gate that needs another look must be given a
        // different material; editing this one would recolour the others.
        auto& body = AddShape(skin, m_gateMaterial, kOrderGate);
        body.SetRectangle({1, 1});
        gate.skin = &body;
        // A white rounded frame makes the panel read as a gate at a glance.
        GameObject& frame = Child(go, "Frame");
        auto& outline = AddShape(frame, Unlit(Color::clear(), "GateFrame"), kOrderGate + 1);
        // The corner radius follows the shorter side: a gate of 1 by 0.5 gets 0.175. The frame is
        // 0.1 larger in each dimension, so it extends 0.05 beyond the panel on each side.
        outline.SetRoundedRectangle({w + 0.1f, h + 0.1f}, std::min(w, h) * 0.35f);
        outline.SetOutline(0.05f, m_style.color("white"));
        // Starting text only; HiddenGateValue() replaces it for gates under destructible blocks.
        gate.valueText = &AddLabel(go, "x2", kGateLabelSize);
        gate.valueText->SetBold(true);

        GameObject& fx = Child(go, "MultiX10Fx");
        // A gold frame: clear fill (slot 0), gold outline (slot 1).
        auto& ring = AddShape(fx, Unlit(Color::clear(), "MultiX10Fill"), kOrderGate + 1);
        ring.SetSharedMaterials(
            {Unlit(Color::clear(), "MultiX10Fill"), Unlit(m_style.color("gold"), "MultiX10")});
        ring.SetRectangle({w + 0.12f, h + 0.12f});
        ring.SetOutline(0.06f, m_style.color("gold"));
        // Built together with the gate but left inactive, with the gate holding the reference. The
        // mystery panel below is set up the same way.
        fx.SetActive(false);
        gate.multiX10Fx = &fx;

        GameObject& mystery = Child(go, "Mystery");
        AddShape(mystery, Unlit(m_style.color("purple"), "Mystery"), kOrderGate + 1)
            .SetRectangle({w, h});
        AddLabel(mystery, "?", kGateLabelSize);
        mystery.SetActive(false);
        gate.mystery = &mystery;
        return gate;
    }

    engine::Transform& Gates(const std::string& name, const std::vector<GateData>& gates,
                             const std::string& prefix) {
        // The container is created even when the list is empty, so the level still receives a
        // valid transform to search.
        GameObject& container = Child(m_root, name);
        for (size_t i = 0; i < gates.size(); ++i) {
            const GateData& g = gates[i];
            Multiplicator& gate =
                Gate(container, prefix + "_" + std::to_string(i), g.width, g.height);
            gate.transform().SetLocalPosition({g.x, g.y, 0});
        }
        return container.transform();
    }

    // Each shape gives the renderer and the collider the same dimensions on the same object, so
    // the angle turns both and what is drawn matches what is hit. Keep the two in step when adding
    // a shape.
    void Obstacles() {
        GameObject& container = Child(m_root, "obstacleContainer");
        m_level.obstacleContainer = &container.transform();
        for (size_t i = 0; i < m_t.obstacles.size(); ++i) {
            const ObstacleData& o = m_t.obstacles[i];
            GameObject& go = Child(container, "Obstacle_" + std::to_string(i));
            go.SetTag(Tags::Wall);
            go.SetLayer(kLayerWall);
            go.transform().SetLocalPosition({o.x, o.y, 0});
            go.transform().SetLocalEulerAngles({0, 0, o.angle});
            const Color c = Resolve(m_style, o.color);
            auto& r = AddShape(go, FieldShaded(m_style, c, "Obstacle", 0.3f), 0);
            r.SetOutline(0.05f, Color::Lerp(c, Color::black(), 0.35f));
            if (o.shape == ObstacleShape::Circle) {
                r.SetCircle(o.radius);
                go.AddComponent<engine::CircleCollider2D>().SetRadius(o.radius);
            } else if (o.shape == ObstacleShape::Box) {
                // The cap keeps the corner radius within half the shorter side: a box 0.1 wide
                // gets 0.05, while one of 1 by 0.5 gets the full 0.08. The collider keeps square
                // corners.
                r.SetRoundedRectangle({o.width, o.height},
                                      std::min(0.08f, 0.5f * std::min(o.width, o.height)));
                go.AddComponent<engine::BoxCollider2D>().SetSize({o.width, o.height});
            } else {
                // Reached for any shape other than circle and box. The points are relative to the
                // obstacle's position and turn with its angle.
                r.SetPolygon(o.points);
                go.AddComponent<engine::PolygonCollider2D>().SetPoints(o.points);
            }
        }
    }

    // Only the position comes from the level template; radius, timing, scale and rotation speed
    // come from tuning shared by all levels.
    void Destructors() {
        GameObject& container = Child(m_root, "destructorContainer");
        m_level.destructorContainer = &container.transform();
        const float radius = m_destructor.radius;
        for (size_t i = 0; i < m_t.destructors.size(); ++i) {
            GameObject& go = Child(container, "Destructor_" + std::to_string(i));
            go.SetTag(Tags::Destructor);
            go.SetLayer(kLayerObstacle);
            go.transform().SetLocalPosition({m_t.destructors[i].x, m_t.destructors[i].y, 0});
            go.AddComponent<engine::CircleCollider2D>().SetRadius(radius);
            auto& d = go.AddComponent<Destructor>();
            d.apparitionTime = m_destructor.apparitionTime;
            d.baseScale = m_destructor.baseScale;
            d.rotationSpeed = m_destructor.rotationSpeed;
            // Stores a prefab without instantiating it, so no particles exist until the effect is
            // spawned.
            d.destructorDestroyedFx = BurstFx("DestructorDestroyedFx", m_style.color("greyDark"),
                                              m_style.color("red"), 24);
            // A saw blade: eight teeth around a hub.
            std::vector<Vector2> blade;
            // Sixteen points at steps of 22.5 degrees alternate between tip and notch, giving
            // eight teeth. With a radius of 0.4 the tips reach 0.46 and the notches 0.30, while
            // the collider stays a plain circle of 0.4, so the tips extend slightly past it.
            for (int k = 0; k < 16; ++k) {
                const float a = static_cast<float>(k) * engine::Mathf::PI / 8.0f;
                const float rr = k % 2 == 0 ? radius * 1.15f : radius * 0.75f;
                blade.push_back({rr * std::cos(a), rr * std::sin(a)});
            }
            auto& body = AddShape(go, Unlit(m_style.color("greyDark"), "Destructor"), kOrderGate);
            body.SetPolygon(blade);
            body.SetOutline(0.04f, m_style.color("red"));
        }
    }

    void Destructibles() {
        GameObject& container = Child(m_root, "destructibleContainer");
        m_level.destructibleContainer = &container.transform();
        for (size_t i = 0; i < m_t.destructibles.size(); ++i) Destructible(container, i);
    }

    // The block and its hidden gate are built together: the gate is a child of the block, as wide
    // as the block but with a fixed height, and stays centred under it. The life range and impact
    // animation values come from shared tuning, the size and gate value from the template.
    void Destructible(GameObject& container, size_t i) {
        const DestructibleData& d = m_t.destructibles[i];
        GameObject& go = Child(container, "Destructible_" + std::to_string(i));
        go.SetLayer(kLayerObstacle);
        go.transform().SetLocalPosition({d.x, d.y, 0});
        auto& block = go.AddComponent<DestructibleObstacle>();
        auto& box = go.AddComponent<engine::BoxCollider2D>();
        box.SetSize({d.width, d.height});
        block.colid = &box;
        block.minLife = m_destructible.minLife;
        block.maxLife = m_destructible.maxLife;
        block.percentScaleDestructibleImpact = m_destructible.percentScaleDestructibleImpact;
        block.timeScaleDestructibleImpact = m_destructible.timeScaleDestructibleImpact;
        block.destroyFx =
            BurstFx("DestructibleFx", m_style.color("orange"), m_style.color("goldLight"), 30);

        // The hidden gate: under the block, its trigger off until the block breaks.
        Multiplicator& gate = Gate(go, "Gate", d.width, kHiddenGateHeight);
        gate.colid->SetEnabled(false);
        HiddenGateValue(gate, d.gateValue);
        block.multi = &gate;

        GameObject& skin = Child(go, "Skin");
        // Slightly nearer than the gate's body and frame at depth 0, so the block covers them. The
        // frame has the same sorting order as this skin, which leaves the depth to decide.
        skin.transform().SetLocalPosition({0, 0, -0.01f});
        skin.transform().SetLocalScale({d.width, d.height, 1});
        auto& body = AddShape(skin, Unlit(m_style.color("orange"), "Destructible"), kOrderGate + 1);
        body.SetRectangle({1, 1});
        body.SetOutline(0.06f, m_style.color("goldDark"));
        block.skin = &body;
        block.lifeUI = &AddLabel(go, "", 0.4f);
        // Order 4 puts the life text above the hidden gate's label, which lies at the same depth
        // with order 3.
        block.lifeUI->SetSortingOrder(kOrderLabel + 1);
    }

    // No draw deals the hidden gate's value: it comes from the data, with the tier's material
    // when the tuning table is already in the scene.
    void HiddenGateValue(Multiplicator& gate, int value) {
        // Power is stored as the number of balls added, the same measure as ballAdded in the
        // tuning table: an x3 gate holds 2.
        gate.power = value - 1;
        gate.valueText->SetText("x" + std::to_string(value));
        static constexpr int kDefaultTiers[] = {2, 3, 4, 5, 10};
        gate.id = 0;
        // Fallback index for when the tuning table is unavailable or has no matching tier: a value
        // of 5 gives id 3, and a value outside the list, such as 7, keeps id 0.
        for (int t = 0; t < 5; ++t)
            if (kDefaultTiers[t] == value) gate.id = t;
        const GameManager* gm = GameManager::instance().get();
        // Without a manager or its table, the gate keeps the fallback id and the shared gate
        // material.
        if (!gm || !gm->prefScript) return;
        const auto& tiers = gm->prefScript->mutiplicatorsData;
        // The first tier adding the right number of balls wins, and its index in the table
        // replaces the fallback id. A tier without a material changes only the id.
        for (size_t t = 0; t < tiers.size(); ++t) {
            if (tiers[t].ballAdded != value - 1) continue;
            gate.id = static_cast<int>(t);
            if (tiers[t].material) gate.skin->SetSharedMaterial(tiers[t].material);
            break;
        }
    }

    void Skin() {
        const SkinData& s = m_t.skin;
        GameObject& go = Child(m_root, "skin");
        go.transform().SetLocalPosition({0, 0, kSkinZ});
        auto& field = go.AddComponent<engine::ShapeRenderer>();
        field.SetSortingOrder(kOrderSkin);
        // The constants are half extents measured from the centre, hence the doubling.
        field.SetRectangle({2 * LevelBuilder::kFieldHalfWidth, 2 * LevelBuilder::kFieldHalfHeight});
        // Becomes slot 0 of the field renderer. The full order is field, borders, stripes,
        // accents; Stripes() and Accents() refer to slots 2 and 3 by number, so reordering the
        // list means changing those calls too.
        auto fieldMat = Material::Create("Field", Resolve(m_style, s.field));
        fieldMat->SetName("Field");
        fieldMat->SetColor("_BottomColor", Resolve(m_style, s.fieldBottom));
        fieldMat->SetColor("_TopColor", Resolve(m_style, s.fieldTop));
        fieldMat->SetColor("_LineColor", m_style.color("white"));
        fieldMat->SetFloat("Height", 0.0f);
        // Slot 1 paints the outline: the borders.
        field.SetSharedMaterials({fieldMat, Unlit(Resolve(m_style, s.borders), "Borders"),
                                  Unlit(Resolve(m_style, s.stripes), "Stripes"),
                                  Unlit(Resolve(m_style, s.accents), "Accents")});
        field.SetOutline(0.12f, Resolve(m_style, s.borders));
        // Must be set before the next two calls, because Layer() takes its materials from this
        // renderer.
        m_level.skin = &field;
        Stripes(go, s.stripeCount);
        Accents(go, s.centerCircle);
    }

    // Gives the decor the very material object held in the skin's slot and records the pair in the
    // level, so the slot can be looked up again later. The slot must be an index into the skin's
    // material list, which has four entries.
    void Layer(int slot, engine::ShapeRenderer& r) {
        r.SetSharedMaterial(m_level.skin->sharedMaterials()[static_cast<size_t>(slot)]);
        r.SetSortingOrder(kOrderDecor);
        m_level.skinLayers.push_back({&r, slot});
    }

    // Lanes across the field: every other band of stripeCount equal bands.
    void Stripes(GameObject& skin, int count) {
        // Zero or a negative count means a field without stripes, and returning here also avoids a
        // division by zero below.
        if (count <= 0) return;
        const float band = 2 * LevelBuilder::kFieldHalfHeight / static_cast<float>(count);
        // Bands are counted from the bottom and the even ones are painted. With a count of 5,
        // bands 0, 2 and 4 get a stripe, and the half-band offset puts the centre of band 2 at 2.5
        // fifths of the height, exactly y = 0.
        for (int i = 0; i < count; i += 2) {
            GameObject& go = Child(skin, "Stripe_" + std::to_string(i));
            const float y = -LevelBuilder::kFieldHalfHeight + band * (static_cast<float>(i) + 0.5f);
            go.transform().SetLocalPosition({0, y, kDecorZ});
            auto& r = go.AddComponent<engine::ShapeRenderer>();
            r.SetRectangle({2 * LevelBuilder::kFieldHalfWidth, band});
            Layer(2, r);
        }
    }

    void Accents(GameObject& skin, bool centerCircle) {
        // The negative height is the player's side, which picks the object name.
        for (float y : {-LevelBuilder::kNetY, LevelBuilder::kNetY}) {
            GameObject& go = Child(skin, y < 0 ? "PlayerNetLine" : "AINetLine");
            // Twice the decor offset places accents at 0.26 in level space, in front of the
            // stripes at 0.28; both use the same sorting order, so depth has to separate them.
            go.transform().SetLocalPosition({0, y, 2 * kDecorZ});
            auto& r = go.AddComponent<engine::ShapeRenderer>();
            r.SetRectangle({2 * LevelBuilder::kFieldHalfWidth, 0.06f});
            Layer(3, r);
        }
        // The centre circle is optional, whereas the two net lines above are built for every
        // level.
        if (!centerCircle) return;
        GameObject& go = Child(skin, "CenterCircle");
        go.transform().SetLocalPosition({0, 0, 2 * kDecorZ});
        auto& r = go.AddComponent<engine::ShapeRenderer>();
        r.SetRing(1.1f, 1.0f);
        Layer(3, r);
    }

    void ScoreBoard() {
        GameObject& go = Child(m_root, "scoreBoard");
        // Nearer the camera than the gate labels at -0.05, so the board covers the field objects
        // it overlaps.
        go.transform().SetLocalPosition({m_t.scoreBoard.x, m_t.scoreBoard.y, -0.1f});
        auto& board = go.AddComponent<LevelScoreBoard>();
        GameObject& panel = Child(go, "Panel");
        auto& r = AddShape(panel, Unlit(m_style.color("ink").WithAlpha(0.85f), "ScoreBoard"),
                           kOrderLabel);
        r.SetRoundedRectangle({2.2f, 0.8f}, 0.25f);
        r.SetOutline(0.05f, m_style.color("gold"));
        auto& text = AddLabel(go, "0", 0.5f);
        // One above the panel's order, which equals the default label order.
        text.SetSortingOrder(kOrderLabel + 1);
        text.SetColor(m_style.color("goldLight"));
        board.m_ScoreText = &text;
        m_level.m_IaScoreBoard = &board;
    }

    void Confetti() {
        const Color palette[] = {m_style.color("gold"), m_style.color("pink"),
                                 m_style.color("cyan"), m_style.color("green")};
        for (size_t i = 0; i < m_t.confetti.size(); ++i) {
            GameObject& go = Child(m_root, "Confetti_" + std::to_string(i));
            go.transform().SetLocalPosition({m_t.confetti[i].x, m_t.confetti[i].y, -0.2f});
            // Done before the particle system is added, so that the system is attached to an
            // object that is already inactive.
            go.SetActive(false);  // plays when first shown
            auto& ps = go.AddComponent<engine::ParticleSystem>();
            ps.looping = false;
            ps.duration = 1.5f;
            ps.rateOverTime = 0;
            ps.bursts = {engine::ParticleBurst{0, 60, 2, 0.3f}};
            ps.coneAngle = 35;
            ps.startLifetime = {1.2f, 2.2f};
            ps.startSpeed = {4.0f, 7.0f};
            ps.startSize = {0.08f, 0.16f};
            // Each emitter blends two neighbouring palette entries: the first runs from gold to
            // pink, the fourth from green back to gold, and a fifth starts the cycle again.
            ps.startColorMin = palette[i % 4];
            ps.startColorMax = palette[(i + 1) % 4];
            ps.gravity = {0, -6.0f, 0};
            ps.look = engine::ParticleSystem::Look::Square;
            // The level keeps these references in template order and uses them to show the
            // confetti when the level is won.
            m_level.m_Confettis.emplace_back(&go);
        }
    }

    GameObject& m_root;
    // This reference and the style and tuning ones below stay valid during Run because the
    // prefab's function holds shared ownership of the data behind them.
    const LevelTemplate& m_t;
    const engine::StyleGuide& m_style;
    const DestructorTuning& m_destructor;
    const DestructibleTuning& m_destructible;
    Level& m_level;
    // Null until Run() starts.
    std::shared_ptr<Material> m_gateMaterial;
};

}  // namespace

// Style and tuning are stored once and shared by all prefabs made from this builder, rather than
// copied into each of them.
LevelBuilder::LevelBuilder(engine::StyleGuide style, DestructorTuning destructor,
                           DestructibleTuning destructible)
    : m_shared(std::make_shared<const Shared>(Shared{std::move(style), destructor, destructible})) {
}

// Copies the template, so the caller's data may change or go away afterwards, and repeated
// instantiations read the same unchanged copy.
engine::Prefab LevelBuilder::MakePrefab(const LevelTemplate& level) const {
    auto data = std::make_shared<const LevelTemplate>(level);
    // A local copy of the pointer is captured instead of the member, which would capture the
    // builder itself and dangle once the builder is destroyed.
    auto shared = m_shared;
    return engine::Prefab(level.name, [data, shared](GameObject& root) {
        Build(root, *data, shared->style, shared->destructor, shared->destructible).Run();
    });
}

// Keeps the order of the input, so a level has the same index in the template list and in the
// prefab list; an empty list gives an empty result.
std::vector<engine::Prefab> LevelBuilder::MakePrefabs(
    const std::vector<LevelTemplate>& levels) const {
    std::vector<engine::Prefab> out;
    out.reserve(levels.size());
    for (const auto& l : levels) out.push_back(MakePrefab(l));
    return out;
}

// Replaces both of the manager's lists, using the same style and tuning for each. The builder is
// local to this call, but the prefabs outlive it because they share ownership of its data.
void LevelBuilder::AssignTo(LevelManager& manager, const LevelSet& set,
                            const engine::StyleGuide& style) {
    LevelBuilder builder(style, set.destructor, set.destructible);
    manager.allLevels = builder.MakePrefabs(set.allLevels);
    manager.allLevelsWithRound = builder.MakePrefabs(set.allLevelsWithRound);
}

}  // namespace game
