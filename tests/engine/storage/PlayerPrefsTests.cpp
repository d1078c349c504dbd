/*
 * Exercises the PlayerPrefs store against real SQLite files in temporary folders, and Storage on
 * top of it. Values are often written by one store object and read by a second on the same folder,
 * so that the result comes from disk rather than memory. Two tests do the writing in a forked
 * child that is killed, with a pipe telling the parent which writes had returned. Damage is done
 * to the files directly, and the captured log shows how the store recovered.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/storage/Storage.h"

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "support/TempDir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteAll(const fs::path& p, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are in the file on
    // return.
    std::ofstream(p, std::ios::binary) << bytes;
}

// Rows in the prefs table, read behind the store's back.
int RowCount(const fs::path& file) {
    sqlite3* db = nullptr;
    // Stays -1 when any step fails, so a failure cannot pass for an empty table.
    int n = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM prefs", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            n = sqlite3_column_int(s, 0);
        // Finalized before the close, which SQLite refuses while a statement is open. Finalizing
        // null does nothing.
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return n;
}

// Runs `body` in a child process that reports to the parent through a pipe and then waits to be
// killed. Returns the pipe's read end and the child's pid.
template <class Body>
std::pair<int, pid_t> SpawnWriter(Body body) {
    int fds[2];
    // Callers test the pid: it is -1 when either pipe or fork fails.
    if (pipe(fds) != 0) return {-1, -1};
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        body(fds[1]);
        // The child must not return into the test runner, or it would run the remaining tests a
        // second time. pause comes back after a handled signal, hence the loop.
        for (;;) pause();
    }
    // With the parent's copy of the write end closed, a child that dies early gives read an end of
    // file instead of a wait without end.
    close(fds[1]);
    return {fds[0], pid};
}

void KillAndReap(pid_t pid) {
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    // Reaping also ensures that the child is gone before the caller opens its database. A child
    // that had already left through _exit(2) fails the WIFSIGNALED check.
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
}

}  // namespace

TEST(PlayerPrefs, ValuesSurviveReopeningWithTheirExactContent) {
    cctest::TempDir dir;
    const std::string withNul("a\0b", 3);
    // Latin, CJK, an emoji and right-to-left Hebrew.
    const std::string unicode =
        "Caf\xc3\xa9 \xe8\xb6\x85\xe7\xba\xa7 \xf0\x9f\x92\xa3 \xd7\xa9\xd7\x9c";
    const std::string big(200000, 'z');
    {
        // This store is closed at the end of the block, so the reads below come from the file.
        PlayerPrefs prefs(dir.path());
        EXPECT_TRUE(prefs.persistent());
        prefs.SetInt("max", INT_MAX);
        prefs.SetInt("min", INT_MIN);
        prefs.SetFloat("tenth", 0.1f);
        prefs.SetFloat("negZero", -0.0f);
        prefs.SetFloat("inf", std::numeric_limits<float>::infinity());
        prefs.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        prefs.SetString("empty", "");
        prefs.SetString("nul", withNul);
        prefs.SetString("unicode", unicode);
        prefs.SetString(unicode, "unicode key");
        prefs.SetString("big", big);
        prefs.SetString("", "empty key");
    }
    PlayerPrefs prefs(dir.path());
    EXPECT_EQ(prefs.GetInt("max"), INT_MAX);
    EXPECT_EQ(prefs.GetInt("min"), INT_MIN);
    EXPECT_EQ(prefs.GetFloat("tenth"), 0.1f);
    // -0.0f equals 0.0f in a comparison, so the sign bit is tested, and the default of 1 would
    // show a missing key. NaN is unequal even to itself, hence isnan.
    EXPECT_TRUE(std::signbit(prefs.GetFloat("negZero", 1)));
    EXPECT_EQ(prefs.GetFloat("inf"), std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(prefs.GetFloat("nan")));
    EXPECT_TRUE(prefs.HasKey("empty"));
    EXPECT_EQ(prefs.GetString("empty", "default"), "");
    EXPECT_EQ(prefs.GetString("nul"), withNul);
    EXPECT_EQ(prefs.GetString("unicode"), unicode);
    EXPECT_EQ(prefs.GetString(unicode), "unicode key");
    EXPECT_EQ(prefs.GetString("big"), big);
    EXPECT_EQ(prefs.GetString(""), "empty key");
    EXPECT_EQ(prefs.filePath(), dir.path() / "prefs.db");
}

TEST(PlayerPrefs, ReadingAKeyAsAnotherTypeGivesTheDefault) {
    cctest::TempDir dir;
    PlayerPrefs prefs(dir.path());
    prefs.SetInt("i", 5);
    prefs.SetFloat("f", 2.5f);
    prefs.SetString("s", "7");
    prefs.SetString("numeric", "3.5");

    EXPECT_EQ(prefs.GetInt("i", -1), 5);
    EXPECT_EQ(prefs.GetInt("f", -1), -1);
    // Text is not parsed: "7" read as an int gives -1, not 7.
    EXPECT_EQ(prefs.GetInt("s", -1), -1);
    EXPECT_EQ(prefs.GetInt("missing", -1), -1);
    EXPECT_EQ(prefs.GetFloat("f", -1), 2.5f);
    EXPECT_EQ(prefs.GetFloat("i", -1), -1);
    EXPECT_EQ(prefs.GetFloat("numeric", -1), -1);
    EXPECT_EQ(prefs.GetString("s", "d"), "7");
    EXPECT_EQ(prefs.GetString("i", "d"), "d");
    EXPECT_EQ(prefs.GetString("f", "d"), "d");
    EXPECT_EQ(prefs.GetInt("missing"), 0);
    EXPECT_EQ(prefs.GetFloat("missing"), 0.0f);
    EXPECT_EQ(prefs.GetString("missing"), "");

    // A set replaces the value and its type.
    prefs.SetString("i", "now text");
    EXPECT_EQ(prefs.GetInt("i", -1), -1);
    EXPECT_EQ(prefs.GetString("i"), "now text");
}

TEST(PlayerPrefs, HasDeleteAndDeleteAll) {
    cctest::TempDir dir;
    {
        PlayerPrefs prefs(dir.path());
        EXPECT_FALSE(prefs.HasKey("a"));
        prefs.SetInt("a", 1);
        prefs.SetFloat("b", 2);
        prefs.SetString("c", "3");
        EXPECT_TRUE(prefs.HasKey("a"));
        prefs.DeleteKey("a");
        prefs.DeleteKey("never set");
        EXPECT_FALSE(prefs.HasKey("a"));
        EXPECT_EQ(prefs.GetInt("a", 9), 9);
        EXPECT_TRUE(prefs.HasKey("b"));
    }
    {
        PlayerPrefs prefs(dir.path());
        EXPECT_FALSE(prefs.HasKey("a"));
        EXPECT_TRUE(prefs.HasKey("c"));
        prefs.DeleteAll();
        EXPECT_FALSE(prefs.HasKey("b"));
        EXPECT_FALSE(prefs.HasKey("c"));
        // The store has to stay usable after DeleteAll; the reopened one below finds this key.
        prefs.SetInt("after", 1);
        prefs.Save();  // kept for game code; must be harmless
    }
    PlayerPrefs prefs(dir.path());
    EXPECT_FALSE(prefs.HasKey("b"));
    EXPECT_EQ(prefs.GetInt("after"), 1);
}

TEST(PlayerPrefs, SqlLookingKeysAndValuesAreStoredLiterally) {
    cctest::TempDir dir;
    const std::vector<std::string> nasty = {
        "x'); DROP TABLE prefs;--",
        "' OR '1'='1",
        "\"; DELETE FROM prefs; --",
        "%",
        "_",
        "*",
        "?1",
        ":key",
        "@v",
        "$x",
        "a\nb",
        "NULL",
    };
    LogCapture log;
    {
        PlayerPrefs prefs(dir.path());
        prefs.SetInt("keep", 42);
        for (const std::string& s : nasty) prefs.SetString(s, s);
        // Wildcards and placeholders in a key match only that key.
        prefs.DeleteKey("%");
        prefs.DeleteKey("?1");
        EXPECT_TRUE(prefs.HasKey("_"));
        EXPECT_EQ(prefs.GetInt("keep"), 42);
    }
    // Twelve strings less the two deleted, plus keep, make 11 rows. The store is closed by now,
    // and counting through SQLite directly also catches a stray extra row.
    EXPECT_EQ(RowCount(dir.path() / "prefs.db"), static_cast<int>(nasty.size()) - 2 + 1);
    PlayerPrefs prefs(dir.path());
    for (const std::string& s : nasty) {
        if (s == "%" || s == "?1") continue;
        EXPECT_EQ(prefs.GetString(s, "missing"), s) << s;
    }
    EXPECT_EQ(prefs.GetInt("keep"), 42);
    EXPECT_TRUE(log.entries().empty());
}

TEST(PlayerPrefs, AWriteSurvivesSigkillRightAfterItReturns) {
    cctest::TempDir dir;
    const std::string unicode = "\xd0\x9f\xd1\x83\xd1\x88\xd0\xba\xd0\xb0 \xf0\x9f\x8e\xaf";
    auto [readEnd, pid] = SpawnWriter([&](int out) {
        PlayerPrefs prefs(dir.path());
        prefs.SetInt("coins", 1234);
        prefs.SetFloat("volume", 0.75f);
        prefs.SetString("name", unicode);
        char done = 1;
        // Sent after the three sets have returned, so this byte acknowledges them. _exit leaves
        // the child without running the cleanup inherited from the parent.
        if (write(out, &done, 1) != 1) _exit(2);
    });
    ASSERT_GT(pid, 0);
    char done = 0;
    ASSERT_EQ(read(readEnd, &done, 1), 1);
    KillAndReap(pid);
    close(readEnd);

    // The kill left the values in the write-ahead log only: reopening has to recover them.
    std::error_code ec;
    EXPECT_GT(fs::file_size(dir.path() / "prefs.db-wal", ec), 0u);
    LogCapture log;
    PlayerPrefs prefs(dir.path());
    EXPECT_TRUE(prefs.persistent());
    EXPECT_EQ(prefs.GetInt("coins"), 1234);
    EXPECT_EQ(prefs.GetFloat("volume"), 0.75f);
    EXPECT_EQ(prefs.GetString("name"), unicode);
    EXPECT_TRUE(log.entries().empty());
}

TEST(PlayerPrefs, AKillInTheMiddleOfManyWritesKeepsEveryAcknowledgedOne) {
    cctest::TempDir dir;
    auto [readEnd, pid] = SpawnWriter([&](int out) {
        PlayerPrefs prefs(dir.path());
        // Runs until killed. Each number is sent only after both of its sets have returned.
        for (int i = 1;; ++i) {
            prefs.SetInt("counter", i);
            prefs.SetString("label", "write " + std::to_string(i));
            if (write(out, &i, sizeof i) != sizeof i) _exit(2);
        }
    });
    ASSERT_GT(pid, 0);
    int acknowledged = 0;
    while (acknowledged < 300) ASSERT_EQ(read(readEnd, &acknowledged, sizeof acknowledged), 4);
    KillAndReap(pid);
    close(readEnd);

    LogCapture log;
    PlayerPrefs prefs(dir.path());
    int counter = prefs.GetInt("counter");
    // The child keeps writing while the parent reads, so the store may be ahead of the last number
    // received but not behind it.
    EXPECT_GE(counter, acknowledged);
    // The label was written after the counter: the same write or the one before it.
    std::string label = prefs.GetString("label");
    // A kill between the two sets of round 305 leaves counter 305 with label "write 304".
    EXPECT_TRUE(label == "write " + std::to_string(counter) ||
                label == "write " + std::to_string(counter - 1))
        << label << " with counter " << counter;
    EXPECT_TRUE(log.entries().empty());
}

TEST(PlayerPrefs, SaveMovesEverythingIntoTheDatabaseFile) {
    cctest::TempDir dir, copy;
    PlayerPrefs prefs(dir.path());
    prefs.SetInt("gems", 77);
    // The store stays open through the copy, so it is Save and not closing that puts the value in
    // the file.
    prefs.Save();
    // The database file alone, without its log, now holds the value.
    fs::copy_file(dir.path() / "prefs.db", copy.path() / "prefs.db");
    PlayerPrefs fromCopy(copy.path());
    EXPECT_EQ(fromCopy.GetInt("gems"), 77);
}

TEST(PlayerPrefs, ADamagedFileIsMovedAsideAndAFreshOneUsed) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& file)> damage;
        const char* reason;
    };
    const Case cases[] = {
        {"not a database", [](const fs::path& f) { WriteAll(f, std::string(5000, 'g')); },
         "file is not a database"},
        {"pages overwritten",
         [](const fs::path& f) {
             {
                 // A real database is needed first. Closing the store at the end of this block
                 // leaves the rows in the main file: 400 values of 100 bytes are 40000 bytes, well
                 // past the three pages checked below.
                 PlayerPrefs prefs(f.parent_path());
                 for (int i = 0; i < 400; ++i)
                     prefs.SetString("key" + std::to_string(i), std::string(100, 'v'));
             }
             std::string bytes = ReadAll(f);
             ASSERT_GT(bytes.size(), 3 * 4096u);
             // Overwrites bytes 4146 to 12287. The first 4096-byte page, with SQLite's header and
             // schema, stays whole, so the file still opens as a database and the damage lies in
             // later pages.
             for (size_t i = 4096 + 50; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(0xA5);
             WriteAll(f, bytes);
         },
         "integrity check"},
        {"a prefs table of another shape",
         [](const fs::path& f) {
             sqlite3* db = nullptr;
             sqlite3_open(f.c_str(), &db);
             // A valid database whose prefs table lacks the expected columns, so the failure comes
             // from a query rather than from opening the file.
             sqlite3_exec(db, "CREATE TABLE prefs (name TEXT, data BLOB)", nullptr, nullptr,
                          nullptr);
             sqlite3_close(db);
         },
         "no such column"},
        {"a folder in the way", [](const fs::path& f) { fs::create_directory(f); }, ""},
        {"zero bytes", [](const fs::path& f) { WriteAll(f, ""); }, "the file is empty (0 bytes)"},
        {"a link",
         [](const fs::path& f) {
             WriteAll(f.parent_path() / "elsewhere.db", "not yours");
             fs::create_symlink(f.parent_path() / "elsewhere.db", f);
         },
         "it is a link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cctest::TempDir dir;
        const fs::path file = dir.path() / "prefs.db";
        c.damage(file);
        // An earlier casualty keeps its number.
        WriteAll(dir.path() / "prefs.db.corrupt-1", "older");
        std::error_code ec;
        const bool wasFolder = fs::is_directory(file);
        // A folder has no bytes to compare, so it is noted separately above; a link is read
        // through to its target.
        const std::string before = wasFolder ? "" : ReadAll(file);

        LogCapture log;
        {
            PlayerPrefs prefs(dir.path());
            EXPECT_TRUE(prefs.persistent());
            // key1 was stored in the overwritten-pages case, so this shows that nothing was
            // carried over from there.
            EXPECT_FALSE(prefs.HasKey("key1"));
            prefs.SetInt("fresh", 1);
        }
        ASSERT_EQ(log.entries().size(), 1u);
        const std::string& m = log.entries()[0].message;
        EXPECT_EQ(log.entries()[0].level, LogLevel::Error);
        EXPECT_EQ(m.rfind("PlayerPrefs: \"" + file.string() + "\" is unusable (", 0), 0u) << m;
        EXPECT_NE(m.find(c.reason), std::string::npos) << m;
        EXPECT_NE(m.find("moved it to \"" + file.string() + ".corrupt-2\" and started a fresh one"),
                  std::string::npos)
            << m;
        EXPECT_EQ(ReadAll(dir.path() / "prefs.db.corrupt-1"), "older");
        if (wasFolder)
            EXPECT_TRUE(fs::is_directory(dir.path() / "prefs.db.corrupt-2"));
        else
            EXPECT_TRUE(ReadAll(dir.path() / "prefs.db.corrupt-2") == before);  // untouched
        // Shows that the replacement is a lasting file: it opens again with its value.
        PlayerPrefs again(dir.path());
        EXPECT_EQ(again.GetInt("fresh"), 1);
    }
}

TEST(PlayerPrefs, ADamagedFileGivesWayToTheBackupOfTheLastSave) {
    for (const bool flush : {false, true}) {
        SCOPED_TRACE(flush ? "saved by Flush" : "saved by Save");
        cctest::TempDir dir;
        const fs::path file = dir.path() / "prefs.db";
        {
            // 549 and 550 are each saved, 551 is not. A restore must therefore give 550: 549 would
            // be an outdated backup, and 551 a value set after the last save.
            PlayerPrefs prefs(dir.path());
            prefs.SetInt("Level", 549);
            prefs.Save();
            prefs.SetInt("Level", 550);
            flush ? prefs.Flush() : prefs.Save();
            prefs.SetInt("Level", 551);  // after the last clean save
        }
        // Round 0 damages the database alone and expects 550 back. Round 1 damages the backup as
        // well, leaving nothing to restore, so the default of 1 is expected.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round == 0 ? "whole backup" : "damaged backup too");
            WriteAll(file, std::string(5000, 'g'));
            // += works on a temporary copy, so file keeps its name. The log goes too, so no
            // leftover of it can bear on the result; a missing one is no error.
            fs::remove(fs::path(file) += "-wal");
            if (round == 1) WriteAll(fs::path(file) += ".bak", std::string(5000, 'b'));
            LogCapture log;
            PlayerPrefs prefs(dir.path());
            EXPECT_TRUE(prefs.persistent());
            EXPECT_EQ(prefs.GetInt("Level", 1), round == 0 ? 550 : 1);
            EXPECT_TRUE(log.Contains(LogLevel::Error,
                                     round == 0 ? "and restored the backup of the last clean save"
                                                : "and started a fresh one"));
            EXPECT_EQ(log.Contains(LogLevel::Error, "prefs.db.bak\" is unusable too"), round == 1);
        }
    }
}

TEST(PlayerPrefs, TheLogIsMovedIntoTheFileBeforeItGrowsLong) {
    cctest::TempDir dir;
    PlayerPrefs prefs(dir.path());
    // Two pages a write: three times what SQLite lets a log grow to before it moves it.
    for (int i = 0; i < 1500; ++i) prefs.SetInt("counter", i);
    // Each log frame is a 4096-byte page plus a 24-byte header, 4120 bytes. The bound allows 1100
    // frames, a little over SQLite's default of 1000, while 3000 frames never moved would take
    // 12360000 bytes.
    EXPECT_LT(fs::file_size(dir.path() / "prefs.db-wal"), 1100u * 4120u);
    prefs.Flush();
    EXPECT_EQ(PlayerPrefs(dir.path()).GetInt("counter"), 1499);
}

TEST(PlayerPrefs, AnUnusableFolderKeepsValuesInMemoryForTheSession) {
    cctest::TempDir dir;
    WriteAll(dir.path() / "file", "x");
    const fs::path folder = dir.path() / "file" / "sub";
    LogCapture log;
    PlayerPrefs prefs(folder);
    EXPECT_FALSE(prefs.persistent());
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].message.rfind(
                  "PlayerPrefs: cannot open \"" + (folder / "prefs.db").string() + "\" (", 0),
              0u)
        << log.entries()[0].message;
    EXPECT_NE(log.entries()[0].message.find("settings will not be saved this session"),
              std::string::npos);
    prefs.SetInt("a", 3);
    EXPECT_EQ(prefs.GetInt("a"), 3);
    // With no file behind it, Save must do nothing and not log a second line.
    prefs.Save();
    EXPECT_EQ(log.entries().size(), 1u);
}

TEST(Storage, OpensTheDataFolderOrKeepsValuesInMemory) {
    cctest::TempDir dir;
    {
        engine::Scene scene;
        auto& storage = scene.GetSystem<engine::Storage>();
        storage.prefs().SetInt("Level", 3);  // never opened: memory only
        EXPECT_FALSE(storage.prefs().persistent());
        storage.Open(dir.path(), engine::Resources(dir.path()));
        // Open starts from the folder's own values: the 3 set in memory is not carried over, and
        // the default of 1 comes back.
        EXPECT_EQ(storage.prefs().GetInt("Level", 1), 1);
        storage.prefs().SetInt("Level", 4);
        EXPECT_EQ(storage.persistentDataPath(), dir.path());
    }
    // The scene and its storage are gone by now, so 4 is read from disk.
    engine::PlayerPrefs reopened(dir.path());
    EXPECT_EQ(reopened.GetInt("Level", 1), 4);
}
