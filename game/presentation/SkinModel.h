#pragma once
// A skin's look as data: flat parts (circles, rings, boxes, capsules, polygons, stars) in the
// template's own units, the y axis pointing where a cannon fires. Parts coloured "side" are the
// ones the side's material dresses (the player's or the AI's colours); the others keep their
// own colours, which is what tells one skin from another. The same parts build the template
// object for the match, the display model for menus and the icon.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class JsonReader;
class StyleGuide;
}  // namespace engine

namespace game {

enum class SkinPartShape { Circle, Ring, Rectangle, Rounded, Capsule, Polygon, Star };

struct SkinPart {
    SkinPartShape shape = SkinPartShape::Circle;
    engine::Vector2 position;
    float rotationDeg = 0;       // counter-clockwise, about the part's centre
    engine::Vector2 size{1, 1};  // rectangle, rounded rectangle, capsule
    float radius = 0.5f;         // circle, ring (outer), star (outer)
    float innerRadius = 0.25f;   // ring, star
    float corner = 0.1f;         // rounded rectangle
    int points = 5;              // star
    std::vector<engine::Vector2> polygon;
    bool side = false;  // dressed by the side's material
    engine::Color color = engine::Color::white();
    float outline = 0;  // drawn inside the edge
    engine::Color outlineColor = engine::Color::white();
    int order = 0;  // drawing order among the skin's parts

    // The outline of a polygon or star, in the part's own frame (before position and rotation).
    std::vector<engine::Vector2> LocalPoints() const;
    // Half extents of what the part covers, rotation included (a bounding box).
    engine::Vector2 HalfExtents() const;
};

struct SkinModel {
    enum class Kind { Cannon, Ball };
    Kind kind = Kind::Cannon;
    std::string prefab;  // the collectible's template name; the display model adds "_Visual"
    std::string icon;    // sprite name of its menu icon
    std::vector<SkinPart> parts;
    engine::Vector2 spawnPoint{0, 0.5f};  // cannons: where the balls leave
    bool baseActive = true;               // cannons: the common base stays visible under it

    std::string visualPrefab() const { return prefab + "_Visual"; }
};

struct SkinModelSet {
    std::vector<SkinModel> models;
    // Extra icon names drawn like a model's icon (category tabs): icon name, model prefab.
    std::vector<std::pair<std::string, std::string>> aliasIcons;

    const SkinModel* Find(const std::string& prefabName) const;
    // From the shipped JSON ("Skins/SkinModels"); colours are "side", "#RRGGBB(AA)" or a palette
    // name of `style`. Bad parts and models are logged and skipped.
    static SkinModelSet Parse(engine::JsonReader& reader, const engine::StyleGuide& style);
};

}  // namespace game
