/*
 * Checks loading by name from a small fixture folder: text, bytes, single JSON files and whole
 * JSON folders, then how the folder itself is found. Failures come back as an empty optional or an
 * empty map plus a log line, so the tests pair each result with what a LogCapture recorded. A
 * capture's scope, or a Clear, decides which calls its line counts cover. The last test changes a
 * process-wide environment variable and puts it back at its end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/storage/Resources.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// tests/data/resources plays the assets folder: Resources/ inside, Secret.txt beside it.
const fs::path kAssets = fs::path(CC_TEST_DATA_DIR) / "resources";

Resources Fixture() {
    return Resources(kAssets / "Resources");
}

}  // namespace

TEST(Resources, LoadsByNameWithTheExtensionTheLoaderPrefers) {
    LogCapture log;
    Resources res = Fixture();
    EXPECT_TRUE(res.valid());
    EXPECT_EQ(res.LoadText("Database/DatabaseInfo"), "version=3\nbuild=17\n");
    EXPECT_EQ(res.LoadText("Database/DatabaseInfo.txt"), "version=3\nbuild=17\n");
    EXPECT_EQ(res.LoadText("Exact"), "no extension\n");
    // Two resources share the name "Both". The loader picks by kind: LoadText gets the text one
    // here, LoadJson the JSON one below.
    EXPECT_EQ(res.LoadText("Both"), "from text\n");
    // The bytes include zeros, 0xff and both line-end characters, so a read that stopped at a zero
    // or translated line ends would show up.
    EXPECT_EQ(res.LoadBytes("Database/Blob"),
              (std::vector<uint8_t>{0, 1, 2, 0xff, 0, 0x7f, 0x80, 0x0a, 0x0d}));

    auto both = res.LoadJson("Both");
    ASSERT_TRUE(both.has_value());
    EXPECT_EQ((*both)["from"], "json");
    auto levels = res.LoadJson("Database/Levels");
    ASSERT_TRUE(levels.has_value());
    EXPECT_EQ((*levels)["names"][2], "Harbour");
    EXPECT_TRUE(log.entries().empty());
}

TEST(Resources, MissingAndMalformedResourcesComeBackEmptyWithOneLine) {
    Resources res = Fixture();
    {
        LogCapture log;
        EXPECT_FALSE(res.LoadText("Database/Nope").has_value());
        EXPECT_FALSE(res.LoadBytes("Haptic").has_value());  // a folder is not a resource
        EXPECT_FALSE(res.LoadJson("").has_value());
        ASSERT_EQ(log.entries().size(), 3u);
        EXPECT_EQ(log.entries()[0].level, LogLevel::Warning);
        EXPECT_EQ(log.entries()[0].message, "Resources: no resource \"Database/Nope\"");
        EXPECT_EQ(log.entries()[1].message, "Resources: no resource \"Haptic\"");
    }
    {
        LogCapture log;
        EXPECT_FALSE(res.LoadJson("Haptic/Broken").has_value());
        ASSERT_EQ(log.entries().size(), 1u);
        // rfind with position 0 can only match at the very start, so this is a "starts with" test.
        // The parser's own detail after the bracket is left open.
        EXPECT_EQ(log.entries()[0].message.rfind("Haptic/Broken: malformed JSON (", 0), 0u);
    }
    LogCapture log;
    // The braces matter: with `fs::path()` this line would declare a function instead of an
    // object.
    Resources nowhere(fs::path{});
    EXPECT_FALSE(nowhere.valid());
    EXPECT_FALSE(nowhere.LoadText("Database/DatabaseInfo").has_value());
    EXPECT_TRUE(nowhere.LoadAllJson("Haptic").empty());
}

TEST(Resources, NamesThatLeaveTheFolderAreRefused) {
    Resources res = Fixture();
    // The target of the escapes must exist, otherwise these names would lead to nothing even
    // without a refusal.
    ASSERT_TRUE(fs::exists(kAssets / "Secret.txt"));
    struct Case {
        std::string name;
        // The name as the log prints it. It differs from `name` only in the last case, where the
        // zero byte is written as \x00.
        std::string shown;
    };
    // Joining paths with `/` drops the left side when the right one is absolute, so absolute names
    // need refusing as much as ".." does. In "Haptic/../../Secret" the first ".." only returns to
    // the root and the second leaves it. The last name passes its length, 19, because a plain C
    // string would end at the zero byte after "Exact".
    const Case cases[] = {
        {"../Secret", "../Secret"},
        {"../Secret.txt", "../Secret.txt"},
        {"Haptic/../../Secret", "Haptic/../../Secret"},
        {"..", ".."},
        {(kAssets / "Secret.txt").string(), (kAssets / "Secret.txt").string()},
        {"/etc/passwd", "/etc/passwd"},
        {"Haptic\\..\\..\\Secret", "Haptic\\..\\..\\Secret"},
        {std::string("Exact\0/../../Secret", 19), "Exact\\x00/../../Secret"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_FALSE(res.LoadText(c.name).has_value()) << c.shown;
        EXPECT_FALSE(res.LoadBytes(c.name).has_value()) << c.shown;
        EXPECT_TRUE(res.LoadAllJson(c.name).empty()) << c.shown;
        // One line from each of the three loaders; the checks below read the first, from LoadText.
        ASSERT_EQ(log.entries().size(), 3u) << c.shown;
        EXPECT_EQ(log.entries()[0].level, LogLevel::Error);
        EXPECT_EQ(log.entries()[0].message,
                  "Resources: refused \"" + c.shown +
                      "\": a resource name must stay inside the resources folder");
    }
    // Dots inside a name are fine.
    LogCapture log;
    EXPECT_EQ(res.LoadText("./Database/./DatabaseInfo"), "version=3\nbuild=17\n");
    EXPECT_TRUE(log.entries().empty());
}

TEST(Resources, LoadAllJsonReadsAFolderTreeSortedByName) {
    LogCapture log;
    Resources res = Fixture();
    auto haptics = res.LoadAllJson("Haptic");
    std::vector<std::string> names;
    for (const auto& [name, json] : haptics) names.push_back(name);
    // Names are relative to the folder asked for and carry no extension: "Pads/Soft", not
    // "Haptic/Pads/Soft". The log line below does use the name from the root.
    EXPECT_EQ(names, (std::vector<std::string>{"Heavy", "Light", "Pads/Soft"}));
    EXPECT_EQ(haptics.at("Light")["intensity"], 0.3);
    EXPECT_EQ(haptics.at("Pads/Soft")["duration"], 0.01);
    // The malformed file is left out with its line; notes.txt is not JSON and not looked at.
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].message.rfind("Haptic/Broken: malformed JSON (", 0), 0u);

    log.Clear();
    EXPECT_EQ(res.LoadAllJson("Haptic/Pads").size(), 1u);
    EXPECT_TRUE(res.LoadAllJson("Quality").empty());
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].message, "Resources: no resource folder \"Quality\"");
}

TEST(Resources, LocateTakesTheExplicitFolderThenTheEnvironment) {
    LogCapture log;
    EXPECT_EQ(Resources::Locate(kAssets.string()).root(), kAssets / "Resources");

    // An explicit folder is the only place looked at.
    Resources wrong = Resources::Locate((kAssets / "Resources").string());
    // The argument is the folder that holds Resources. Passing Resources itself is one level too
    // deep, as it has no Resources inside.
    EXPECT_FALSE(wrong.valid());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "has no Resources folder"));

    const char* saved = std::getenv("CC_ASSETS_DIR");
    // Copied into a string because the pointer from getenv may stop being valid once setenv
    // changes the variable. The checks from here to the restore are EXPECTs, which carry on after
    // a failure; a failing ASSERT would return early and leave the changed value to later tests.
    const std::string restore = saved ? saved : "";
    setenv("CC_ASSETS_DIR", kAssets.c_str(), 1);
    EXPECT_EQ(Resources::Locate().root(), kAssets / "Resources");

    // A wrong environment value is reported and the search goes on: to the source tree here,
    // since the test program has no assets folder beside it.
    log.Clear();
    setenv("CC_ASSETS_DIR", "/nonexistent/assets", 1);
    Resources found = Resources::Locate();
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "Resources: CC_ASSETS_DIR \"/nonexistent/assets\" has no Resources "
                             "folder"));
    const fs::path source = fs::path(CC_TEST_ASSETS_DIR) / "Resources";
    // Checked only where the source tree has the folder, so the test also passes without it.
    if (fs::is_directory(source)) {
        EXPECT_EQ(found.root(), source);
    }
    if (saved)
        setenv("CC_ASSETS_DIR", restore.c_str(), 1);
    else
        unsetenv("CC_ASSETS_DIR");
}
