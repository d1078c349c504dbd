// The localisation table: import rules, language and font fallbacks, the localising components,
// composite formatting, time spans, and the shipped table itself.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/render/TextMesh.h"
#include "engine/storage/Resources.h"
#include "engine/storage/Storage.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/presentation/CompositeFormat.h"
#include "game/presentation/LocKeys.h"
#include "game/presentation/LocManager.h"
#include "game/presentation/LocalizationData.h"
#include "game/presentation/LocalizerSprite.h"
#include "game/presentation/LocalizerTMP.h"
#include "game/services/TavoryManager.h"
#include "support/TempDir.h"

namespace game {
namespace {

// One text per column, named after its language; cell 2 is a note the import must drop.
constexpr const char* kDocument = R"({"result": [
  ["Greeting", "en", "NOTE", "fr", "ja", "zh-Hans", "zh-Hant", "ko", "id", "de", "es", "it",
   "pt", "ru", "EXTRA"],
  ["", "blank id", "", "x"],
  [null, "null id"],
  [],
  ["Short", "hello"],
  ["Holes", "en", null, "", null, "zh-Hans"],
  ["Greeting", "second en", "", "second fr"],
  ["Score", "{0} pts, best {1}", "", "", "", "", "", "", "", "", "", "", "",
   "{0} очков, рекорд {1}"]
]})";

// Installs a small table with known gaps, duplicates and fonts into LocManager, whose table is
// static and outlives a test. Each test gets a fresh scene, and with it a fresh language override.
class LocTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto data = std::make_shared<LocalizationData>();
        // The font names all differ, so a wrong choice of font shows up by name. They are set
        // before the import, which fills the text rows and leaves them alone.
        data->defaultFont = "default";
        data->chineseSFont = "sc";
        data->chineseTFont = "tc";
        data->russianFont = "cyrillic";
        data->japaneseFont = "ja";
        data->koreanFont = "ko";
        data->liberationSans = "liberation";
        data->ParseFromJSONString(kDocument);
        LocSpriteEntry flag;
        flag.ID = "Flag";
        flag.English = "flag/GB";
        flag.French = "flag/FR";
        // A second row with the same ID that differs in English alone: if flag/US ever comes back,
        // the wrong row won.
        LocSpriteEntry shadow = flag;
        shadow.English = "flag/US";
        data->locSpriteEntries = {flag, shadow};
        LocManager::_SetLocData(data);
    }
    // Drops the table so that it does not leak into later tests. After null, the next lookup loads
    // from the scene's resources, as LocResourceTest relies on.
    void TearDown() override { LocManager::_SetLocData(nullptr); }

    void SetLanguage(const std::string& code) {
        scene.GetSystem<engine::Platform>().SetLanguageOverride(code);
    }
    engine::ui::Text& MakeText(const std::string& name) {
        return engine::ui::RectTransform::Create(scene, name)
            .gameObject()
            .AddComponent<engine::ui::Text>();
    }

    engine::Scene scene;
};

TEST_F(LocTest, ImportSkipsRowsWithoutIdAndReadsOnlyTheLanguageCells) {
    const auto& rows = LocManager::locData().locEntries;
    std::vector<std::string> ids;
    for (const auto& row : rows) ids.push_back(row.ID);
    // The blank, null and empty rows are gone, but both Greeting rows remain: the import keeps
    // duplicates, and it is the lookup that picks the first.
    EXPECT_EQ(ids, (std::vector<std::string>{"Greeting", "Short", "Holes", "Greeting", "Score"}));
    for (const auto& row : rows) {
        // Columns pairs a language name with a pointer to the matching LocEntry field, so the loop
        // covers every language without naming them.
        for (const auto& info : LocEntry::Columns()) {
            EXPECT_NE(row.*info.column, "NOTE") << row.ID << "." << info.name;
            EXPECT_NE(row.*info.column, "EXTRA") << row.ID << "." << info.name;
        }
    }
    EXPECT_EQ(rows[0].Russian, "ru") << "cell 13 is the last one read";
    EXPECT_EQ(rows[1].English, "hello");
    EXPECT_EQ(rows[1].French, "") << "a short row leaves the rest empty";
    // The gaps in this row hold their places: "zh-Hans" sits in cell 5 after a null and an empty
    // cell, and must not slide into an earlier language.
    EXPECT_EQ(rows[2].ChineseSimplified, "zh-Hans");

    // A header row is an ordinary row; sprite rows and built maps survive a new import.
    LocalizationData& data = LocManager::locData();
    // This lookup also builds the ID map from the old rows. It has to run before the second import
    // for the stale-map checks below to mean anything.
    EXPECT_TRUE(data.HasLoc("Greeting"));
    data.ParseFromJSONString(R"({"result": [["ID", "English"]]})");
    ASSERT_EQ(data.locEntries.size(), 1u);
    EXPECT_EQ(data.locEntries[0].ID, "ID");
    EXPECT_EQ(data.locSpriteEntries.size(), 2u);
    EXPECT_TRUE(data.HasLoc("Greeting")) << "maps are built once";
    EXPECT_FALSE(data.HasLoc("ID"));
}

TEST_F(LocTest, MalformedImportsAreLoggedAndLeaveNoRows) {
    engine::LogCapture log;
    LocalizationData data;
    // A good import comes first, so that the empty list after the broken one shows rows being
    // cleared and not merely never added.
    data.ParseFromJSONString(R"({"result": [["A", "a"]]})");
    ASSERT_EQ(data.locEntries.size(), 1u);
    data.ParseFromJSONString("{\"result\": [");
    EXPECT_TRUE(data.locEntries.empty());
    data.ParseFromJSONString(R"({"rows": []})");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "LocalizationData: no \"result\" array of rows; no texts"));
    // Messages count rows of the source while locEntries counts those kept: "B" is row 1 in the
    // log but entry 0 in the list. Its bad cell is emptied without losing the French text in cell
    // 3.
    data.ParseFromJSONString(R"({"result": ["loose", ["B", 7, "", "b"]]})");
    EXPECT_TRUE(log.Contains("LocalizationData: row 0 is not an array of cells; skipped"));
    EXPECT_TRUE(log.Contains("LocalizationData: row 1 cell 1 is number, not text; left empty"));
    ASSERT_EQ(data.locEntries.size(), 1u);
    EXPECT_EQ(data.locEntries[0].English, "");
    EXPECT_EQ(data.locEntries[0].French, "b");
}

TEST_F(LocTest, DeviceLanguagePicksTheColumnAndTheFont) {
    struct Case {
        const char* code;
        const char* text;
        const char* font;
    };
    // Region and script tags choose between the two Chinese columns, and "in" is the older code
    // for Indonesian. A language without a column reads English. German, Spanish and Portuguese
    // use the Liberation font, while French, Italian and Indonesian stay on the default.
    const Case cases[] = {
        {"en-US", "en", "default"},      {"fr-FR", "fr", "default"},
        {"de-DE", "de", "liberation"},   {"es-ES", "es", "liberation"},
        {"pt-BR", "pt", "liberation"},   {"it", "it", "default"},
        {"id", "id", "default"},         {"in", "id", "default"},
        {"ru", "ru", "cyrillic"},        {"ja-JP", "ja", "ja"},
        {"ko-KR", "ko", "ko"},           {"zh", "zh-Hans", "sc"},  // generic Chinese
        {"zh-CN", "zh-Hans", "sc"},      {"zh-TW", "zh-Hant", "tc"},
        {"zh-Hant-HK", "zh-Hant", "tc"}, {"nl-NL", "en", "default"},  // no Dutch column
        {"sv", "en", "default"},
    };
    // One label serves all cases, so a font left from the case before would be noticed: nl-NL must
    // turn "tc" back into "default".
    auto& label = MakeText("Label");
    for (const Case& c : cases) {
        SetLanguage(c.code);  // read again by every lookup
        EXPECT_EQ(LocManager::Get("Greeting"), c.text) << c.code;
        LocManager::UpdateTMP(label);
        EXPECT_EQ(label.fontKey(), c.font) << c.code;
    }
}

// Two kinds of gap behave differently: a language with no column falls back to English, but an
// empty cell in an existing column stays empty. None of these misses writes to the log.
TEST_F(LocTest, UnknownIdsEmptyCellsAndDuplicates) {
    engine::LogCapture log;
    SetLanguage("fr");
    EXPECT_EQ(LocManager::Get("Nope"), "");
    EXPECT_FALSE(LocManager::HasLoc("Nope"));
    EXPECT_EQ(LocManager::Get("Holes"), "") << "an empty cell is not filled from English";
    EXPECT_EQ(LocManager::Get("Greeting"), "fr") << "the first row of an ID wins";
    SetLanguage("ja");
    EXPECT_EQ(LocManager::Get("Holes"), "") << "a null cell is empty";
    SetLanguage("nl");
    EXPECT_EQ(LocManager::Get("Greeting"), "en");
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(log.entries().empty()) << log.entries().front().message;
}

TEST_F(LocTest, SpriteRowsAreApartFromTextRows) {
    SetLanguage("fr");
    EXPECT_EQ(LocManager::Get("Flag"), "");
    EXPECT_FALSE(LocManager::HasLoc("Flag"));
    EXPECT_EQ(LocManager::GetSprite("Flag"), "flag/FR");
    EXPECT_EQ(LocManager::GetSprite("Greeting"), "") << "text rows are not sprites";

    auto& go = engine::ui::RectTransform::Create(scene, "Flag").gameObject();
    auto& image = go.AddComponent<engine::ui::Image>();
    // Starts with another sprite, so that the result can only come from the localizer.
    image.SetSprite("icon/star");
    // Between BeginBuild and EndBuild the new component is not yet enabled, which leaves time to
    // set locId before it first applies.
    scene.BeginBuild();
    auto& localizer = go.AddComponent<LocalizerSprite>();
    localizer.locId = "Flag";
    scene.EndBuild();
    EXPECT_EQ(image.sprite(), "flag/FR");

    SetLanguage("ko");  // no Korean sprite: the cell is empty, not English
    localizer.Apply();
    EXPECT_EQ(image.sprite(), "");
    // Dutch goes through the English column, where the two Flag rows differ, so this also checks
    // that the first row wins for sprites.
    SetLanguage("nl");  // the first row wins, and Dutch reads English
    localizer.Apply();
    EXPECT_EQ(image.sprite(), "flag/GB");
    localizer.locId = "Nope";
    localizer.Apply();
    EXPECT_EQ(image.sprite(), "");

    localizer.OnBeforeSerialize();
    // The list holds the IDs of sprite rows alone, in table order and with the duplicate kept.
    EXPECT_EQ(localizer.locEntriesIDs, (std::vector<std::string>{"Flag", "Flag"}));
}

TEST_F(LocTest, LocalizerTMPFormatsIntoTheLabelWithTheLanguageFont) {
    SetLanguage("ru");
    auto& label = MakeText("Score");
    // A font that no language maps to, so the later "cyrillic" must have been set by the
    // localizer.
    label.SetFontKey("latin");
    scene.BeginBuild();
    auto& localizer = label.gameObject().AddComponent<LocalizerTMP>();
    localizer.locId = "Score";
    localizer.preffix = "[";
    // Prefix, text and suffix are joined before formatting, so escapes in the suffix count too:
    // {{ok}} comes out as {ok}.
    localizer.suffix = "] {{ok}}";
    localizer.replaces = {"12", "40"};
    scene.EndBuild();  // enabled here: applies
    EXPECT_EQ(label.text(), "[12 очков, рекорд 40] {ok}");
    EXPECT_EQ(label.fontKey(), "cyrillic");

    // With an empty list the formatter is skipped altogether, so doubled braces stay doubled as
    // well.
    localizer.replaces.clear();  // no arguments: braces stay as they are
    localizer.Apply();
    EXPECT_EQ(label.text(), "[{0} очков, рекорд {1}] {{ok}}");

    localizer.OnBeforeSerialize();
    EXPECT_EQ(localizer.translation, label.text());
    EXPECT_EQ(localizer.locEntriesIDs,
              (std::vector<std::string>{"Greeting", "Short", "Holes", "Greeting", "Score"}));

    engine::LogCapture log;
    // Formatting is all or nothing: {0} could be filled but {1} could not, so the label gets the
    // whole raw text and the log a warning.
    localizer.replaces = {"1"};  // {1} has no argument
    localizer.Apply();
    EXPECT_EQ(label.text(), "[{0} очков, рекорд {1}] {{ok}}");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "LocalizerTMP on Score (\"Score\"): bad"));
}

TEST_F(LocTest, LocalizerTMPDrivesWorldTextAndWarnsWithoutALabel) {
    SetLanguage("ja");
    auto& go = scene.CreateGameObject("Gate");
    auto& mesh = go.AddComponent<engine::TextMesh>();
    // The same component also drives a TextMesh in the world, setting its text and its font
    // without any ui::Text present.
    scene.BeginBuild();
    go.AddComponent<LocalizerTMP>().locId = "Greeting";
    scene.EndBuild();
    EXPECT_EQ(mesh.text(), "ja");
    EXPECT_EQ(mesh.fontKey(), "ja");

    engine::LogCapture log;
    auto& bare = scene.CreateGameObject("Bare");
    // There is no BeginBuild here, so the component applies inside AddComponent, before locId is
    // assigned. That is why the warning below quotes an empty id.
    bare.AddComponent<LocalizerTMP>().locId = "Greeting";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "LocalizerTMP on Bare (\"\"): no ui::Text or TextMesh to localise"));
}

TEST(CompositeFormatTest, ArgumentsAlignmentAndEscapes) {
    const std::vector<std::string> args{"a", "bb", "日本"};
    struct Case {
        const char* format;
        const char* expected;
    };
    // Widths count characters, not bytes: the two characters of argument 2 take six bytes in
    // UTF-8, yet width 3 adds one space. A negative width pads on the right. In {{{0}}} the outer
    // pairs become single braces around the argument. A format part such as N0 is accepted and
    // leaves the text unchanged.
    const Case cases[] = {
        {"{0}{1}{2}", "abb日本"}, {"{1} then {0}, {1}", "bb then a, bb"},
        {"{{{0}}}", "{a}"},       {"[{1,4}]", "[  bb]"},
        {"[{1,-4}]", "[bb  ]"},   {"[{2,3}]", "[ 日本]"},
        {"[{0 , 2}]", "[ a]"},    {"{0:N0}!", "a!"},
        {"no args", "no args"},   {"}}", "}"},
    };
    for (const Case& c : cases) {
        auto out = FormatComposite(c.format, args);
        ASSERT_TRUE(out) << c.format;
        EXPECT_EQ(*out, c.expected) << c.format;
    }
    // Covers indexes outside the three arguments, unclosed or stray braces, and missing or
    // non-numeric parts. Each must give no result and also fill in the error text.
    for (const char* bad :
         {"{3}", "{", "}", "{x}", "{0", "{0,}", "{-1}", "{0:{}", "a}b", "{99999999}"}) {
        std::string error;
        EXPECT_FALSE(FormatComposite(bad, args, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(ParseTimespanTest, HoursWithinTheDayMinutesSeconds) {
    using namespace std::chrono;
    struct Case {
        nanoseconds span;
        const char* text;
    };
    // Whole days are dropped, not added to the hours: 100 hours is 4 days and 4 hours, giving 04.
    // Fractions of a second are cut, not rounded, so 23:59:59.999 does not roll over. In a
    // negative span each part carries its own sign.
    const Case cases[] = {
        {hours(24) + hours(2) + minutes(3) + seconds(4), "02:03:04"},
        {seconds(5), "00:00:05"},
        {nanoseconds(0), "00:00:00"},
        {hours(23) + minutes(59) + seconds(59) + milliseconds(999), "23:59:59"},
        {hours(100), "04:00:00"},
        {minutes(125), "02:05:00"},
        {-(hours(1) + minutes(2) + seconds(3)), "-01:-02:-03"},
    };
    for (const Case& c : cases) EXPECT_EQ(LocManager::ParseTimespan(c.span), c.text) << c.text;
}

TEST(LocResourceTest, LoadsTheTableByResourceNameOnce) {
    cctest::TempDir dir;
    std::filesystem::create_directories(dir.path() / "Resources");
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the storage opens.
    std::ofstream(dir.path() / "Resources" / "LocalizationData.json")
        << R"({"russianFont": "ru-font",
              "locSpriteEntries": [{"ID": "Logo", "French": "icon/star"}],
              "result": [["Generic.Level", "Level", "", "Niveau"]]})";
    {
        engine::Scene scene;
        scene.GetSystem<engine::Storage>().Open(dir.path() / "data",
                                                engine::Resources(dir.path() / "Resources"));
        scene.GetSystem<engine::Platform>().SetLanguageOverride("fr");
        // Clears any table left in the static, so that the next Get has to load from this scene's
        // resources.
        LocManager::_SetLocData(nullptr);
        EXPECT_EQ(LocManager::Get("Generic.Level"), "Niveau");
        EXPECT_EQ(LocManager::GetSprite("Logo"), "icon/star");
        EXPECT_EQ(LocManager::locData().russianFont, "ru-font");
        EXPECT_EQ(LocManager::locData().koreanFont, "ko") << "missing fields keep their default";
        EXPECT_EQ(LocManager::CurrentLanguage(), engine::Language::French);
    }
    {
        engine::LogCapture log;
        engine::Scene scene;
        // The file is removed and the cached table dropped, so the next lookup has to load again
        // and fails.
        std::filesystem::remove(dir.path() / "Resources" / "LocalizationData.json");
        scene.GetSystem<engine::Storage>().Open(dir.path() / "data",
                                                engine::Resources(dir.path() / "Resources"));
        LocManager::_SetLocData(nullptr);
        EXPECT_EQ(LocManager::Get("Generic.Level"), "");
        // The repeat matters: a failed load is remembered, so two lookups leave one message and
        // not one each.
        EXPECT_EQ(LocManager::Get("Generic.Level"), "");
        EXPECT_EQ(log.Count("LocalizationData: the table could not be read"), 1);
    }
    LocManager::_SetLocData(nullptr);
}

TEST(LocResourceTest, OneMalformedCellIsRepairedAloneAndEveryOtherTextStays) {
    cctest::TempDir dir;
    std::filesystem::create_directories(dir.path() / "Resources");
    // The byte E9 followed by "au" is not valid UTF-8. The literal is split after it because "a"
    // is a hex digit and would otherwise be read as part of the escape.
    std::ofstream(dir.path() / "Resources" / "LocalizationData.json", std::ios::binary)
        << "{\"result\": [[\"Generic.Level\", \"Level\", \"\", \"Niv\xE9"
           "au\"],"
           " [\"Generic.Win\", \"Win\", \"\", \"Victoire\"]]}";
    engine::LogCapture log;
    engine::Scene scene;
    scene.GetSystem<engine::Storage>().Open(dir.path() / "data",
                                            engine::Resources(dir.path() / "Resources"));
    scene.GetSystem<engine::Platform>().SetLanguageOverride("fr");
    LocManager::_SetLocData(nullptr);
    // The bad byte alone becomes U+FFFD, written EF BF BD in UTF-8; the letters around it survive,
    // and so does the next row.
    EXPECT_EQ(LocManager::Get("Generic.Level"),
              "Niv\xEF\xBF\xBD"
              "au");
    EXPECT_EQ(LocManager::Get("Generic.Win"), "Victoire");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "LocalizationData: row 0 cell 3 holds"));
    LocManager::_SetLocData(nullptr);
}

// The table the game ships: every key code asks for is there, translated in every language.
TEST(ShippedLocTableTest, EveryKeyPresentAndEveryCellTranslated) {
    engine::LogCapture log;
    // Loads the real assets directly, without LocManager or a scene, so the static table is not
    // touched.
    LocalizationData data = LocalizationData::Load(
        engine::Resources(std::filesystem::path(CC_TEST_ASSETS_DIR) / "Resources"));
    EXPECT_TRUE(log.entries().empty()) << log.entries().front().message;
    ASSERT_FALSE(data.locEntries.empty());

    std::set<std::string> ids;
    for (const auto& row : data.locEntries) {
        // A duplicate would hide its own texts, since lookups return the first row of an ID.
        EXPECT_TRUE(ids.insert(row.ID).second) << "duplicate ID " << row.ID;
        for (const auto& info : LocEntry::Columns()) {
            const std::string& cell = row.*info.column;
            EXPECT_FALSE(cell.empty()) << row.ID << " has no " << info.name;
            EXPECT_EQ(cell.find(TavoryManager::kVideoNotCompleted), std::string::npos)
                << "the video message is not localised: " << row.ID;
        }
    }
    std::set<std::string_view> keys;
    // Checks from code to table only: a key without a row fails, while a row that no key names
    // passes.
    for (std::string_view key : LocKeys::All()) {
        EXPECT_TRUE(keys.insert(key).second) << "listed twice: " << key;
        EXPECT_TRUE(data.HasLoc(key)) << "missing row " << key;
    }
    // Spot checks that the shipped file still assigns its own fonts to languages the default font
    // is not used for.
    EXPECT_EQ(data.GetFont(engine::Language::ChineseTraditional), "tc");
    EXPECT_EQ(data.GetFont(engine::Language::Russian), "cyrillic");
}

}  // namespace
}  // namespace game
