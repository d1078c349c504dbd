/*
 * Checks how JsonReader carries parsed JSON into variables that already hold defaults, and what is
 * logged when a value does not fit. ParseJson turns text into a document, or logs an error and
 * returns nothing; a JsonReader then walks the document and puts the name it was given at the
 * front of its messages. ReadQuality drives such a reader over a QualityData, and since an absent
 * or refused value leaves its variable alone, results are compared with a freshly built
 * QualityData. A LogCapture has to be alive before the reads whose messages a test counts. The
 * last tests turn to ParseJson itself: malformed text, repeated reads, size limits and UTF-8
 * repair.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/serial/JsonFields.h"

using namespace engine;
using nlohmann::json;

namespace {

// Read from JSON as its number, so the explicit values are part of the file format: 2 gives High,
// while the string "High" is refused.
enum class Tier { Low = 0, Medium = 1, High = 2 };

// Used both as a nested object and as a list element. In either place a member the JSON leaves out
// keeps the value given here.
struct Limits {
    int fps = 30;
    float scale = 1.0f;
};

// The scalar defaults differ from zero and false, so a read that cleared a field before refusing
// its value would be noticed.
struct QualityData {
    int qualityLevel = 2;
    float threshold = 0.5f;
    double weight = 1.25;
    bool adaptive = true;
    std::string name = "default";
    std::vector<int> steps = {1, 2};
    std::vector<std::string> tags = {"a"};
    std::vector<bool> flags;
    std::vector<double> ratios;
    Tier tier = Tier::Medium;
    Color tint = Color::white();
    Vector2 offset{1, 2};
    Vector3 position{1, 2, 3};
    Limits limits;
    std::vector<Limits> levels;
};

// The results of the calls are ignored because a refused field just keeps its default. The order
// of the calls is also the order of the log lines, and the names double as the paths shown in
// messages.
void ReadQuality(JsonReader& r, QualityData& d) {
    r.Field("qualityLevel", d.qualityLevel);
    r.Field("threshold", d.threshold);
    r.Field("weight", d.weight);
    r.Field("adaptive", d.adaptive);
    r.Field("name", d.name);
    r.Field("steps", d.steps);
    r.Field("tags", d.tags);
    r.Field("flags", d.flags);
    r.Field("ratios", d.ratios);
    r.Field("tier", d.tier);
    r.Field("tint", d.tint);
    r.Field("offset", d.offset);
    r.Field("position", d.position);
    // The lambda gets a reader for the nested object, and that reader adds the parent's name to
    // its paths, as in "limits.fps". It runs before Object returns, so capturing d by reference is
    // fine.
    r.Object("limits", [&](JsonReader& l) {
        l.Field("fps", d.limits.fps);
        l.Field("scale", d.limits.scale);
    });
    // The lambda fills one element at a time, which starts from the Limits defaults. It captures
    // nothing, because the element is passed in.
    r.Objects("levels", d.levels, [](JsonReader& l, Limits& out) {
        l.Field("fps", out.fps);
        l.Field("scale", out.scale);
    });
}

// Uses one name for parsing and reading, so messages from both steps start alike. A parse failure
// fails the test and gives back plain defaults.
QualityData Read(const std::string& text) {
    auto j = ParseJson(text, "AutoQualityData");
    EXPECT_TRUE(j.has_value()) << text;
    QualityData d;
    if (!j) return d;
    JsonReader r(*j, "AutoQualityData");
    ReadQuality(r, d);
    return d;
}

}  // namespace

TEST(JsonFields, EmptyObjectKeepsEveryDefaultQuietly) {
    LogCapture log;
    QualityData d = Read("{}");
    QualityData def;
    EXPECT_EQ(d.qualityLevel, def.qualityLevel);
    EXPECT_EQ(d.threshold, def.threshold);
    EXPECT_EQ(d.weight, def.weight);
    EXPECT_EQ(d.adaptive, def.adaptive);
    EXPECT_EQ(d.name, def.name);
    EXPECT_EQ(d.steps, def.steps);
    EXPECT_EQ(d.tags, def.tags);
    EXPECT_EQ(d.tier, def.tier);
    EXPECT_EQ(d.tint, def.tint);
    EXPECT_EQ(d.offset, def.offset);
    EXPECT_EQ(d.position, def.position);
    EXPECT_EQ(d.limits.fps, def.limits.fps);
    EXPECT_TRUE(d.levels.empty());
    // A missing member is normal and makes no noise; a warning is kept for a member that is there
    // but cannot be used.
    EXPECT_TRUE(log.entries().empty());
}

TEST(JsonFields, ReadsEveryKindOfFieldAndKeepsTheRest) {
    LogCapture log;
    QualityData d = Read(R"({
        "qualityLevel": 3, "threshold": 0.25, "weight": 1e-3, "adaptive": false,
        "name": "Caf\u00e9 \u8d85", "steps": [5, 6.0, -7], "flags": [true, false],
        "ratios": [1, 2.5], "tier": 2, "tint": "#ff8000", "offset": {"y": 9},
        "position": [4, 5], "limits": {"scale": 2},
        "levels": [{"fps": 60}, 7, {"scale": 0.5}],
        "unknownMember": "ignored"
    })");
    EXPECT_EQ(d.qualityLevel, 3);
    EXPECT_FLOAT_EQ(d.threshold, 0.25f);
    EXPECT_DOUBLE_EQ(d.weight, 1e-3);
    EXPECT_FALSE(d.adaptive);
    EXPECT_EQ(d.name, "Caf\xc3\xa9 \xe8\xb6\x85");
    // An array replaces the default list instead of adding to it: {1, 2} is gone.
    EXPECT_EQ(d.steps, (std::vector<int>{5, 6, -7}));  // 6.0 is an integer
    EXPECT_EQ(d.tags, std::vector<std::string>{"a"});
    EXPECT_EQ(d.flags, (std::vector<bool>{true, false}));
    EXPECT_EQ(d.ratios, (std::vector<double>{1, 2.5}));
    EXPECT_EQ(d.tier, Tier::High);
    EXPECT_EQ(d.tint, Color::FromBytes(255, 128, 0));
    // The object form merges with the default and the array form does not: offset keeps x = 1, but
    // position loses its default z of 3.
    EXPECT_EQ(d.offset, Vector2(1, 9));       // x kept from the default
    EXPECT_EQ(d.position, Vector3(4, 5, 0));  // [x, y] is a point on the plane
    EXPECT_EQ(d.limits.fps, 30);
    EXPECT_FLOAT_EQ(d.limits.scale, 2.0f);
    // Elements close up after a skip, so the entry with scale 0.5, third in the JSON, is levels[1]
    // here. The log line below still counts as the JSON does, where levels[1] is the 7.
    ASSERT_EQ(d.levels.size(), 2u);  // the 7 is skipped
    EXPECT_EQ(d.levels[0].fps, 60);
    EXPECT_FLOAT_EQ(d.levels[0].scale, 1.0f);
    EXPECT_EQ(d.levels[1].fps, 30);
    EXPECT_FLOAT_EQ(d.levels[1].scale, 0.5f);
    // One line for the skipped 7 and none for unknownMember: names that ReadQuality never asks for
    // pass silently.
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].message,
              "AutoQualityData: field \"levels[1]\" should be an object, got number 7; keeping "
              "the default");
}

TEST(JsonFields, WrongTypesAreLoggedWithFieldAndTypeAndSkipped) {
    // Holds the middle of the expected message; the loop adds the name before it and "; keeping
    // the default" after it.
    struct Case {
        const char* json;
        std::string message;  // after "AutoQualityData: "
    };
    // The raw string needs its own delimiter m, because the text contains )" after AA, which would
    // end a plain raw string there.
    const std::string colour =
        R"m(should be a colour ([r, g, b(, a)], {"r", "g", "b", "a"} or "#RRGGBB(AA)"), got )m";
    // Range faults have their own wording: 3000000000 is an integer but exceeds the int maximum of
    // 2147483647, and 1e300 is a number that a float cannot hold. The colour strings fail for
    // different reasons, "#12345" by its five digits and "#GG0000" by digits that are not
    // hexadecimal.
    const Case cases[] = {
        {R"({"qualityLevel": "3"})",
         R"(field "qualityLevel" should be an integer, got string "3")"},
        {R"({"qualityLevel": 3.5})",
         R"(field "qualityLevel" should be an integer, got number 3.5)"},
        {R"({"qualityLevel": 3000000000})",
         R"(field "qualityLevel" should be an integer in int range, got number 3000000000)"},
        {R"({"threshold": true})", R"(field "threshold" should be a number, got true)"},
        {R"({"threshold": 1e300})",
         R"(field "threshold" should be a number in float range, got number 1e+300)"},
        {R"({"weight": null})", R"(field "weight" should be a number, got null)"},
        {R"({"adaptive": 1})", R"(field "adaptive" should be true or false, got number 1)"},
        {R"({"name": ["x"]})", R"(field "name" should be a string, got an array)"},
        {R"({"steps": [1, "two", 3]})",
         R"(field "steps[1]" should be an integer, got string "two")"},
        {R"({"steps": {"a": 1}})", R"(field "steps" should be an array, got an object)"},
        {R"({"tier": "High"})", R"(field "tier" should be an integer, got string "High")"},
        {R"({"tint": "#12345"})", R"(field "tint" )" + colour + R"(string "#12345")"},
        {R"({"tint": [1, 0]})", R"(field "tint" )" + colour + "an array"},
        {R"({"tint": "#GG0000"})", R"(field "tint" )" + colour + R"(string "#GG0000")"},
        {R"({"tint": 7})", R"(field "tint" )" + colour + "number 7"},
        {R"({"offset": [1]})",
         R"(field "offset" should be a vector ([x, y] or {"x", "y"}), got an array)"},
        {R"({"position": "0,0,0"})",
         R"(field "position" should be a vector ([x, y, z] or {"x", "y", "z"}), got string )"
         R"("0,0,0")"},
        {R"({"limits": [30]})", R"(field "limits" should be an object, got an array)"},
        {R"({"limits": {"fps": "fast"}})",
         R"(field "limits.fps" should be an integer, got string "fast")"},
        {R"({"levels": [{"fps": false}]})",
         R"(field "levels[0].fps" should be an integer, got false)"},
        {R"({"levels": 3})", R"(field "levels" should be an array, got number 3)"},
        {R"({"name": -12})", R"(field "name" should be a string, got number -12)"},
    };
    const QualityData def;
    for (const Case& c : cases) {
        // A capture per case, so that the count of one below is not fed by earlier cases.
        LogCapture log;
        QualityData d = Read(c.json);
        ASSERT_EQ(log.entries().size(), 1u) << c.json;
        // A refused field is a warning, since reading goes on; text that cannot be parsed is
        // logged as an error.
        EXPECT_EQ(log.entries()[0].level, LogLevel::Warning);
        EXPECT_EQ(log.entries()[0].message,
                  std::string("AutoQualityData: ") + c.message + "; keeping the default");
        // Nothing was half-applied.
        EXPECT_EQ(d.qualityLevel, def.qualityLevel) << c.json;
        EXPECT_EQ(d.threshold, def.threshold) << c.json;
        EXPECT_EQ(d.weight, def.weight) << c.json;
        EXPECT_EQ(d.name, def.name) << c.json;
        // For the case [1, "two", 3] this means the list stays {1, 2}. One bad number refuses the
        // whole list, unlike a list of objects, where the bad element alone is skipped.
        EXPECT_EQ(d.steps, def.steps) << c.json;
        EXPECT_EQ(d.tier, def.tier) << c.json;
        EXPECT_EQ(d.tint, def.tint) << c.json;
        EXPECT_EQ(d.offset, def.offset) << c.json;
        EXPECT_EQ(d.position, def.position) << c.json;
        EXPECT_EQ(d.limits.fps, def.limits.fps) << c.json;
    }
}

TEST(JsonFields, LongStringsAreCutInMessagesOnACharacterBoundary) {
    // 39 ASCII characters, then a 3-byte character straddling the 40-byte cut.
    std::string text = std::string(39, 'x') + "\xe8\xb6\x85" + "tail";
    json j = {{"qualityLevel", text}};
    LogCapture log;
    int level = 1;
    JsonReader r(j, "Asset");
    EXPECT_FALSE(r.Field("qualityLevel", level));
    ASSERT_EQ(log.entries().size(), 1u);
    // A cut at 40 bytes would keep the first of the character's three bytes and leave broken UTF-8
    // in the log. The cut moves back to 39, and the dots stand inside the closing quote.
    EXPECT_EQ(log.entries()[0].message,
              "Asset: field \"qualityLevel\" should be an integer, got string \"" +
                  std::string(39, 'x') + "...\"; keeping the default");
    EXPECT_EQ(r.errorCount(), 1);
}

TEST(JsonFields, AReaderOverANonObjectWarnsOnceAndReadsNothing) {
    json j = json::array({1, 2});
    LogCapture log;
    JsonReader r(j, "Tuning");
    int a = 4;
    std::string b = "keep";
    // Both reads fail, yet the log gets one line for the whole reader. It says "the value" because
    // the fault lies in the root, which has no field name.
    EXPECT_FALSE(r.Field("a", a));
    EXPECT_FALSE(r.Field("b", b));
    EXPECT_FALSE(r.Has("a"));
    EXPECT_EQ(a, 4);
    EXPECT_EQ(b, "keep");
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].message,
              "Tuning: the value should be an object, got an array; keeping the default");
}

TEST(JsonFields, ErrorCountCoversNestedReaders) {
    json j = json::parse(R"({"a": "x", "inner": {"b": "y", "c": 2}})");
    LogCapture log;
    JsonReader r(j, "Asset");
    int a = 0, b = 0, c = 0;
    r.Field("a", a);
    // True means that inner is an object, not that its members were good: b is refused inside it
    // and c is still read.
    EXPECT_TRUE(r.Object("inner", [&](JsonReader& inner) {
        inner.Field("b", b);
        inner.Field("c", c);
    }));
    EXPECT_EQ(c, 2);
    // One for a and one for inner.b, so a caller can ask the outer reader alone whether anything
    // went wrong.
    EXPECT_EQ(r.errorCount(), 2);
    // A missing member gives false and the lambda is not run; FAIL would report it if it were.
    EXPECT_FALSE(r.Object("missing", [](JsonReader&) { FAIL() << "called for a missing member"; }));
}

TEST(JsonFields, NumbersAcceptInfinityStringsAndIntegralFloats) {
    json j = json::parse(R"({"up": "Infinity", "down": "-Infinity", "n": 4.0, "u": 2147483647,
                             "neg": -2147483648, "nan": "NaN"})");
    LogCapture log;
    JsonReader r(j, "Asset");
    // nan starts at 7, so the value kept after the refusal can be told from a zero.
    float up = 0, down = 0, nan = 7;
    int n = 0, u = 0, neg = 0;
    EXPECT_TRUE(r.Field("up", up));
    EXPECT_TRUE(r.Field("down", down));
    EXPECT_TRUE(r.Field("n", n));
    EXPECT_TRUE(r.Field("u", u));
    EXPECT_TRUE(r.Field("neg", neg));
    EXPECT_FALSE(r.Field("nan", nan));  // a NaN in designer data is a mistake
    EXPECT_TRUE(std::isinf(up) && up > 0);
    EXPECT_TRUE(std::isinf(down) && down < 0);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(u, 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, and the minus sign would
    // apply only after the literal had its type.
    EXPECT_EQ(neg, -2147483647 - 1);
    EXPECT_EQ(nan, 7);
    // The one line is for the NaN. The infinities pass the float range check that refuses a finite
    // 1e300.
    EXPECT_EQ(log.entries().size(), 1u);
}

TEST(JsonFields, ColourForms) {
    struct Case {
        const char* json;
        Color expected;
    };
    // A form without alpha comes out opaque. In the eight-digit form the last pair is alpha, so 40
    // gives 64.
    const Case cases[] = {
        {R"("#FF8000")", Color::FromBytes(255, 128, 0, 255)},
        {R"("#ff800040")", Color::FromBytes(255, 128, 0, 64)},
        {R"("#00000000")", Color::clear()},
        {"[0.1, 0.2, 0.3]", {0.1f, 0.2f, 0.3f, 1.0f}},
        {"[0.1, 0.2, 0.3, 0.4]", {0.1f, 0.2f, 0.3f, 0.4f}},
        {"[2, 1, 0]", {2, 1, 0, 1}},  // HDR values pass through
        {R"({"r": 0.5, "g": 0.25, "b": 1})", {0.5f, 0.25f, 1.0f, 1.0f}},
        {R"({"r": 0, "g": 0, "b": 0, "a": 0.5})", {0, 0, 0, 0.5f}},
    };
    for (const Case& c : cases) {
        LogCapture log;
        json j = json::parse(c.json);
        JsonReader r(j, "Colour");
        Color out = Color::white();
        // Value reads the root itself, so a string or an array is fine here and logs nothing,
        // whereas Field on such a root would warn that it is not an object.
        EXPECT_TRUE(r.Value(out)) << c.json;
        EXPECT_EQ(out, c.expected) << c.json;
        EXPECT_TRUE(log.entries().empty()) << c.json;
    }
}

TEST(JsonFields, MalformedTextIsLoggedWithPositionAndGivesNothing) {
    LogCapture log;
    // On the second line the space, "b", the colon and another space fill columns 1 to 6, so the
    // stray brace is in column 7.
    EXPECT_FALSE(ParseJson("{\"a\": 1,\n \"b\": }", "Quality/AutoQualityData").has_value());
    // Empty text is malformed too, not an empty document.
    EXPECT_FALSE(ParseJson("", "Empty").has_value());
    // The byte 0xff cannot occur in UTF-8, and without repairUtf8 it makes the text malformed.
    EXPECT_FALSE(ParseJson("{\"a\": \"\xff\"}", "BadUtf8").has_value());
    ASSERT_EQ(log.entries().size(), 3u);
    EXPECT_EQ(log.entries()[0].level, LogLevel::Error);
    const std::string& m = log.entries()[0].message;
    // rfind with position 0 matches at the start alone, so this tests a prefix and leaves the rest
    // of the message open.
    EXPECT_EQ(m.rfind("Quality/AutoQualityData: malformed JSON (", 0), 0u) << m;
    EXPECT_NE(m.find("line 2, column 7"), std::string::npos) << m;
    EXPECT_EQ(log.entries()[1].message.rfind("Empty: malformed JSON (", 0), 0u);
    EXPECT_EQ(log.entries()[2].message.rfind("BadUtf8: malformed JSON (", 0), 0u);

    auto ok = ParseJson(R"({"a": [1, 2]})", "Fine");
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ((*ok)["a"][1], 2);
}

TEST(JsonFields, ATextReadAgainGivesItsOwnValueAndTheSameLogLines) {
    // A table big enough to be kept between reads, as the shipped files are.
    std::string text = R"({"rows": [)";
    // The doubled braces are fmt's escape for literal ones. The comma goes before each row but the
    // first, which leaves none trailing.
    for (int i = 0; i < 100; ++i)
        text += fmt::format(R"({}{{"id": "row{}", "n": {}}})", i ? "," : "", i, i);
    text += "]}";
    auto first = ParseJson(text, "Rows");
    ASSERT_TRUE(first.has_value());
    (*first)["rows"][0]["id"] = "changed";  // one game's copy
    // If the document handed out shared its data with what is kept, the change to row 0 would show
    // up in this second read.
    auto second = ParseJson(text, "Rows");
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ((*second)["rows"][0]["id"], "row0");
    EXPECT_EQ((*second)["rows"].size(), 100u);

    // Starts after the clean reads, so the log counts just the repairs and failures below.
    LogCapture log;
    JsonParseOptions repair;
    repair.repairUtf8 = true;
    std::string bad = text;
    // Puts the bad byte inside the string, directly before row5. The closing quote in the search
    // text keeps it from matching row50 to row59.
    bad.insert(bad.find("row5\""), "\xff");
    for (int read = 0; read < 2; ++read) {
        auto fixed = ParseJson(bad, "Rows", repair);
        ASSERT_TRUE(fixed.has_value());
        EXPECT_EQ((*fixed)["rows"][5]["id"], "\xEF\xBF\xBDrow5");
    }
    std::string broken = text;
    // Replaces the final brace, so the outer object is never closed.
    broken.back() = ',';
    EXPECT_FALSE(ParseJson(broken, "Rows").has_value());
    EXPECT_FALSE(ParseJson(broken, "Rows").has_value());
    // Two repairs, then two failures. Entries 1 and 3 come from the second read of each text,
    // which shows that a repeated read does not swallow its message.
    ASSERT_EQ(log.entries().size(), 4u);
    EXPECT_EQ(log.entries()[1].level, LogLevel::Warning);
    EXPECT_EQ(log.entries()[3].level, LogLevel::Error);
}

TEST(JsonFields, SizeBoundsRepairAndPreviewsKeepHostileTextCheap) {
    LogCapture log;
    JsonParseOptions small;
    // The text is 19 bytes: 12 for the quoted digits and 7 for the rest.
    small.maxBytes = 16;
    EXPECT_FALSE(ParseJson(R"({"a": "0123456789"})", "Big", small).has_value());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Big: 19 bytes of JSON, over the 16 allowed"));

    JsonParseOptions repair;
    repair.repairUtf8 = true;
    // The escape \xff ends here because y is not a hexadecimal digit; a letter from a to f in its
    // place would be taken into the escape.
    auto fixed = ParseJson("{\"a\": \"x\xffy\", \"b\": \"fine\"}", "Table", repair);
    ASSERT_TRUE(fixed.has_value());
    EXPECT_EQ((*fixed)["a"], "x\xEF\xBF\xBDy");
    EXPECT_EQ((*fixed)["b"], "fine");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Table: 1 malformed UTF-8 byte(s) replaced"));

    // However deep or long a value, its preview is a short line.
    std::string deep = std::string(100000, '[') + std::string(100000, ']');
    auto nested = ParseJson(deep, "Deep");
    ASSERT_TRUE(nested.has_value());
    // The preview counts the outermost array's single element and does not show the nesting below
    // it.
    EXPECT_EQ(JsonPreview(*nested), "an array of 1 values");
    // Here the dots follow the closing quote, whereas the message for a refused field has them
    // before it.
    EXPECT_EQ(JsonPreview(json(std::string(5000, 'x'))), "\"" + std::string(40, 'x') + "\"...");
    EXPECT_EQ(JsonPreview(json::parse(R"(["Show", 2, null])")), R"(["Show",2,null])");
}
