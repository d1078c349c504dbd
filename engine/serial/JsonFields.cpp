/*
 * Turns JSON text into typed values, logging problems by asset and field. ParseJson limits the
 * size, looks the text up in a store shared by the process, repairs UTF-8 on request and parses. A
 * JsonReader then wraps one value of the result: Field finds a member, makes a child reader with a
 * longer path and the same error counter, and the child's Value overload converts it. Bad input is
 * counted and logged, and the caller's variable keeps what it held, so defaults are set before
 * reading.
 */
#include "engine/serial/JsonFields.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <unordered_map>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Utf8.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// Counted in bytes, not characters.
constexpr size_t kShownChars = 40;

// A short description of a value for log lines: its type, and the value when it is small.
std::string Show(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return v.get<bool>() ? "true" : "false";
        case Json::value_t::string: {
            const auto& s = v.get_ref<const std::string&>();
            if (s.size() <= kShownChars) return fmt::format("string \"{}\"", s);
            // The string is longer than the limit, so s[cut] exists. If it is a continuation byte,
            // the cut moves back to the start of that character: a three-byte character in bytes
            // 39 to 41 is left out whole, with cut = 39.
            size_t cut = kShownChars;
            while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
            return fmt::format("string \"{}...\"", s.substr(0, cut));
        }
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return "number " + v.dump();
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        default:
            return "binary data";
    }
}

// "#RRGGBB" or "#RRGGBBAA".
std::optional<Color> ParseHexColor(const std::string& s) {
    // The lengths count the '#': six or eight digits. Other lengths are refused here, before
    // FromHtml is asked.
    if (s.size() != 7 && s.size() != 9) return std::nullopt;
    return Color::FromHtml(s);
}

constexpr const char* kColorForms =
    "a colour ([r, g, b(, a)], {\"r\", \"g\", \"b\", \"a\"} or \"#RRGGBB(AA)\")";

// Each byte that starts no valid UTF-8 sequence becomes U+FFFD; the count of such bytes.
size_t RepairUtf8(std::string_view text, std::string& out) {
    // Valid sequences are copied unchanged. The text 'a', 0xFF, 'b' grows from three bytes to
    // five, with a count of 1.
    out.clear();
    // A replacement takes three bytes where one stood, so the result can outgrow the input; the
    // spare 16 bytes cover a few of them.
    out.reserve(text.size() + 16);
    size_t repaired = 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    for (size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        size_t used = 0;
        if (DecodeUtf8(std::span(bytes + i, text.size() - i), cp, used)) {
            out.append(text.substr(i, used));
            i += used;
        } else {
            out.append("\xEF\xBF\xBD");
            ++repaired;
            // Just one byte is skipped, so a valid character right after a broken one is still
            // found.
            ++i;
        }
    }
    return repaired;
}

}  // namespace

// Writes a small flat array or object in full and just the size of others: [1,2] stays "[1,2]",
// while [1,[2]] becomes "an array of 2 values". Long strings are shortened, with the dots after
// the closing quote.
std::string JsonPreview(const nlohmann::json& value) {
    constexpr size_t kShownItems = 8;
    auto scalar = [](const Json& v) {
        if (!v.is_string()) return v.dump();
        const auto& s = v.get_ref<const std::string&>();
        size_t cut = std::min(s.size(), kShownChars);
        while (cut > 0 && cut < s.size() && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80)
            --cut;
        // dump adds the quotes and escapes. Its default is to throw on malformed UTF-8, so the
        // replace handler is needed for strings that came from elsewhere than a parsed text.
        std::string shown =
            Json(s.substr(0, cut)).dump(-1, ' ', false, Json::error_handler_t::replace);
        return cut < s.size() ? shown + "..." : shown;
    };
    if (!value.is_structured()) return scalar(value);
    const bool small =
        value.size() <= kShownItems &&
        std::none_of(value.begin(), value.end(), [](const Json& v) { return v.is_structured(); });
    if (!small)
        return fmt::format("{} of {} {}", value.is_array() ? "an array" : "an object", value.size(),
                           value.is_array() ? "values" : "members");
    std::string out = value.is_array() ? "[" : "{";
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (it != value.begin()) out += ",";
        // Wrapping the key as a JSON string has it quoted, escaped and shortened like any string
        // value.
        if (value.is_object()) out += scalar(Json(it.key())) + ":";
        out += scalar(*it);
    }
    return out + (value.is_array() ? "]" : "}");
}

namespace {

// Every game the simulator boots reads the same shipped files: a text parsed before is copied
// from its kept value instead of being parsed again. Only texts that parsed as they were (no
// repair, no error) are kept, so the value and the log lines are those of a fresh parse; small
// texts are not worth it, and past a total size the whole store is dropped.
class ParsedTexts {
public:
    // The shared pointer keeps the value alive for the caller even if another thread empties the
    // store right after the lock is released. Values are const, so several threads can copy one at
    // the same time.
    std::shared_ptr<const Json> Find(std::string_view text) {
        if (text.size() < kMinBytes) return nullptr;
        std::lock_guard hold(m_lock);
        // The full text is the key, so two texts with the same hash are never confused.
        auto it = m_values.find(text);
        return it == m_values.end() ? nullptr : it->second;
    }
    void Keep(std::string_view text, const Json& value) {
        if (text.size() < kMinBytes || text.size() > kMaxTotalBytes || !Shallow(text)) return;
        // The deep copy is made before locking, so other threads don't wait for it.
        auto kept = std::make_shared<const Json>(value);
        std::lock_guard hold(m_lock);
        // A text above the limit by itself was refused earlier, so after clearing the new one
        // fits. With 7 MiB held, a 2 MiB text empties the store and leaves 2 MiB counted. The
        // count covers the text bytes, not the memory of the parsed values.
        if (m_bytes + text.size() > kMaxTotalBytes) {
            m_values.clear();
            m_bytes = 0;
        }
        // Another thread may have kept the same text in the meantime; emplace then inserts nothing
        // and the bytes must not be counted twice.
        if (m_values.emplace(std::string(text), std::move(kept)).second) m_bytes += text.size();
    }

private:
    // Copying a value recurses once per level of nesting: hostile depths are never kept.
    static bool Shallow(std::string_view text) {
        // Counts brackets without parsing, which works because Keep is given text that has already
        // parsed. Brackets inside strings are skipped: ["[["] has depth 1.
        int depth = 0;
        bool inString = false;
        for (size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (inString) {
                // The character after a backslash is stepped over, so an escaped quote doesn't end
                // the string.
                if (c == '\\')
                    ++i;
                else if (c == '"')
                    inString = false;
            } else if (c == '"') {
                inString = true;
            } else if (c == '[' || c == '{') {
                // Sixty-four levels pass; the sixty-fifth opening bracket refuses the text.
                if (++depth > kMaxDepth) return false;
            } else if (c == ']' || c == '}') {
                --depth;
            }
        }
        return true;
    }
    static constexpr int kMaxDepth = 64;
    static constexpr size_t kMinBytes = 512;
    static constexpr size_t kMaxTotalBytes = size_t{8} << 20;
    struct TextHash {
        using is_transparent = void;
        // Together with is_transparent and std::equal_to<>, this lets find take a string_view
        // without building a std::string.
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::mutex m_lock;
    std::unordered_map<std::string, std::shared_ptr<const Json>, TextHash, std::equal_to<>>
        m_values;
    size_t m_bytes = 0;
};

ParsedTexts& Parsed() {
    // Built on first use, which the language makes safe between threads.
    static ParsedTexts texts;
    return texts;
}

}  // namespace

std::optional<nlohmann::json> ParseJson(std::string_view text, std::string_view asset,
                                        const JsonParseOptions& options) {
    // The limit comes before the store, so a caller with a smaller limit is refused even a text
    // that is already kept.
    if (text.size() > options.maxBytes) {
        Log::Error(fmt::format("{}: {} bytes of JSON, over the {} allowed; not read", asset,
                               text.size(), options.maxBytes));
        return std::nullopt;
    }
    // The caller receives its own copy and may change it without touching the kept value.
    if (auto kept = Parsed().Find(text)) return *kept;
    // Stays empty unless a repair was made, and is tested that way below: malformed text has at
    // least one bad byte, so its repaired form is never empty.
    std::string repaired;
    if (options.repairUtf8 && !IsValidUtf8(text)) {
        size_t count = RepairUtf8(text, repaired);
        Log::Warning(
            fmt::format("{}: {} malformed UTF-8 byte(s) replaced by U+FFFD", asset, count));
        // From here text views the local string, which must therefore outlive the parse. The
        // parsed value owns its strings, so returning it is fine.
        text = repaired;
    }
    try {
        Json value = Json::parse(text.begin(), text.end());
        if (repaired.empty()) Parsed().Keep(text, value);
        return value;
    } catch (const Json::exception& e) {
        // Malformed UTF-8 also ends here when repair was not asked for, since the parser rejects
        // it.
        Log::Error(fmt::format("{}: malformed JSON ({})", asset, e.what()));
        return std::nullopt;
    }
}

JsonReader::JsonReader(const nlohmann::json& value, std::string asset, std::string path)
    : JsonReader(value, std::move(asset), std::move(path), nullptr) {}

// The reader keeps a pointer to the value, so the document must outlive it. Child readers are
// given their parent's counter, so errors at any depth add up in the root; a null pointer makes
// the reader count its own.
JsonReader::JsonReader(const nlohmann::json& value, std::string asset, std::string path,
                       int* errors)
    : m_value(&value),
      m_asset(std::move(asset)),
      m_path(std::move(path)),
      m_errors(errors ? errors : &m_ownErrors) {}

// Returns false in every case, so a conversion can report and leave in one statement. It relies on
// the caller not having written its output yet.
bool JsonReader::Fail(std::string_view expected) {
    ++*m_errors;
    std::string where = m_path.empty() ? "the value" : fmt::format("field \"{}\"", m_path);
    Log::Warning(fmt::format("{}: {} should be {}, got {}; keeping the default", m_asset, where,
                             expected, Show(*m_value)));
    return false;
}

bool JsonReader::RequireObject() {
    if (m_value->is_object()) return true;
    // A run of Field calls on the same wrong value would otherwise repeat one warning for each
    // field.
    if (!m_warnedNotObject) {
        m_warnedNotObject = true;
        Fail("an object");
    }
    return false;
}

// Unlike Member, this reports nothing when the value is not an object. A member holding null
// counts as present.
bool JsonReader::Has(std::string_view name) const {
    return m_value->is_object() && m_value->contains(std::string(name));
}

// Null means either that this is not an object, which is reported, or that the member is absent,
// which is silent because fields are optional. The pointer leads into the document itself.
const nlohmann::json* JsonReader::Member(std::string_view name) {
    if (!RequireObject()) return nullptr;
    auto it = m_value->find(std::string(name));
    return it == m_value->end() ? nullptr : &*it;
}

std::string JsonReader::ChildPath(std::string_view name) const {
    // Reading "color" under "hud" gives "hud.color"; the root's empty path adds no leading dot.
    return m_path.empty() ? std::string(name) : fmt::format("{}.{}", m_path, name);
}

// False covers both a missing member and a bad one; the error count tells them apart. In both
// cases out is untouched.
template <class T>
bool JsonReader::ReadMember(std::string_view name, T& out) {
    const Json* member = Member(name);
    if (!member) return false;
    JsonReader child(*member, m_asset, ChildPath(name), m_errors);
    return child.Value(out);
}

template <class T>
bool JsonReader::ReadArray(std::vector<T>& out) {
    if (!m_value->is_array()) return Fail("an array");
    // Elements gather in a separate list, so one bad element leaves the caller's whole array as it
    // was: [1, "x", 3] changes nothing and stops at the second element.
    std::vector<T> items;
    items.reserve(m_value->size());
    for (size_t i = 0; i < m_value->size(); ++i) {
        JsonReader element((*m_value)[i], m_asset, fmt::format("{}[{}]", m_path, i), m_errors);
        T item{};
        if (!element.Value(item)) return false;  // the element said what is wrong
        items.push_back(std::move(item));
    }
    out = std::move(items);
    return true;
}

bool JsonReader::Field(std::string_view name, int& out) {
    return ReadMember(name, out);
}
bool JsonReader::Field(std::string_view name, float& out) {
    return ReadMember(name, out);
}
bool JsonReader::Field(std::string_view name, double& out) {
    return ReadMember(name, out);
}
bool JsonReader::Field(std::string_view name, bool& out) {
    return ReadMember(name, out);
}
bool JsonReader::Field(std::string_view name, std::string& out) {
    return ReadMember(name, out);
}
bool JsonReader::Field(std::string_view name, std::vector<int>& out) {
    return ReadMember(name, out);
}
bool JsonReader::Field(std::string_view name, std::vector<float>& out) {
    return ReadMember(name, out);
}
bool JsonReader::Field(std::string_view name, std::vector<double>& out) {
    return ReadMember(name, out);
}
bool JsonReader::Field(std::string_view name, std::vector<bool>& out) {
    return ReadMember(name, out);
}
bool JsonReader::Field(std::string_view name, std::vector<std::string>& out) {
    return ReadMember(name, out);
}
bool JsonReader::Field(std::string_view name, Color& out) {
    return ReadMember(name, out);
}
bool JsonReader::Field(std::string_view name, Vector2& out) {
    return ReadMember(name, out);
}
bool JsonReader::Field(std::string_view name, Vector3& out) {
    return ReadMember(name, out);
}
bool JsonReader::Field(std::string_view name, AnimationCurve& out) {
    return ReadMember(name, out);
}
bool JsonReader::Field(std::string_view name, Gradient& out) {
    return ReadMember(name, out);
}

// Unlike a plain Field, a number outside the limits is clamped and still returns true, though it
// counts as an error: 250 with limits 0 and 100 stores 100. Values that are not numbers leave out
// unchanged. min must not exceed max.
template <class T>
bool JsonReader::ReadInRange(std::string_view name, T& out, T min, T max) {
    const Json* member = Member(name);
    if (!member) return false;
    JsonReader child(*member, m_asset, ChildPath(name), m_errors);
    constexpr bool kWhole = std::is_integral_v<T>;
    double v = 0;
    // Read as a double even for integers, so that 5000000000 reaches the clamp instead of being
    // refused for not fitting an int.
    if (!child.ReadNumber(v, kWhole ? "an integer" : "a number")) return false;
    // A fraction such as 2.5 is refused, not rounded. Infinity passes this test and is then
    // clamped to a limit.
    if (kWhole && std::isfinite(v) && v != std::floor(v)) return child.Fail("an integer");
    if (v >= static_cast<double>(min) && v <= static_cast<double>(max)) {
        out = static_cast<T>(v);
        return true;
    }
    out = v < static_cast<double>(min) ? min : max;
    ++*m_errors;
    Log::Warning(fmt::format("{}: field \"{}\" {} is out of range [{}, {}]; using {}", m_asset,
                             child.path(), Show(*member), min, max, out));
    return true;
}

bool JsonReader::Field(std::string_view name, int& out, int min, int max) {
    return ReadInRange(name, out, min, max);
}
bool JsonReader::Field(std::string_view name, float& out, float min, float max) {
    return ReadInRange(name, out, min, max);
}

// The result says that the member was an object and read was called; errors inside read show up in
// the shared count alone.
bool JsonReader::Object(std::string_view name, const std::function<void(JsonReader&)>& read) {
    const Json* member = Member(name);
    if (!member) return false;
    JsonReader child(*member, m_asset, ChildPath(name), m_errors);
    if (!child.RequireObject()) return false;
    read(child);
    return true;
}

bool JsonReader::Elements(std::string_view name,
                          const std::function<void(JsonReader&, size_t)>& read) {
    const Json* member = Member(name);
    if (!member) return false;
    const std::string path = ChildPath(name);
    if (!member->is_array()) {
        JsonReader child(*member, m_asset, path, m_errors);
        return child.Fail("an array");
    }
    // The type of an element is not checked here, so read also meets nulls and mixed types and has
    // to handle them. An empty array makes no calls and still returns true.
    for (size_t i = 0; i < member->size(); ++i) {
        JsonReader element((*member)[i], m_asset, fmt::format("{}[{}]", path, i), m_errors);
        read(element, i);
    }
    return true;
}

// ---- scalars ----

bool JsonReader::ReadNumber(double& out, std::string_view expected) {
    if (m_value->is_number()) {
        out = m_value->get<double>();
        return true;
    }
    if (m_value->is_string()) {
        const auto& s = m_value->get_ref<const std::string&>();
        // JSON has no literal for infinity, so these two exact strings stand for it. Other
        // strings, "12" among them, are not converted.
        if (s == "Infinity" || s == "-Infinity") {
            out = s[0] == '-' ? -std::numeric_limits<double>::infinity()
                              : std::numeric_limits<double>::infinity();
            return true;
        }
    }
    return Fail(expected);
}

bool JsonReader::Value(int& out) {
    constexpr const char* kExpected = "an integer";
    // Unsigned has to be tested first, because is_number_integer is true for it as well. Read as
    // int64_t, 18446744073709551615 would become -1 and pass the range check.
    if (m_value->is_number_unsigned()) {
        auto v = m_value->get<uint64_t>();
        if (v > static_cast<uint64_t>(INT_MAX)) return Fail("an integer in int range");
        out = static_cast<int>(v);
        return true;
    }
    if (m_value->is_number_integer()) {
        auto v = m_value->get<int64_t>();
        if (v < INT_MIN || v > INT_MAX) return Fail("an integer in int range");
        out = static_cast<int>(v);
        return true;
    }
    if (m_value->is_number_float()) {
        // 3.0 is an integer written by a tool that only knows doubles.
        double d = m_value->get<double>();
        if (d != std::floor(d)) return Fail(kExpected);
        // Tested before the cast, since converting a double that doesn't fit an int is undefined
        // behaviour.
        if (d < INT_MIN || d > INT_MAX) return Fail("an integer in int range");
        out = static_cast<int>(d);
        return true;
    }
    return Fail(kExpected);
}

bool JsonReader::Value(float& out) {
    double d = 0;
    if (!ReadNumber(d, "a number")) return false;
    // Infinity is let through on purpose, while a finite number such as 1e39 is refused because a
    // float can't hold it.
    if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max())
        return Fail("a number in float range");
    out = static_cast<float>(d);
    return true;
}

bool JsonReader::Value(double& out) {
    return ReadNumber(out, "a number");
}

bool JsonReader::Value(bool& out) {
    if (!m_value->is_boolean()) return Fail("true or false");
    out = m_value->get<bool>();
    return true;
}

bool JsonReader::Value(std::string& out) {
    if (!m_value->is_string()) return Fail("a string");
    out = m_value->get<std::string>();
    return true;
}

bool JsonReader::Value(std::vector<int>& out) {
    return ReadArray(out);
}
bool JsonReader::Value(std::vector<float>& out) {
    return ReadArray(out);
}
bool JsonReader::Value(std::vector<double>& out) {
    return ReadArray(out);
}
bool JsonReader::Value(std::vector<std::string>& out) {
    return ReadArray(out);
}
bool JsonReader::Value(std::vector<bool>& out) {
    return ReadArray(out);
}

// ---- engine types ----

bool JsonReader::Value(Color& out) {
    const Json& v = *m_value;
    if (v.is_string()) {
        auto c = ParseHexColor(v.get_ref<const std::string&>());
        if (!c) return Fail(kColorForms);
        out = *c;
        return true;
    }
    if (v.is_array()) {
        if (v.size() != 3 && v.size() != 4) return Fail(kColorForms);
        // Alpha starts at 1, so a three-number array gives an opaque colour whatever alpha the
        // default had.
        float c[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < v.size(); ++i) {
            // Array entries must be real numbers; the "Infinity" strings are accepted in the
            // object form alone, which goes through Field.
            if (!v[i].is_number()) return Fail(kColorForms);
            c[i] = v[i].get<float>();
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    if (v.is_object()) {
        // Starts from the current colour, so members left out keep their value: {"a": 0.5} over
        // (1, 1, 1, 1) gives (1, 1, 1, 0.5). A bad member is reported and keeps its default while
        // the others still apply, and the result is true.
        Color c = out;
        Field("r", c.r);
        Field("g", c.g);
        Field("b", c.b);
        Field("a", c.a);
        out = c;
        return true;
    }
    return Fail(kColorForms);
}

bool JsonReader::Value(Vector2& out) {
    const Json& v = *m_value;
    constexpr const char* kExpected = "a vector ([x, y] or {\"x\", \"y\"})";
    if (v.is_array()) {
        if (v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return Fail(kExpected);
        out = {v[0].get<float>(), v[1].get<float>()};
        return true;
    }
    if (!v.is_object()) return Fail(kExpected);
    // As with colours, a missing or bad member keeps the default of that axis.
    Vector2 r = out;
    Field("x", r.x);
    Field("y", r.y);
    out = r;
    return true;
}

bool JsonReader::Value(Vector3& out) {
    const Json& v = *m_value;
    constexpr const char* kExpected = "a vector ([x, y, z] or {\"x\", \"y\", \"z\"})";
    if (v.is_array()) {
        // Two numbers are accepted and set z to 0: [1, 2] gives (1, 2, 0). The object form
        // differs, as leaving out "z" there keeps the default z.
        if (v.size() != 2 && v.size() != 3) return Fail(kExpected);
        float c[3] = {0, 0, 0};
        for (size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_number()) return Fail(kExpected);
            c[i] = v[i].get<float>();
        }
        out = {c[0], c[1], c[2]};
        return true;
    }
    if (!v.is_object()) return Fail(kExpected);
    Vector3 r = out;
    Field("x", r.x);
    Field("y", r.y);
    Field("z", r.z);
    out = r;
    return true;
}

bool JsonReader::Value(AnimationCurve& out) {
    // The list starts empty, so a curve that is read replaces the default one entirely instead of
    // merging with it.
    std::vector<Keyframe> keys;
    // Shared by both forms. The index is unused but belongs to the signature that Elements calls.
    auto readKey = [&](JsonReader& element, size_t) {
        if (!element.RequireObject()) return;  // logged; the key is skipped
        // A fresh key each time, so fields left out take Keyframe's own defaults, not those of the
        // previous key.
        Keyframe k;
        element.Field("time", k.time);
        element.Field("value", k.value);
        element.Field("inTangent", k.inTangent);
        element.Field("outTangent", k.outTangent);
        keys.push_back(k);
    };
    if (m_value->is_array()) {
        // Elements looks up a named member, but here the value itself is the array, so the loop
        // and its paths are written out.
        for (size_t i = 0; i < m_value->size(); ++i) {
            JsonReader element((*m_value)[i], m_asset, fmt::format("{}[{}]", m_path, i), m_errors);
            readKey(element, i);
        }
    } else if (m_value->is_object()) {
        // An object without "keys" returns false silently; a "keys" that is not an array has been
        // logged by Elements. The default curve stays in both cases.
        if (!Elements("keys", readKey)) return false;
    } else {
        return Fail("a curve ({\"keys\": [...]} or [...])");
    }
    out = AnimationCurve(std::move(keys));
    return true;
}

bool JsonReader::Value(Gradient& out) {
    if (!m_value->is_object()) return Fail("a gradient ({\"colorKeys\", \"alphaKeys\", \"mode\"})");
    // Copies of the current parts, so a gradient that gives just one of its members keeps the
    // others.
    std::vector<GradientColorKey> colorKeys = out.colorKeys();
    std::vector<GradientAlphaKey> alphaKeys = out.alphaKeys();
    GradientMode mode = out.mode();
    Objects("colorKeys", colorKeys, [](JsonReader& key, GradientColorKey& k) {
        key.Field("color", k.color);
        key.Field("time", k.time);
    });
    Objects("alphaKeys", alphaKeys, [](JsonReader& key, GradientAlphaKey& k) {
        key.Field("alpha", k.alpha);
        key.Field("time", k.time);
    });
    // The mode may be given by name or by number, 0 for Blend and 1 for Fixed. Anything else is
    // reported under the path of "mode" and keeps the current mode, while the rest of the gradient
    // is still applied.
    if (const Json* m = Member("mode")) {
        JsonReader modeReader(*m, m_asset, ChildPath("mode"), m_errors);
        if (*m == "Blend" || *m == 0) {
            mode = GradientMode::Blend;
        } else if (*m == "Fixed" || *m == 1) {
            mode = GradientMode::Fixed;
        } else {
            modeReader.Fail("\"Blend\" or \"Fixed\"");
        }
    }
    // Assigned once at the end from all three parts; errors in single members don't make the
    // result false.
    out = Gradient(std::move(colorKeys), std::move(alphaKeys), mode);
    return true;
}

}  // namespace engine
