#pragma once
// Reading designer data assets from JSON with explicit field mapping. Each field is named by the
// code that reads it: a missing member keeps the caller's default, and a member of the wrong
// type is logged (asset, field path, expected and actual type) and skipped, so one bad value
// never throws away the rest of an asset.
//
//     JsonReader r(json, "AutoQualityData");
//     r.Field("qualityLevel", data.qualityLevel);
//     r.Object("limits", [&](JsonReader& limits) { limits.Field("fps", data.fps); });
//
// Callers that hold or build nlohmann::json values include <nlohmann/json.hpp> themselves.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/AnimationCurve.h"
#include "engine/core/FileText.h"
#include "engine/core/Gradient.h"
#include "engine/core/Math.h"

namespace engine {

struct JsonParseOptions {
    // Longer text is refused unparsed (a parsed value takes many times its text's memory).
    size_t maxBytes = kMaxAssetFileBytes;
    // Malformed UTF-8 is replaced by U+FFFD (with a warning) instead of failing the whole text,
    // so one bad byte costs one string, not the file.
    bool repairUtf8 = false;
};

// Parses JSON text. A parse error is logged with `asset` and the position, and gives nullopt.
std::optional<nlohmann::json> ParseJson(std::string_view text, std::string_view asset,
                                        const JsonParseOptions& options = {});

// A value for log lines: its type, and its text when short (strings cut to a prefix); never
// the whole of a large or deeply nested value.
std::string JsonPreview(const nlohmann::json& value);

class JsonReader {
public:
    // Reads members of `value`, which must outlive the reader. `asset` names the data in log
    // lines; `path` is the location of `value` inside it (empty for the root).
    JsonReader(const nlohmann::json& value, std::string asset, std::string path = {});
    JsonReader(const JsonReader&) = delete;
    JsonReader& operator=(const JsonReader&) = delete;

    // Every Field reads the member `name` into `out` and returns true, or returns false and
    // leaves `out` untouched: silently when the member is missing, with a warning when it has
    // the wrong type. A reader over a non-object warns once and reads nothing.
    //
    // Numbers: int takes integral numbers in range; float and double take any number and the
    // strings "Infinity" and "-Infinity" (curve tangents use them for steps).
    bool Field(std::string_view name, int& out);
    bool Field(std::string_view name, float& out);
    bool Field(std::string_view name, double& out);
    bool Field(std::string_view name, bool& out);
    bool Field(std::string_view name, std::string& out);
    // Numbers that must stay in [min, max] (values from outside that size lists, divide, or
    // become coins): a number outside, however large, is clamped into the range with one
    // warning naming the field; a wrong type keeps `out`, as above.
    bool Field(std::string_view name, int& out, int min, int max);
    bool Field(std::string_view name, float& out, float min, float max);
    // Arrays: one wrong element rejects the whole array.
    bool Field(std::string_view name, std::vector<int>& out);
    bool Field(std::string_view name, std::vector<float>& out);
    bool Field(std::string_view name, std::vector<double>& out);
    bool Field(std::string_view name, std::vector<bool>& out);
    bool Field(std::string_view name, std::vector<std::string>& out);
    // Colour: [r, g, b] or [r, g, b, a] in 0..1, {"r","g","b","a"}, or "#RRGGBB" / "#RRGGBBAA".
    bool Field(std::string_view name, Color& out);
    // Vectors: [x, y(, z)] or {"x", "y"(, "z")}; members left out of the object keep `out`'s.
    bool Field(std::string_view name, Vector2& out);
    bool Field(std::string_view name, Vector3& out);
    // Curve: {"keys": [key...]} or a bare [key...]; a key is {"time", "value", "inTangent",
    // "outTangent"} with missing members 0.
    bool Field(std::string_view name, AnimationCurve& out);
    // Gradient: {"colorKeys": [{"color", "time"}...], "alphaKeys": [{"alpha", "time"}...],
    // "mode": "Blend" | "Fixed" (or 0 | 1)}.
    bool Field(std::string_view name, Gradient& out);

    // Enums are stored as their integer value.
    template <class E>
    requires std::is_enum_v<E>
    bool Field(std::string_view name, E& out) {
        int v = static_cast<int>(out);
        if (!Field(name, v)) return false;
        out = static_cast<E>(v);
        return true;
    }

    // Nested object: `read` gets a reader over the member. False when missing or not an object.
    bool Object(std::string_view name, const std::function<void(JsonReader&)>& read);
    // Array of anything: `read` gets a reader over each element and its index. False when
    // missing or not an array.
    bool Elements(std::string_view name, const std::function<void(JsonReader&, size_t)>& read);

    // Array of objects into `out`, each element read by `read(JsonReader&, T&)` into a
    // value-initialised T; elements that are not objects are logged and skipped. `out` is
    // replaced only when the member is an array.
    template <class T, class Read>
    bool Objects(std::string_view name, std::vector<T>& out, Read&& read) {
        std::vector<T> items;
        bool ok = Elements(name, [&](JsonReader& element, size_t) {
            if (!element.RequireObject()) return;  // logged; the element is skipped
            T item{};
            read(element, item);
            items.push_back(std::move(item));
        });
        if (ok) out = std::move(items);
        return ok;
    }

    // The reader's own value read as one of the types above (same rules and messages as
    // Field, naming this reader's path), e.g. for an asset whose root is a curve.
    bool Value(int& out);
    bool Value(float& out);
    bool Value(double& out);
    bool Value(bool& out);
    bool Value(std::string& out);
    bool Value(std::vector<int>& out);
    bool Value(std::vector<float>& out);
    bool Value(std::vector<double>& out);
    bool Value(std::vector<bool>& out);
    bool Value(std::vector<std::string>& out);
    bool Value(Color& out);
    bool Value(Vector2& out);
    bool Value(Vector3& out);
    bool Value(AnimationCurve& out);
    bool Value(Gradient& out);

    bool Has(std::string_view name) const;
    // True when the value is an object; otherwise warns once.
    bool RequireObject();

    const nlohmann::json& json() const { return *m_value; }
    const std::string& asset() const { return m_asset; }
    const std::string& path() const { return m_path; }
    // Warnings this reader (and the readers it handed out) logged.
    int errorCount() const { return *m_errors; }

private:
    JsonReader(const nlohmann::json& value, std::string asset, std::string path, int* errors);
    const nlohmann::json* Member(std::string_view name);
    template <class T>
    bool ReadMember(std::string_view name, T& out);
    template <class T>
    bool ReadArray(std::vector<T>& out);
    bool ReadNumber(double& out, std::string_view expected);
    template <class T>
    bool ReadInRange(std::string_view name, T& out, T min, T max);
    bool Fail(std::string_view expected);
    std::string ChildPath(std::string_view name) const;

    const nlohmann::json* m_value;
    std::string m_asset;
    std::string m_path;
    int m_ownErrors = 0;
    int* m_errors;  // shared with the reader that created this one
    bool m_warnedNotObject = false;
};

}  // namespace engine
