/*
 * Turns skin JSON into checked models and works out the outline and extents of their parts. Parse
 * reads cannons, then balls, then icon aliases, and passes each part through ReadPart, which
 * settles its shape, numbers and colours. A part that fails a check is dropped with a warning
 * while its model carries on. A model enters the set only with a free name and at least one good
 * part, so drawing code gets bounded values and a part list that is never empty.
 */
#include "game/presentation/SkinModel.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/Log.h"
#include "engine/render/StyleGuide.h"
#include "engine/serial/JsonFields.h"

namespace game {

namespace {

// Limit on the absolute value of every length and coordinate of a part, in skin units; the
// rotation is scaled before it is held to the same limit.
constexpr float kMaxExtent = 10;
constexpr int kMaxStarPoints = 64;
constexpr size_t kMaxPolygonPoints = 64;

// Matches the exact, case-sensitive spelling. On a miss `out` keeps its old value, so the caller
// must go by the return value; a missing shape arrives as an empty string and fails here too.
bool ShapeFromName(const std::string& name, SkinPartShape& out) {
    static const std::pair<const char*, SkinPartShape> kNames[] = {
        {"circle", SkinPartShape::Circle},   {"ring", SkinPartShape::Ring},
        {"rect", SkinPartShape::Rectangle},  {"rounded", SkinPartShape::Rounded},
        {"capsule", SkinPartShape::Capsule}, {"polygon", SkinPartShape::Polygon},
        {"star", SkinPartShape::Star}};
    for (const auto& [n, shape] : kNames)
        if (name == n) {
            out = shape;
            return true;
        }
    return false;
}

// "side", "#RRGGBB" or a palette name; false (logged by the caller) when none of them.
bool ReadColor(const std::string& text, const engine::StyleGuide& style, bool& side,
               engine::Color& out) {
    // For "side" the colour in `out` is left as it was, so a side part keeps the default white and
    // only its flag tells the drawing code to use the side's colour.
    side = text == "side";
    if (side) return true;
    if (auto c = engine::Color::FromHtml(text)) {
        out = *c;
        return true;
    }
    // Asked before the lookup so that a misspelt name is reported by the caller instead of being
    // resolved to some colour.
    if (!style.HasColor(text)) return false;
    out = style.color(text);
    return true;
}

std::optional<SkinPart> ReadPart(engine::JsonReader& r, const engine::StyleGuide& style,
                                 const std::string& where) {
    SkinPart part;
    std::string shape, color = "side", outlineColor = "white";
    r.Field("shape", shape);
    if (!ShapeFromName(shape, part.shape)) {
        engine::Log::Warning("SkinModels: " + where + " has an unknown shape \"" + shape +
                             "\"; part skipped");
        return std::nullopt;
    }
    r.Field("pos", part.position);
    r.Field("rotation", part.rotationDeg);
    r.Field("size", part.size);
    r.Field("radius", part.radius);
    r.Field("inner", part.innerRadius);
    r.Field("corner", part.corner);
    r.Field("points", part.points);
    r.Elements("polygon", [&](engine::JsonReader& e, size_t) {
        engine::Vector2 p;
        if (e.Value(p)) part.polygon.push_back(p);
    });
    r.Field("color", color);
    r.Field("outline", part.outline);
    r.Field("outlineColor", outlineColor);
    r.Field("order", part.order);
    bool outlineSide = false;
    // An outline has no flag for following the side, so "side" is refused as an outline colour and
    // drops the part just as an unknown name does.
    if (!ReadColor(color, style, part.side, part.color) ||
        !ReadColor(outlineColor, style, outlineSide, part.outlineColor) || outlineSide) {
        engine::Log::Warning("SkinModels: " + where + " has an unknown colour; part skipped");
        return std::nullopt;
    }
    // Skins are a unit or two across: anything far outside that is a data fault, and an
    // endless or huge value would only cost memory and time where it is drawn.
    auto sane = [](float v) { return std::isfinite(v) && std::fabs(v) <= kMaxExtent; };
    // The rotation is divided by 36 so that the shared limit of 10 allows 360 degrees either way:
    // 350 gives about 9.7 and passes, 400 gives about 11.1 and fails.
    bool inRange = sane(part.position.x) && sane(part.position.y) && sane(part.rotationDeg / 36) &&
                   sane(part.size.x) && sane(part.size.y) && sane(part.radius) &&
                   sane(part.innerRadius) && sane(part.corner) && sane(part.outline) &&
                   part.points <= kMaxStarPoints && part.polygon.size() <= kMaxPolygonPoints;
    for (const engine::Vector2& p : part.polygon) inRange = inRange && sane(p.x) && sane(p.y);
    if (!inRange) {
        engine::Log::Warning("SkinModels: " + where + " has a value out of range; part skipped");
        return std::nullopt;
    }
    // Runs after the range check because a NaN compares false with everything and would slip
    // through here. Sizes and radii are tested for every shape, even one that does not use them,
    // so a circle with an explicit size of 0 is dropped too. This is also where a negative point
    // count is caught.
    const bool degenerate = part.size.x <= 0 || part.size.y <= 0 || part.radius <= 0 ||
                            part.innerRadius < 0 || part.points < 3 ||
                            (part.shape == SkinPartShape::Polygon && part.polygon.size() < 3);
    if (degenerate) {
        engine::Log::Warning("SkinModels: " + where + " has no area; part skipped");
        return std::nullopt;
    }
    return part;
}

}  // namespace

// Shapes other than polygon and star return an empty list; callers draw those from size and
// radius.
std::vector<engine::Vector2> SkinPart::LocalPoints() const {
    if (shape == SkinPartShape::Polygon) return polygon;
    std::vector<engine::Vector2> out;
    if (shape != SkinPartShape::Star) return out;
    // Outer and inner corners alternate, so a star has twice `points` corners, spaced 180 / points
    // degrees apart. With 5 points the step is 36 degrees: corner 0 lies at 90 degrees on the
    // outer radius, corner 1 at 126 degrees on the inner one.
    for (int i = 0; i < points * 2; ++i) {
        const float r = i % 2 == 0 ? radius : innerRadius;
        // The first point faces +y.
        const float a = (90.0f + 180.0f * static_cast<float>(i) / static_cast<float>(points)) *
                        engine::Mathf::Deg2Rad;
        out.push_back({std::cos(a) * r, std::sin(a) * r});
    }
    return out;
}

// Measured from the part's own centre; the position is not added, so a caller sizing a whole skin
// must do that itself.
engine::Vector2 SkinPart::HalfExtents() const {
    switch (shape) {
        case SkinPartShape::Circle:
        case SkinPartShape::Ring:
            return {radius, radius};
        case SkinPartShape::Polygon:
        case SkinPartShape::Star: {
            engine::Vector2 h;
            const float a = rotationDeg * engine::Mathf::Deg2Rad;
            const float c = std::cos(a), s = std::sin(a);
            // Each corner is rotated and the largest distance on each axis kept. The box is
            // symmetric about the centre, so a polygon lying to one side gets a box that reaches
            // equally far on the other.
            for (const engine::Vector2& p : LocalPoints()) {
                h.x = std::max(h.x, std::fabs(p.x * c - p.y * s));
                h.y = std::max(h.y, std::fabs(p.x * s + p.y * c));
            }
            return h;
        }
        default: {
            // Box of a rotated rectangle: a 2 by 1 part turned 90 degrees has c = 0 and s = 1,
            // giving half extents 0.5 and 1. Rounded corners and capsule ends are ignored, so for
            // those the box can be slightly too large but never too small.
            const float a = rotationDeg * engine::Mathf::Deg2Rad;
            const float c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
            return {(size.x * c + size.y * s) / 2, (size.x * s + size.y * c) / 2};
        }
    }
}

// The pointer leads into `models`, so adding to or replacing that vector can leave it dangling.
const SkinModel* SkinModelSet::Find(const std::string& prefabName) const {
    for (const SkinModel& m : models)
        if (m.prefab == prefabName) return &m;
    return nullptr;
}

SkinModelSet SkinModelSet::Parse(engine::JsonReader& reader, const engine::StyleGuide& style) {
    SkinModelSet set;
    auto readModels = [&](const char* member, SkinModel::Kind kind) {
        reader.Elements(member, [&](engine::JsonReader& m, size_t index) {
            SkinModel model;
            model.kind = kind;
            m.Field("prefab", model.prefab);
            const std::string where =
                std::string(member) + "[" + std::to_string(index) + "] \"" + model.prefab + "\"";
            // Names are shared by cannons and balls because lookups go by name alone; the first
            // model to claim one keeps it.
            if (model.prefab.empty() || set.Find(model.prefab)) {
                engine::Log::Warning("SkinModels: " + where +
                                     " has no name or a name taken; skipped");
                return;
            }
            model.icon = "Icon_" + model.prefab;
            m.Field("icon", model.icon);
            m.Field("spawnPoint", model.spawnPoint);
            m.Field("baseActive", model.baseActive);
            m.Elements("parts", [&](engine::JsonReader& p, size_t i) {
                if (auto part = ReadPart(p, style, where + " part " + std::to_string(i)))
                    model.parts.push_back(*part);
            });
            // Stable, so parts of equal order stay in file order: orders 1, 0, 1 become 0, 1, 1
            // with the first-listed 1 still ahead of the other.
            std::stable_sort(
                model.parts.begin(), model.parts.end(),
                [](const SkinPart& a, const SkinPart& b) { return a.order < b.order; });
            if (model.parts.empty()) {
                engine::Log::Warning("SkinModels: " + where + " has no parts; skipped");
                return;
            }
            set.models.push_back(std::move(model));
        });
    };
    readModels("cannons", SkinModel::Kind::Cannon);
    readModels("balls", SkinModel::Kind::Ball);
    // Read last, since an alias is kept only if its model is already in the set. One that names a
    // skipped or unknown model is dropped without a warning.
    reader.Elements("aliasIcons", [&](engine::JsonReader& a, size_t) {
        std::string icon, model;
        a.Field("icon", icon);
        a.Field("model", model);
        if (!icon.empty() && set.Find(model)) set.aliasIcons.emplace_back(icon, model);
    });
    return set;
}

}  // namespace game
