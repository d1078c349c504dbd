/*
 * Turns parsed skin models into prefabs that build cannons and balls from flat shapes, and into
 * painters that draw the same parts as icons. LoadModels parses the data; SetModels then makes two
 * prefabs per model, the skin and its menu display, and stores them in a map that Find searches by
 * name. A prefab holds a callback that assembles a copy, with materials created beforehand and
 * shared between copies. Side parts take the side's colour and are handed to PlayerSkin or
 * BallSkin for dressing. RegisterIcons uses the models and colours stored by SetModels, so it has
 * to come after it.
 */
#include "game/presentation/SkinLibrary.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/SpriteCanvas.h"
#include "engine/serial/JsonFields.h"
#include "engine/storage/Resources.h"
#include "game/presentation/BallSkin.h"
#include "game/presentation/PlayerSkin.h"

namespace game {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

namespace {

using Materials = std::vector<std::shared_ptr<engine::Material>>;

// One material per part that keeps its own colour; side parts start in `side`.
Materials PartMaterials(const SkinModel& model, const std::shared_ptr<engine::Material>& side) {
    // The result runs parallel to `model.parts`, because BuildParts pairs material and part by
    // index. Without a side material, side parts fall back to their own colour.
    Materials out;
    for (const SkinPart& p : model.parts)
        out.push_back(p.side && side ? side : engine::Material::Create("Unlit", p.color));
    return out;
}

engine::ShapeRenderer& BuildPart(engine::Scene& scene, engine::Transform& parent, const SkinPart& p,
                                 int order, std::shared_ptr<engine::Material> material) {
    auto& go = scene.CreateGameObject("Part", &parent);
    go.transform().SetLocalPosition({p.position.x, p.position.y, 0});
    if (p.rotationDeg != 0) go.transform().SetLocalEulerAngles({0, 0, p.rotationDeg});
    auto& shape = go.AddComponent<engine::ShapeRenderer>();
    switch (p.shape) {
        case SkinPartShape::Circle:
            shape.SetCircle(p.radius);
            break;
        case SkinPartShape::Ring:
            shape.SetRing(p.radius, p.innerRadius);
            break;
        case SkinPartShape::Rectangle:
            shape.SetRectangle(p.size);
            break;
        case SkinPartShape::Rounded:
            shape.SetRoundedRectangle(p.size, p.corner);
            break;
        case SkinPartShape::Capsule:
            shape.SetCapsule(p.size);
            break;
        case SkinPartShape::Polygon:
        case SkinPartShape::Star:
            shape.SetPolygon(p.LocalPoints());
            break;
    }
    if (p.outline > 0) shape.SetOutline(p.outline, p.outlineColor);
    shape.SetSharedMaterial(std::move(material));
    shape.SetSortingOrder(order);
    return shape;
}

// The renderers of the side parts, in part order. The pointers do not own anything: the scene's
// objects do, and AddSkinComponent passes them on while the copy is being built.
struct Built {
    std::vector<engine::ShapeRenderer*> side;
};

Built BuildParts(GameObject& root, const SkinModel& model, const Materials& materials) {
    Built built;
    const int base =
        model.kind == SkinModel::Kind::Cannon ? SkinLibrary::kCannonOrder : SkinLibrary::kBallOrder;
    for (size_t i = 0; i < model.parts.size(); ++i) {
        const SkinPart& p = model.parts[i];
        // Part orders are relative to the base of the kind: order 2 on a cannon sorts at
        // kCannonOrder + 2. `materials` needs at least as many entries as there are parts.
        auto& shape = BuildPart(root.scene(), root.transform(), p, base + p.order, materials[i]);
        if (p.side) built.side.push_back(&shape);
        // A ball's first round part throws its shadow on the field (on presets that draw them).
        if (i == 0 && model.kind != SkinModel::Kind::Cannon && p.shape == SkinPartShape::Circle)
            shape.SetCastsShadow(true);
    }
    return built;
}

void AddSkinComponent(GameObject& root, const SkinModel& model, const Built& built) {
    if (model.kind == SkinModel::Kind::Cannon) {
        auto& spawn = root.scene().CreateGameObject("SpawnPoint", &root.transform());
        // The spawn point is a child of the skin's root and so follows its scale: at local y 1 it
        // sits 1.3 units up once PlayerSkin has applied kScale.
        spawn.transform().SetLocalPosition({model.spawnPoint.x, model.spawnPoint.y, 0});
        auto& skin = root.AddComponent<PlayerSkin>();
        for (auto* r : built.side) skin.m_Renderers.emplace_back(r);
        skin.m_SpawnPoint = &spawn.transform();
        skin.m_ShouldBaseBeActive = model.baseActive;
    } else {
        auto& skin = root.AddComponent<BallSkin>();
        // A ball has room for one dressed renderer, so the first side part is taken; a model
        // without side parts leaves m_BaseMesh as it was.
        if (!built.side.empty()) skin.m_BaseMesh = built.side.front();
    }
}

// Icon painting: template units mapped onto the 100x100 box (y down), fitted with a margin.
struct IconFrame {
    Vector2 centre;
    float scale = 1;
    Vector2 operator()(Vector2 p) const {
        // The centre lands on (50, 50), and y is subtracted because the box counts downwards. With
        // centre (0, 0) and scale 42, the point (1, 1) becomes (92, 8).
        return {50 + (p.x - centre.x) * scale, 50 - (p.y - centre.y) * scale};
    }
};

// Positive angles turn counter-clockwise in template units, where y points up: (1, 0) by 90
// degrees gives (0, 1).
Vector2 Rotate(Vector2 v, float deg) {
    const float a = deg * engine::Mathf::Deg2Rad, c = std::cos(a), s = std::sin(a);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// The corners lie around the origin so that Rotate turns the part about its own centre, and they
// follow the edge so that the polygon does not cross itself.
std::vector<Vector2> Corners(Vector2 size) {
    const float x = size.x / 2, y = size.y / 2;
    return {{-x, -y}, {x, -y}, {x, y}, {-x, y}};
}

void PaintPart(engine::SpriteCanvas& c, const IconFrame& f, const SkinPart& p, Color fill) {
    const float w = p.outline * f.scale;
    // Outlined shapes are painted twice, first at full size in the edge colour and then smaller in
    // the fill. Without an outline the edge colour is the fill, so the first pass alone gives the
    // finished shape.
    const Color edge = w > 0 ? p.outlineColor : fill;
    const Vector2 at = f(p.position);
    auto placed = [&](const std::vector<Vector2>& local) {
        std::vector<Vector2> out;
        // Turned about the part's own origin first and moved afterwards; the other order would
        // swing the part around the template's origin.
        for (const Vector2& q : local) out.push_back(f(p.position + Rotate(q, p.rotationDeg)));
        return out;
    };
    switch (p.shape) {
        case SkinPartShape::Circle:
            c.Circle(at, p.radius * f.scale, edge);
            if (w > 0) c.Circle(at, (p.radius - p.outline) * f.scale, fill);
            break;
        case SkinPartShape::Ring:
            // The band is given by its middle radius and its thickness: radius 1 and inner radius
            // 0.6 make a middle of 0.8 and a thickness of 0.4, before scaling.
            c.Ring(at, (p.radius + p.innerRadius) / 2 * f.scale,
                   (p.radius - p.innerRadius) * f.scale, fill);
            break;
        case SkinPartShape::Capsule: {
            const bool tall = p.size.y >= p.size.x;
            // A capsule is painted as a thick line along its longer side. Size (0.4, 1.0) gives
            // width 0.4 and half = 0.3, the distance from the middle to each end of the line;
            // equal sides give half = 0.
            const float width = std::min(p.size.x, p.size.y),
                        half = (std::max(p.size.x, p.size.y) - width) / 2;
            const Vector2 axis = Rotate(tall ? Vector2{0, half} : Vector2{half, 0}, p.rotationDeg);
            const Vector2 a = f(p.position - axis), b = f(p.position + axis);
            c.Line(a, b, width * f.scale, edge);
            // The outline takes w from both sides of the line, hence twice w.
            if (w > 0) c.Line(a, b, width * f.scale - 2 * w, fill);
            break;
        }
        case SkinPartShape::Rectangle:
        case SkinPartShape::Rounded: {
            // Box is given two opposite corners and so can only stand upright; a turned part goes
            // through its rotated corner points instead.
            if (p.rotationDeg == 0) {
                const Vector2 h = p.size * 0.5f * f.scale, lo = at - h, hi = at + h;
                const float r = p.shape == SkinPartShape::Rounded ? p.corner * f.scale : 0;
                c.Box(lo, hi, r, edge);
                // The inner corner radius shrinks by the outline's width, which keeps the border
                // even around the corner, and stops at 0 when the outline is wider than the
                // radius.
                if (w > 0)
                    c.Box(lo + Vector2{w, w}, hi - Vector2{w, w}, std::max(r - w, 0.0f), fill);
            } else {
                const auto pts = placed(Corners(p.size));
                c.Polygon(pts, edge);
                if (w > 0) c.Polygon(pts, fill, w);
            }
            break;
        }
        case SkinPartShape::Polygon:
        case SkinPartShape::Star: {
            const auto pts = placed(p.LocalPoints());
            c.Polygon(pts, edge);
            if (w > 0) c.Polygon(pts, fill, w);
            break;
        }
    }
}

}  // namespace

SkinModelSet SkinLibrary::LoadModels(const engine::Resources& resources,
                                     const engine::StyleGuide& style) {
    auto json = resources.LoadJson(kResource);
    if (!json) {
        engine::Log::Warning(std::string("SkinLibrary: resource \"") + kResource +
                             "\" missing or unreadable; cannons and balls keep their plain looks");
        // An empty set can still go to SetModels: it produces no templates, and Find then returns
        // an empty prefab for the names it is asked for.
        return {};
    }
    engine::JsonReader reader(*json, kResource);
    return SkinModelSet::Parse(reader, style);
}

void SkinLibrary::SetModels(SkinModelSet set, PlayerSkinMaterial display, Color displayColor,
                            Color baseColor) {
    // The display materials and colours are stored before the loop, because MakeTemplate and
    // MakeDisplay read them from the members.
    m_set = std::move(set);
    m_display = std::move(display);
    m_displayColor = displayColor;
    m_baseColor = baseColor;
    m_prefabs.clear();
    // Names reported as missing under the old set are forgotten, so they are logged again if the
    // new set lacks them too.
    m_warned.clear();
    for (const SkinModel& model : m_set.models) {
        // Assigning through the key means that a later model with the same name replaces the
        // earlier one.
        m_prefabs[model.prefab] = MakeTemplate(model);
        m_prefabs[model.visualPrefab()] = MakeDisplay(model);
    }
}

engine::Prefab SkinLibrary::MakeTemplate(const SkinModel& model) const {
    const bool cannon = model.kind == SkinModel::Kind::Cannon;
    // Created once here and not in the callback, so copies of the template share them. The
    // callback holds its own model and a share of the materials, and keeps working after SetModels
    // has replaced the set.
    auto materials = std::make_shared<Materials>(
        PartMaterials(model, cannon ? m_display.cannonMat : m_display.ballMat));
    return engine::Prefab(model.prefab, [model, materials](GameObject& root) {
        AddSkinComponent(root, model, BuildParts(root, model, *materials));
    });
}

engine::Prefab SkinLibrary::MakeDisplay(const SkinModel& model) const {
    const bool cannon = model.kind == SkinModel::Kind::Cannon;
    auto materials = std::make_shared<Materials>(
        PartMaterials(model, cannon ? m_display.cannonMat : m_display.ballMat));
    auto baseMaterial = engine::Material::Create("Unlit", m_baseColor);
    // A local copy for the callback to capture; using the member there would tie the prefab to
    // this library's lifetime.
    PlayerSkinMaterial display = m_display;
    return engine::Prefab(
        model.visualPrefab(), [model, materials, baseMaterial, display, cannon](GameObject& root) {
            engine::Scene& scene = root.scene();
            if (cannon && model.baseActive) {
                SkinPart base;
                base.shape = SkinPartShape::Rounded;
                base.position = {0, kBaseY};
                base.size = {kBaseWidth, kBaseHeight};
                base.corner = 0.3f;
                base.outline = 0.05f;
                // One order below the cannon's base value, so parts with order 0 or more are
                // sorted above it.
                BuildPart(scene, root.transform(), base, kCannonOrder - 1, baseMaterial);
            }
            // The skin gets an object of its own because PlayerSkin::Initialize sets the scale of
            // the object it sits on. On the root it would enlarge the cannon's base as well, and
            // clash with a scale animated there.
            auto& model3d = scene.CreateGameObject("Model", &root.transform());
            AddSkinComponent(model3d, model, BuildParts(model3d, model, *materials));
            // AddSkinComponent adds one of the two components, so one of these lookups finds
            // nothing and is skipped.
            if (auto* skin = model3d.GetComponent<PlayerSkin>()) skin->Initialize(display);
            if (auto* skin = model3d.GetComponent<BallSkin>()) skin->Initialize(display);
        });
}

engine::Prefab SkinLibrary::Find(const std::string& name) const {
    if (name.empty()) return {};
    auto it = m_prefabs.find(name);
    if (it != m_prefabs.end()) return it->second;
    // The insert succeeds only the first time, so a missing name is logged once however often it
    // is requested. An empty name returns earlier, without a log line.
    if (m_warned.insert(name).second)
        engine::Log::Warning("SkinLibrary: no skin template named \"" + name + "\"");
    return {};
}

void SkinLibrary::PaintIcon(const SkinModel& model, engine::SpriteCanvas& canvas, Color sideColor,
                            Color baseColor) {
    const bool cannon = model.kind == SkinModel::Kind::Cannon;
    // The icon shows the cannon as the match does: skin at its display scale over the base.
    const float skinScale = cannon ? PlayerSkin::kScale : 1.0f;
    SkinPart base;
    base.shape = SkinPartShape::Rounded;
    // The icon is measured in the skin's own units, so instead of enlarging the skin by 1.3 the
    // base is divided by it, which keeps their proportions. The corner of 0.3 becomes about 0.23.
    base.position = {0, kBaseY / skinScale};
    base.size = {kBaseWidth / skinScale, kBaseHeight / skinScale};
    base.corner = 0.3f / skinScale;
    base.outline = 0.05f / skinScale;
    base.color = baseColor;
    const bool withBase = cannon && model.baseActive;
    // Starts inside out so that the first part sets both corners. With no parts the differences
    // stay negative, and the 1e-3 floor in the scale below keeps the divisor positive.
    Vector2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    auto grow = [&](const SkinPart& p) {
        const Vector2 h = p.HalfExtents();
        lo = {std::min(lo.x, p.position.x - h.x), std::min(lo.y, p.position.y - h.y)};
        hi = {std::max(hi.x, p.position.x + h.x), std::max(hi.y, p.position.y + h.y)};
    };
    for (const SkinPart& p : model.parts) grow(p);
    if (withBase) grow(base);
    IconFrame frame;
    frame.centre = (lo + hi) * 0.5f;
    // The longer side fills 84 of the 100 units, leaving 8 on either side. A skin 2 wide and 3
    // tall gets scale 28 and is painted 56 by 84.
    frame.scale = 84.0f / std::max({hi.x - lo.x, hi.y - lo.y, 1e-3f});
    // Later paint covers earlier paint, so the base goes first and the skin stands over it.
    if (withBase) PaintPart(canvas, frame, base, baseColor);
    for (const SkinPart& p : model.parts) PaintPart(canvas, frame, p, p.side ? sideColor : p.color);
}

void SkinLibrary::RegisterIcons(engine::RenderSystem& render) const {
    // The painters hold copies: the icons stay drawable whatever happens to this library.
    auto painterFor = [this](const SkinModel& model) {
        return [model, side = m_displayColor, base = m_baseColor](engine::SpriteCanvas& c) {
            PaintIcon(model, c, side, base);
        };
    };
    for (const SkinModel& model : m_set.models)
        render.RegisterSprite(model.icon, painterFor(model));
    // An alias icon shows the picture of the model it names; a name that matches no model
    // registers nothing.
    for (const auto& [icon, name] : m_set.aliasIcons)
        if (const SkinModel* model = m_set.Find(name))
            render.RegisterSprite(icon, painterFor(*model));
}

}  // namespace game
