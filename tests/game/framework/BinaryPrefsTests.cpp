// The binary preference files: values of each type survive the cache and the files, files of
// the real .NET formatter read, unsafe keys are refused, bad files give defaults with the
// game's log texts, and a write killed at any moment leaves the old or the new value.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/framework/AtomicFile.h"
#include "game/framework/BinaryPrefs.h"
#include "support/TempDir.h"

using engine::LogCapture;
using engine::LogLevel;
using Tavory::Data::BinaryPrefs;
using Tavory::Data::BinaryPrefValue;
using Tavory::Data::BinaryUtility;
namespace fs = std::filesystem;

namespace {

// Tests BinaryPrefs on real files in a temporary folder, with recorded formatter output under this
// path as the reference. Typed setters change a cache that ForceSave or a loss of focus writes
// out, while SetObject and GetObject work on the file of a key directly. The preferences are
// static, so pointing them at a folder, even the same one, drops the cache and makes the next
// typed read come from disk. The last test kills a writing child process to show that a file is
// replaced whole or not at all.
const std::string kData = std::string(CC_TEST_DATA_DIR) + "/nrbf/";

// A file that cannot be opened gives an empty vector, not an error.
std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Gives each test its own folder. BinaryPrefs keeps static state, so SetUp has to attach it and
// TearDown detach it, or one test's cache would reach the next.
class BinaryPrefsTest : public ::testing::Test {
protected:
    void SetUp() override { BinaryPrefs::SetPersistentDataPath(m_dir.path()); }
    void TearDown() override { BinaryPrefs::SetPersistentDataPath({}); }

    fs::path FileOf(const std::string& key) const { return m_dir.path() / (key + ".tavorysave"); }
    void Install(const std::string& fixture, const std::string& key) const {
        // copy_file without options throws if the target exists, so a key can be installed only
        // once per test.
        fs::copy_file(kData + fixture + ".bin", FileOf(key));
    }
    // Forgets the cache, as a new start of the app would.
    void Restart() { BinaryPrefs::SetPersistentDataPath(m_dir.path()); }

    // Destroyed after TearDown has run, so the preferences no longer point at the folder by then.
    cctest::TempDir m_dir;
};

}  // namespace

TEST_F(BinaryPrefsTest, EveryTypeSurvivesASaveAndANewStart) {
    BinaryPrefs::SetInt("BALLSCOUNTIncrementalLevel", -7);
    BinaryPrefs::SetBool("flag", true);
    BinaryPrefs::SetFloat("ratio", 0.1f);
    BinaryPrefs::SetDouble("precise", 1e300);
    BinaryPrefs::SetString("name", "日本語");
    EXPECT_FALSE(fs::exists(FileOf("flag"))) << "setters only change the cache";
    BinaryPrefs::ForceSave();
    EXPECT_TRUE(fs::exists(FileOf("flag")));

    // Without this the getters would answer from the cache and prove nothing about the files.
    Restart();
    EXPECT_EQ(BinaryPrefs::GetInt("BALLSCOUNTIncrementalLevel"), -7);
    EXPECT_TRUE(BinaryPrefs::GetBool("flag"));
    // Compared exactly, not nearly, since a stored float must come back with the same bits.
    EXPECT_EQ(BinaryPrefs::GetFloat("ratio"), 0.1f);
    EXPECT_EQ(BinaryPrefs::GetDouble("precise"), 1e300);
    EXPECT_EQ(BinaryPrefs::GetString("name"), "日本語");
    EXPECT_EQ(BinaryPrefs::GetAll().size(), 5u);
}

TEST_F(BinaryPrefsTest, ReadsAndWritesExactlyWhatTheFormatterDoes) {
    struct Case {
        const char* fixture;
        BinaryPrefValue value;
    };
    const Case cases[] = {
        {"pref_int32_1", int32_t{1}},
        {"pref_int32_min", int32_t{INT_MIN}},
        {"pref_bool_true", true},
        {"pref_single_0_5", 0.5f},
        {"pref_double_0_1", 0.1},
        {"pref_string_player", std::string("Player")},
        {"pref_string_japanese", std::string("日本語テキスト")},
    };
    for (const Case& c : cases) {
        Install(c.fixture, c.fixture);
        // The comparison covers the type held as well as the value, so a Single 0.5 would not pass
        // for a Double.
        EXPECT_EQ(BinaryPrefs::GetObject(c.fixture), c.value) << c.fixture;
        BinaryPrefs::SetObject(std::string(c.fixture) + "_ours", c.value);
        // Reading the fixture is only half the proof. The same value written here must also match
        // it byte for byte.
        EXPECT_EQ(ReadBytes(FileOf(std::string(c.fixture) + "_ours")),
                  ReadBytes(kData + c.fixture + ".bin"))
            << c.fixture;
    }
    // The typed getters go through the cache, so they start fresh here and load the installed
    // files.
    Restart();
    EXPECT_EQ(BinaryPrefs::GetInt("pref_int32_min"), INT_MIN);
    EXPECT_TRUE(BinaryPrefs::GetBool("pref_bool_true"));
    EXPECT_EQ(BinaryPrefs::GetFloat("pref_single_0_5"), 0.5f);
    EXPECT_EQ(BinaryPrefs::GetString("pref_string_player"), "Player");
}

TEST_F(BinaryPrefsTest, AnotherTypeThanAskedGivesTheDefaultAndKeepsTheValue) {
    BinaryPrefs::SetFloat("k", 1.5f);
    LogCapture log;
    // The caller's default comes back, and the stored float is neither converted nor overwritten,
    // as the read of 1.5 below shows.
    EXPECT_EQ(BinaryPrefs::GetInt("k", 7), 7);
    EXPECT_EQ(BinaryPrefs::GetDouble("k", 2.0), 2.0) << "Single is not Double";
    EXPECT_EQ(log.Count("The type saved on this key doesn't match."), 2);
    EXPECT_EQ(BinaryPrefs::GetFloat("k"), 1.5f);
    EXPECT_EQ(BinaryPrefs::GetInt("absent", 3), 3);
    // Counts lines of every kind, so the missing key has added nothing to the two mismatches.
    EXPECT_EQ(log.entries().size(), 2u) << "an absent key is silent";
}

TEST_F(BinaryPrefsTest, MissingOrUnreadableFilesGiveNothingWithTheirLogText) {
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // anything reads it.
    std::ofstream(FileOf("garbage"), std::ios::binary) << "not a binary object graph";
    std::ofstream(FileOf("empty"), std::ios::binary);
    Install("cur_shop_progress_list_1", "list");  // a real file, but not a preference value
    LogCapture log;
    EXPECT_EQ(BinaryPrefs::GetObject("absent"), std::nullopt);
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "You're trying to load data from a not exiting file"));

    EXPECT_EQ(BinaryPrefs::GetInt("garbage", 5), 5);
    EXPECT_EQ(BinaryPrefs::GetInt("empty", 6), 6);
    EXPECT_EQ(BinaryPrefs::GetInt("list", 8), 8);
    // One line for each of the three bad files, whose getters all fell back to their own defaults.
    EXPECT_EQ(log.Count("Failed to deserialize. Reason : "), 3);
    EXPECT_TRUE(log.Contains("Failed to deserialize. Reason : Not an MS-NRBF stream"));
    EXPECT_TRUE(log.Contains("Failed to deserialize. Reason : Type 'Tavory.Data.ProgressList`1"));
    // The text is 25 characters long, so the failed read neither emptied nor replaced the file.
    EXPECT_EQ(ReadBytes(FileOf("garbage")).size(), 25u) << "a bad file is left as it was";
}

TEST_F(BinaryPrefsTest, KeysThatCouldLeaveTheFolderAreRefused) {
    // The preferences get a folder one level down, so a key that climbs out with ../ would leave
    // its file in m_dir, where the test can see it.
    const fs::path inside = m_dir.path() / "inside";
    fs::create_directory(inside);
    BinaryPrefs::SetPersistentDataPath(inside);
    // Covers the empty key, separators of both kinds, an absolute path and double dots even inside
    // a name. The last key needs its length of 8, or the string would end at the zero byte.
    const std::string keys[] = {"",     "../escape", "a/b",  "/abs",
                                "a\\b", "..",        "x..y", std::string("nul\0byte", 8)};
    for (const std::string& key : keys) {
        LogCapture log;
        BinaryPrefs::SetInt(key, 1);
        BinaryPrefs::SetObject(key, int32_t{1});
        EXPECT_EQ(BinaryPrefs::GetInt(key, 9), 9);
        EXPECT_FALSE(BinaryPrefs::HasKey(key, true));
        BinaryPrefs::DeleteKey(key);
        // Each of the five calls above must refuse the key and log it once, the reads as well as
        // the writes.
        EXPECT_EQ(log.Count("Binary Prefs refused the key"), 5) << BinaryUtility::Printable(key);
    }
    EXPECT_TRUE(BinaryPrefs::GetAll().empty());
    // A refused key left in the cache would be written now and show up in the folder.
    BinaryPrefs::ForceSave();
    EXPECT_TRUE(fs::is_empty(inside));
    // The one entry is the folder called inside.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir.path()), {}), 1) << "nothing outside";
    EXPECT_TRUE(BinaryUtility::IsSafeKey("OFFLINEEARNINGSIncrementalLevel"));
}

TEST_F(BinaryPrefsTest, HasKeyDeleteKeyAndDeleteAll) {
    BinaryPrefs::SetObject("onDisk", int32_t{4});
    std::ofstream(m_dir.path() / "other.txt") << "kept";
    // With true the question is about the file, without it about the cache. The entry set below
    // differs between the two until it is saved.
    EXPECT_TRUE(BinaryPrefs::HasKey("onDisk", true));
    EXPECT_TRUE(BinaryPrefs::HasKey("onDisk")) << "the cache is built from the files first";
    BinaryPrefs::SetInt("cachedOnly", 1);
    EXPECT_TRUE(BinaryPrefs::HasKey("cachedOnly"));
    EXPECT_FALSE(BinaryPrefs::HasKey("cachedOnly", true));

    BinaryPrefs::DeleteKey("onDisk");
    EXPECT_FALSE(BinaryPrefs::HasKey("onDisk"));
    EXPECT_FALSE(BinaryPrefs::HasKey("onDisk", true));
    // Deleting a key that does not exist is allowed and must not throw.
    BinaryPrefs::DeleteKey("neverThere");

    // Puts cachedOnly on disk first. Otherwise its file would be missing below whether or not
    // DeleteAll removes files.
    BinaryPrefs::ForceSave();
    LogCapture log;
    BinaryPrefs::DeleteAll();
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Binary Prefs deleted"));
    EXPECT_FALSE(BinaryPrefs::HasKey("cachedOnly"));
    EXPECT_FALSE(fs::exists(FileOf("cachedOnly")));
    // DeleteAll removes the preference files and leaves other files in the folder alone.
    EXPECT_TRUE(fs::exists(m_dir.path() / "other.txt"));
}

TEST_F(BinaryPrefsTest, SavesRewriteKeysOnlyReadAndFocusLossSaves) {
    BinaryPrefs::SetObject("readOnly", int32_t{11});
    EXPECT_EQ(BinaryPrefs::GetInt("readOnly"), 11);  // now in the cache
    // Removed behind the cache's back, so the file can only return if a save also writes entries
    // that were merely read.
    fs::remove(FileOf("readOnly"));
    BinaryPrefs::SetInt("changed", 12);

    // Gaining focus writes nothing. Only losing it saves.
    BinaryPrefs::OnApplicationFocus(true);
    EXPECT_FALSE(fs::exists(FileOf("changed")));
    BinaryPrefs::OnApplicationFocus(false);
    EXPECT_TRUE(fs::exists(FileOf("changed")));
    EXPECT_TRUE(fs::exists(FileOf("readOnly"))) << "every cached entry is written";

    fs::remove(FileOf("changed"));
    BinaryPrefs::OnApplicationFocus(false);  // the cache was dropped: nothing to write
    EXPECT_FALSE(fs::exists(FileOf("changed")));
}

// A child rewrites one key as fast as it can; it is killed at random moments. Every time, the
// file holds one complete value the child wrote (or the first one), never a torn one.
TEST_F(BinaryPrefsTest, AWriteKilledAtAnyMomentLeavesTheOldOrTheNewValue) {
    // The number at the front tells which write this was, and 64 KiB of one letter, chosen by n %
    // 26, makes a cut or mixed file visible: 27 gives v27: followed by b's.
    auto valueOf = [](int n) {
        return "v" + std::to_string(n) + ":" +
               std::string(64 * 1024, static_cast<char>('a' + n % 26));
    };
    BinaryPrefs::SetObject("save", valueOf(0));
    // The fixed seed repeats the same delays, though where the child is when the signal arrives
    // still varies.
    engine::Random random(1234);
    int last = 0;
    for (int round = 0; round < 40; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Never leaves the loop, so the child cannot go on into the test code below. Starting
            // at last + 1 keeps the numbers rising from round to round.
            for (int n = last + 1;; ++n) BinaryPrefs::SetObject("save", valueOf(n));
        }
        // Up to 4 ms, so the kill can come before the first write, between two writes or in the
        // middle of one.
        usleep(static_cast<useconds_t>(random.Range(0, 4000)));
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is really gone, so nothing can write while the file is read below.
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        std::string error;
        // Read straight from the file, past the cache. The limit of 1 MiB leaves ample room for a
        // 64 KiB value.
        auto bytes = Tavory::Data::AtomicFile::Read(FileOf("save"), 1 << 20, error);
        ASSERT_TRUE(bytes) << error;
        auto value = BinaryUtility::Deserialize(*bytes);
        ASSERT_TRUE(value.ok()) << "round " << round << ": " << value.error();
        const std::string& text = std::get<std::string>(*value);
        // stoi stops at the colon, so v12:mmm gives 12.
        int n = std::stoi(text.substr(1));
        // Equal to last when the child died before it finished a write.
        ASSERT_GE(n, last) << "never older than what was already there";
        // Rebuilding the whole value from its number checks every character, not just the prefix.
        ASSERT_EQ(text, valueOf(n)) << "round " << round;
        last = n;
    }
    Restart();
    EXPECT_EQ(BinaryPrefs::GetString("save"), valueOf(last))
        << "a leftover scratch file is ignored";
    // Only the one key is found, so scratch files left by killed writes do not turn into entries.
    EXPECT_EQ(BinaryPrefs::GetAll().size(), 1u);
}
