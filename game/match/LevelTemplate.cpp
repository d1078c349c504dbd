/*
 * Reads level files into checked LevelTemplate values and loads whole lists of them as named by a
 * folder's index. FromJson runs two counters side by side, the JSON reader's for values it cannot
 * read and FileCheck's for values out of range, and looks at them only after going through the
 * sections, so one load reports problems from across the file. A refused file drops out of its
 * list while the others still load. LoadShared keeps one loaded set per folder for the rest of the
 * run.
 */
#include "game/match/LevelTemplate.h"

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/FileText.h"
#include "engine/core/Log.h"
#include "engine/serial/JsonFields.h"
#include "engine/storage/Resources.h"

namespace game {

namespace {

// Field limits: the gate band and the walls of the scene's field.
constexpr float kRowBand = 5.0f;
// These two match LevelBuilder's kFieldHalfWidth and kFieldHalfHeight and have to change together
// with them.
constexpr float kWallX = 3.4f;
constexpr float kEndWallY = 8.6f;

// Collects the problems of one file; any problem refuses the template.
class FileCheck {
public:
    explicit FileCheck(std::string file) : m_file(std::move(file)) {}

    void Bad(const std::string& field, std::string_view problem) {
        ++m_errors;
        engine::Log::Error("Level file '" + m_file + "': field '" + field + "' " +
                           std::string(problem));
    }
    // Unknown members are a designer's typo: say so, but they do not break the level.
    void Keys(const engine::JsonReader& r, std::initializer_list<std::string_view> allowed) {
        // Anything but an object has no member names to compare; reporting the wrong type is left
        // to the reader.
        if (!r.json().is_object()) return;
        for (auto it = r.json().begin(); it != r.json().end(); ++it) {
            bool known = false;
            for (auto a : allowed) known = known || it.key() == a;
            if (known) continue;
            // The top level has an empty path, so its members are named without a leading dot.
            const std::string path = r.path().empty() ? it.key() : r.path() + "." + it.key();
            engine::Log::Warning("Level file '" + m_file + "': unknown field '" + path +
                                 "' ignored");
        }
    }
    void Finite(const engine::JsonReader& r, std::string_view name, float v) {
        if (!std::isfinite(v)) Bad(Path(r, name), "must be a finite number");
    }
    void Within(const engine::JsonReader& r, std::string_view name, float v, float limit) {
        // The finite test is needed because every comparison with NaN is false, so NaN would pass
        // the limit check. The limit itself is accepted.
        if (!std::isfinite(v) || std::fabs(v) > limit)
            Bad(Path(r, name), "must lie within +-" + Short(limit) + " (got " + Short(v) + ")");
    }
    void Positive(const engine::JsonReader& r, std::string_view name, float v, float max) {
        if (!std::isfinite(v) || v <= 0 || v > max)
            Bad(Path(r, name),
                "must be above 0 and at most " + Short(max) + " (got " + Short(v) + ")");
    }
    int errors() const { return m_errors; }
    const std::string& file() const { return m_file; }

    static std::string Path(const engine::JsonReader& r, std::string_view name) {
        return r.path().empty() ? std::string(name) : r.path() + "." + std::string(name);
    }

private:
    // A stream prints 3.4 where std::to_string would print 3.400000, which keeps the messages
    // readable.
    static std::string Short(float v) {
        std::ostringstream s;
        s << v;
        return s.str();
    }
    std::string m_file;
    int m_errors = 0;
};

void ReadGate(engine::JsonReader& r, FileCheck& check, GateData& g) {
    check.Keys(r, {"x", "y", "width", "height"});
    // Position has to be written out, while a missing width or height keeps the default from
    // GateData and is range-checked like a written one.
    if (!r.Has("x") || !r.Has("y")) check.Bad(r.path(), "needs both \"x\" and \"y\"");
    r.Field("x", g.x);
    r.Field("y", g.y);
    r.Field("width", g.width);
    r.Field("height", g.height);
    check.Within(r, "x", g.x, kWallX);
    check.Within(r, "y", g.y, kRowBand);
    check.Positive(r, "width", g.width, 2 * kWallX);
    check.Positive(r, "height", g.height, 1.0f);
}

// Leaves `out` untouched for an unknown word, so ReadObstacle carries on with the default shape
// and can still report other problems.
bool ParseShape(const std::string& s, ObstacleShape& out) {
    if (s == "box")
        out = ObstacleShape::Box;
    else if (s == "circle")
        out = ObstacleShape::Circle;
    else if (s == "polygon")
        out = ObstacleShape::Polygon;
    else
        return false;
    return true;
}

void ReadObstacle(engine::JsonReader& r, FileCheck& check, ObstacleData& o) {
    check.Keys(r, {"shape", "x", "y", "width", "height", "radius", "angle", "points", "color"});
    std::string shape = "box";
    r.Field("shape", shape);
    if (!ParseShape(shape, o.shape))
        check.Bad(FileCheck::Path(r, "shape"), "must be \"box\", \"circle\" or \"polygon\"");
    r.Field("x", o.x);
    r.Field("y", o.y);
    r.Field("width", o.width);
    r.Field("height", o.height);
    r.Field("radius", o.radius);
    r.Field("angle", o.angle);
    r.Field("color", o.color);
    check.Within(r, "x", o.x, kWallX);
    check.Within(r, "y", o.y, kEndWallY);
    check.Finite(r, "angle", o.angle);
    // All fields are read, but only the sizes the shape uses are checked, so a circle is not
    // refused for its width.
    if (o.shape == ObstacleShape::Box) {
        check.Positive(r, "width", o.width, 2 * kWallX);
        check.Positive(r, "height", o.height, 2 * kEndWallY);
    } else if (o.shape == ObstacleShape::Circle) {
        check.Positive(r, "radius", o.radius, kWallX);
    } else {
        r.Elements("points", [&](engine::JsonReader& p, size_t) {
            // Starting from NaN makes a point that could not be read fail the test below instead
            // of passing as 0, 0.
            engine::Vector2 v{NAN, NAN};
            p.Value(v);
            if (!std::isfinite(v.x) || !std::isfinite(v.y) || std::fabs(v.x) > 2 * kWallX ||
                std::fabs(v.y) > 2 * kWallX)
                check.Bad(p.path(), "must be a point [x, y] within 6.8 of the obstacle's centre");
            // Bad points are stored too, so the count below reflects what was written: three
            // points with one bad give one message, not a second one about too few.
            o.points.push_back(v);
        });
        if (o.points.size() < 3) check.Bad(FileCheck::Path(r, "points"), "needs at least 3 points");
    }
}

void ReadDestructible(engine::JsonReader& r, FileCheck& check, DestructibleData& d) {
    check.Keys(r, {"x", "y", "width", "height", "gate"});
    r.Field("x", d.x);
    r.Field("y", d.y);
    r.Field("width", d.width);
    r.Field("height", d.height);
    r.Object("gate", [&](engine::JsonReader& g) {
        check.Keys(g, {"value"});
        g.Field("value", d.gateValue);
    });
    check.Within(r, "x", d.x, kWallX);
    check.Within(r, "y", d.y, kRowBand);
    check.Positive(r, "width", d.width, 2 * kWallX);
    check.Positive(r, "height", d.height, 2.0f);
    // Checked outside the gate block, so the default that stays when "gate" is absent has to pass
    // the same test.
    const int v = d.gateValue;
    if (v != 2 && v != 3 && v != 4 && v != 5 && v != 10)
        check.Bad(FileCheck::Path(r, "gate.value"), "must be 2, 3, 4, 5 or 10");
}

void ReadPoint(engine::JsonReader& r, FileCheck& check, engine::Vector2& p, float yLimit) {
    check.Keys(r, {"x", "y"});
    r.Field("x", p.x);
    r.Field("y", p.y);
    check.Within(r, "x", p.x, kWallX);
    check.Within(r, "y", p.y, yLimit);
}

void ReadSkin(engine::JsonReader& r, FileCheck& check, SkinData& s) {
    check.Keys(r, {"field", "fieldBottom", "fieldTop", "stripes", "borders", "accents",
                   "stripeCount", "centerCircle"});
    r.Field("field", s.field);
    r.Field("fieldBottom", s.fieldBottom);
    r.Field("fieldTop", s.fieldTop);
    r.Field("stripes", s.stripes);
    r.Field("borders", s.borders);
    r.Field("accents", s.accents);
    r.Field("stripeCount", s.stripeCount);
    r.Field("centerCircle", s.centerCircle);
    if (s.stripeCount < 0 || s.stripeCount > 40)
        check.Bad(FileCheck::Path(r, "stripeCount"), "must be between 0 and 40");
}

// Reads a list of objects, starting each item from its type's defaults. An element that is not an
// object is left out of the list, but its error still refuses the whole template.
template <class T, class Read>
void ReadList(engine::JsonReader& r, std::string_view name, std::vector<T>& out, Read&& read) {
    r.Elements(name, [&](engine::JsonReader& e, size_t) {
        if (!e.RequireObject()) return;  // logged by the reader, counted as an error
        T item{};
        read(e, item);
        out.push_back(std::move(item));
    });
}

}  // namespace

std::optional<LevelTemplate> LevelTemplate::FromJson(const nlohmann::json& json,
                                                     const std::string& file) {
    FileCheck check(file);
    engine::JsonReader r(json, file);
    if (!r.RequireObject()) {
        engine::Log::Error("Level file '" + file + "' skipped: not a JSON object");
        return std::nullopt;
    }
    check.Keys(r, {"rows", "bigGates", "obstacles", "destructors", "destructibles", "skin",
                   "scoreBoard", "confetti"});

    LevelTemplate t;
    // The name is the file name without its extension, so "spiral.json" becomes "spiral"; the
    // built object template carries it too.
    t.name = std::filesystem::path(file).stem().string();
    // "rows" is the only section whose absence is reported here.
    if (!r.Has("rows")) check.Bad("rows", "is missing");
    ReadList(r, "rows", t.rows, [&](engine::JsonReader& row, GateRowData& data) {
        check.Keys(row, {"gates"});
        ReadList(row, "gates", data.gates,
                 [&](engine::JsonReader& g, GateData& gate) { ReadGate(g, check, gate); });
    });
    ReadList(r, "bigGates", t.bigGates,
             [&](engine::JsonReader& g, GateData& gate) { ReadGate(g, check, gate); });
    ReadList(r, "obstacles", t.obstacles,
             [&](engine::JsonReader& o, ObstacleData& data) { ReadObstacle(o, check, data); });
    ReadList(r, "destructors", t.destructors, [&](engine::JsonReader& d, DestructorData& data) {
        engine::Vector2 p;
        ReadPoint(d, check, p, kRowBand);
        // Filled by position, so the order of DestructorData's members matters.
        data = {p.x, p.y};
    });
    ReadList(
        r, "destructibles", t.destructibles,
        [&](engine::JsonReader& d, DestructibleData& data) { ReadDestructible(d, check, data); });
    r.Object("skin", [&](engine::JsonReader& s) { ReadSkin(s, check, t.skin); });
    r.Object("scoreBoard",
             [&](engine::JsonReader& s) { ReadPoint(s, check, t.scoreBoard, kEndWallY); });
    ReadList(r, "confetti", t.confetti,
             [&](engine::JsonReader& c, engine::Vector2& p) { ReadPoint(c, check, p, kEndWallY); });

    // Both counters have to be zero: two values out of range and one of the wrong type give "3 bad
    // value(s)". Unknown fields only warn and are not counted.
    if (check.errors() > 0 || r.errorCount() > 0) {
        engine::Log::Error("Level file '" + file + "' skipped: " +
                           std::to_string(check.errors() + r.errorCount()) + " bad value(s)");
        return std::nullopt;
    }
    return t;
}

// Accepts 1 to 64 ASCII letters, digits, underscores and hyphens. With no dots or separators a
// name can only mean a file directly in the level folder: "round_02" passes, "../x" and "a.b" do
// not. Comparing ranges by hand keeps the result independent of the locale.
bool IsSafeLevelName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

namespace {

// Returns nothing when the file cannot be read, including when it exceeds the size limit for asset
// files; the label stands in for the full path in messages.
std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& path,
                                           const std::string& label) {
    std::string error;
    auto text = engine::ReadFileText(path, engine::kMaxAssetFileBytes, error);
    if (!text) {
        engine::Log::Error("Level file '" + label + "' cannot be read (" + error + ")");
        return std::nullopt;
    }
    return engine::ParseJson(*text, label);
}

// Keeps the order of the index, but a skipped entry closes the gap: if the second of three files
// is broken, the third moves to position 1, which shifts the level numbers after it. A name listed
// twice is loaded twice.
std::vector<LevelTemplate> LoadSequence(const std::filesystem::path& folder,
                                        const std::vector<std::string>& names,
                                        const std::string& list) {
    std::vector<LevelTemplate> out;
    for (const auto& name : names) {
        if (!IsSafeLevelName(name)) {
            engine::Log::Error("Level index: entry '" + name + "' of " + list +
                               " is not a plain file name; skipped");
            continue;
        }
        const std::string file = name + ".json";
        auto json = ReadJsonFile(folder / file, file);
        if (!json) {
            engine::Log::Error("Level file '" + file + "' skipped");
            continue;
        }
        if (auto t = LevelTemplate::FromJson(*json, file)) out.push_back(std::move(*t));
    }
    return out;
}

}  // namespace

LevelSet LevelSet::Load(const std::filesystem::path& folder) {
    LevelSet set;
    auto index = ReadJsonFile(folder / "index.json", "index.json");
    if (!index) {
        engine::Log::Error("Level index missing or broken in " + folder.string() + "; no levels");
        // The set returned here has empty lists and default tuning values.
        return set;
    }
    engine::JsonReader r(*index, "index.json");
    // Used only to warn about unknown fields. No error count is tested for the index, so a bad
    // value in it does not discard the set.
    FileCheck check("index.json");
    check.Keys(r, {"allLevels", "allLevelsWithRound", "destructor", "destructible"});
    std::vector<std::string> levels, rounds;
    r.Field("allLevels", levels);
    r.Field("allLevelsWithRound", rounds);
    r.Object("destructor", [&](engine::JsonReader& d) {
        check.Keys(d, {"apparitionTime", "baseScale", "rotationSpeed", "radius"});
        // Fields left out of the index keep the defaults already in the set.
        d.Field("apparitionTime", set.destructor.apparitionTime);
        d.Field("baseScale", set.destructor.baseScale);
        d.Field("rotationSpeed", set.destructor.rotationSpeed);
        d.Field("radius", set.destructor.radius);
    });
    r.Object("destructible", [&](engine::JsonReader& d) {
        check.Keys(d, {"minLife", "maxLife", "percentScaleDestructibleImpact",
                       "timeScaleDestructibleImpact"});
        d.Field("minLife", set.destructible.minLife);
        d.Field("maxLife", set.destructible.maxLife);
        d.Field("percentScaleDestructibleImpact", set.destructible.percentScaleDestructibleImpact);
        d.Field("timeScaleDestructibleImpact", set.destructible.timeScaleDestructibleImpact);
    });
    if (levels.empty()) engine::Log::Error("Level index: 'allLevels' is missing or empty");
    set.allLevels = LoadSequence(folder, levels, "allLevels");
    // This list may be empty; LevelManager then falls back to the level's own template.
    set.allLevelsWithRound = LoadSequence(folder, rounds, "allLevelsWithRound");
    return set;
}

const LevelSet& LevelSet::LoadShared(const std::filesystem::path& folder) {
    static std::mutex mutex;
    static std::map<std::filesystem::path, std::unique_ptr<const LevelSet>> loaded;
    // Held during the load as well, so two threads asking for the same folder read it once and the
    // second waits.
    std::lock_guard<std::mutex> lock(mutex);
    // Entries are never removed and each set sits behind its own pointer, so returned references
    // stay valid as the map grows. The key is the path as written, so two spellings of one folder
    // load separately, and later changes on disk are not picked up.
    auto& set = loaded[folder];
    if (!set) set = std::make_unique<const LevelSet>(Load(folder));
    return *set;
}

std::filesystem::path LevelSet::DefaultFolder(const std::string& assetsDir) {
    // The levels folder sits next to the resource root, not inside it: a root of "data/resources"
    // gives "data/levels".
    return engine::Resources::Locate(assetsDir).root().parent_path() / "levels";
}

}  // namespace game
