#pragma once
// The country flag table: ISO 3166 alpha-2 code, English name and a simple drawn design, read
// from assets/flags/flags.json. Sprites "flag/FR" and "flag/<index>" (table order) draw them.
//
// flags.json: {"flags": [entry...]}; an entry:
//   {"code": "FR", "name": "France", "layout": "vertical", "colors": ["#002395", "#FFFFFF",
//   "#ED2939"],
//    "weights": [1, 1, 1], "ratio": 1.5, "emblems": [emblem...]}
// `layout` is "horizontal" (stripes top to bottom, the default) or "vertical" (left to right);
// `weights` (optional) are the stripes' relative sizes; `ratio` is width / height (1.5).
// Emblems are drawn in order over the stripes. Positions x, y are fractions of the width and
// height from the top-left; radii and bar widths (r, w) are fractions of the height, except where
// noted:
//   circle {x, y, r}            ring {x, y, r, w}             star {x, y, r, points, inner,
//   rotation} cross {x, y, w}             saltire {w}                   triangle {w: of the width,
//   h: of the height} rect {x, y, w, h: of the width and height}               diagonal {w, dir:
//   "up" | "down"} crescent {x, y, r, cut, cutR, rotation}                  rhombus {x, y, w, h: of
//   the width and height} polygon {points: [[x, y]...]}                            unionjack {x, y,
//   w, h: of the width and height}
// each with "color" (not for unionjack). A bad entry is logged and skipped; a bad emblem is
// logged and left out.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"

namespace engine {

struct FlagEmblem {
    enum class Type {
        Circle,
        Ring,
        Star,
        Cross,
        Saltire,
        Triangle,
        Rect,
        Diagonal,
        Crescent,
        Rhombus,
        Polygon,
        UnionJack
    };
    Type type = Type::Circle;
    Color color = Color::white();
    float x = 0.5f, y = 0.5f;
    float r = 0.25f;  // radius, fraction of the height
    float w = 0.2f, h = 0.2f;
    int points = 5;
    float inner = 0.382f;  // star inner radius / outer radius
    float rotation = 0;    // degrees, clockwise
    float cut = 0.3f, cutR = 0.8f;
    bool up = true;
    std::vector<Vector2> polygon;
};

struct FlagDesign {
    std::string code;
    std::string name;
    bool vertical = false;
    std::vector<Color> colors;
    std::vector<float> weights;
    float ratio = 1.5f;
    std::vector<FlagEmblem> emblems;
};

class FlagTable {
public:
    FlagTable() = default;
    // Reads a table; a missing or malformed file is logged and gives an empty table.
    static FlagTable Load(const std::filesystem::path& file);
    // assets/flags/flags.json from the assets folder.
    static FlagTable LoadDefault(const std::string& assetsDir = {});
    // Parses the table's JSON; `source` names it in log lines.
    static FlagTable FromJson(const nlohmann::json& json, std::string_view source);

    size_t size() const { return m_flags.size(); }
    bool empty() const { return m_flags.empty(); }
    const FlagDesign& at(size_t index) const { return m_flags.at(index); }
    const std::vector<FlagDesign>& flags() const { return m_flags; }
    // By code, case-insensitive; null when absent.
    const FlagDesign* Find(std::string_view code) const;
    int IndexOf(std::string_view code) const;
    // Entries and emblems skipped while reading (each was logged).
    int rejected() const { return m_rejected; }

private:
    std::vector<FlagDesign> m_flags;
    int m_rejected = 0;
};

}  // namespace engine
