#pragma once
// A level template as designer data: one JSON file per template under assets/levels/, plus
// index.json naming the two sequences and the tuning shared by every level's hazards.
//
// Level file (world units, the field's centre at the origin, y up; every member optional
// except "rows"):
//   {"rows": [{"gates": [{"x": -1.6, "y": -3, "width": 1.2, "height": 0.35}, ...]}, ...],
//    "bigGates": [{"x", "y", "width", "height"}...],          // the BigMulti container
//    "obstacles": [{"shape": "box", "x", "y", "width", "height", "angle", "color"},
//                  {"shape": "circle", "x", "y", "radius", "color"},
//                  {"shape": "polygon", "x", "y", "points": [[x, y]...], "angle", "color"}],
//    "destructors": [{"x", "y"}...],
//    "destructibles": [{"x", "y", "width", "height", "gate": {"value": 3}}...],
//    "skin": {"field", "fieldBottom", "fieldTop", "stripes", "borders", "accents",
//             "stripeCount", "centerCircle"},
//    "scoreBoard": {"x", "y"},
//    "confetti": [{"x", "y"}...]}
// Colours are palette names of assets/style/style.json or "#RRGGBB(AA)". Angles are degrees
// counter-clockwise. A destructible's hidden gate sits at the block's centre with the block's
// width; "value" is its multiplier (2, 3, 4, 5 or 10).
//
// index.json: {"allLevels": ["level_01", ...], "allLevelsWithRound": ["round_01", ...],
//              "destructor": {"apparitionTime", "baseScale", "rotationSpeed", "radius"},
//              "destructible": {"minLife", "maxLife", "percentScaleDestructibleImpact",
//                               "timeScaleDestructibleImpact"}}
// Names are file stems (letters, digits, '_' and '-'); anything else is refused.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"

namespace game {

struct GateData {
    float x = 0;
    float y = 0;
    float width = 1.2f;
    float height = 0.35f;
};

struct GateRowData {
    std::vector<GateData> gates;
};

enum class ObstacleShape { Box, Circle, Polygon };

struct ObstacleData {
    ObstacleShape shape = ObstacleShape::Box;
    float x = 0;
    float y = 0;
    float width = 0.5f;
    float height = 0.5f;
    float radius = 0.3f;
    float angle = 0;                      // degrees
    std::vector<engine::Vector2> points;  // polygon outline, local to (x, y)
    std::string color = "cream";
};

struct DestructorData {
    float x = 0;
    float y = 0;
};

struct DestructibleData {
    float x = 0;
    float y = 0;
    float width = 1.4f;
    float height = 0.6f;
    int gateValue = 3;  // multiplier of the gate under the block
};

struct SkinData {
    std::string field = "grass";
    std::string fieldBottom = "grass";  // below the bar (the Field shader's split)
    std::string fieldTop = "grassDark";
    std::string stripes = "#FFFFFF22";
    std::string borders = "white";
    std::string accents = "gold";
    int stripeCount = 8;
    bool centerCircle = true;
};

struct LevelTemplate {
    std::string name;  // file stem
    std::vector<GateRowData> rows;
    std::vector<GateData> bigGates;
    std::vector<ObstacleData> obstacles;
    std::vector<DestructorData> destructors;
    std::vector<DestructibleData> destructibles;
    SkinData skin;
    engine::Vector2 scoreBoard{0, 6.4f};
    std::vector<engine::Vector2> confetti;

    // Reads one level file's JSON. Unknown members are logged (warning) and ignored; a value of
    // the wrong type or out of range is logged with the file and the field, and the template is
    // refused (nullopt) so a broken file never builds half a level.
    static std::optional<LevelTemplate> FromJson(const nlohmann::json& json,
                                                 const std::string& file);
};

// Editor values of the hazards every level shares.
struct DestructorTuning {
    float apparitionTime = 0.3f;
    float baseScale = 1;
    float rotationSpeed = 240;
    float radius = 0.32f;
};

struct DestructibleTuning {
    int minLife = 1;
    int maxLife = 2;
    float percentScaleDestructibleImpact = 1.12f;
    float timeScaleDestructibleImpact = 0.08f;
};

struct LevelSet {
    std::vector<LevelTemplate> allLevels;
    std::vector<LevelTemplate> allLevelsWithRound;
    DestructorTuning destructor;
    DestructibleTuning destructible;

    // Reads `folder`/index.json and every file it names. A missing or broken index gives an
    // empty set; a broken or missing level file is logged and left out of its sequence.
    static LevelSet Load(const std::filesystem::path& folder);
    // Load, done once per folder per process and shared read-only: every game boot asks for
    // the shipped set (the simulator boots one per match, on several threads).
    static const LevelSet& LoadShared(const std::filesystem::path& folder);
    // assets/levels next to the shipped Resources folder (see engine::Resources::Locate).
    static std::filesystem::path DefaultFolder(const std::string& assetsDir = {});
};

// True for a usable level file stem: 1-64 letters, digits, '_' or '-'.
bool IsSafeLevelName(const std::string& name);

}  // namespace game
