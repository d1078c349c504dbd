// The background writer: saves land in the order they were made, a queued one gives way to a
// newer one, and a synchronous write or the writer's end waits for what is queued.
#include "game/framework/SaveWriter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "DatabaseTestSupport.h"
#include "engine/core/Log.h"

using namespace dbtest;
using Tavory::Data::SavePlan;
using Tavory::Data::SaveWriter;

namespace {

// A plan with a single file whose content is the text as raw bytes, so tests can tell saves apart
// by a word.
SavePlan PlanOf(const std::string& text) {
    return {{"Database/Progress/", "list.bytes", {text.begin(), text.end()}, true}};
}

// The plan names only Database/Progress/; the finished file is looked for in the Release folder
// that the writer uses below it.
std::string Saved(const fs::path& data) {
    auto bytes = ReadBytes(data / "Database/Progress/Release/list.bytes");
    return {bytes.begin(), bytes.end()};
}

TEST(SaveWriter, TheNewestSaveIsWhatStaysWhateverPathItTook) {
    cctest::TempDir data;
    engine::LogCapture log;
    {
        SaveWriter writer(data.path());
        // A waiting save may be replaced by the next one, so not all 50 need reach the disk. Only
        // the last one is certain.
        for (int i = 0; i < 50; ++i) writer.Post(PlanOf("posted " + std::to_string(i)));
        writer.Wait();
        EXPECT_EQ(Saved(data.path()), "posted 49");

        // If the queued save were written after the direct one, the file would end up as "older".
        writer.Post(PlanOf("older"));
        writer.WriteNow(PlanOf("at once"));
        EXPECT_EQ(Saved(data.path()), "at once") << "a queued save never lands after a newer one";

        // There is no Wait here: the closing brace destroys the writer, and the check after it
        // needs this save on disk already.
        writer.Post(PlanOf("queued at the end"));
    }
    EXPECT_EQ(Saved(data.path()), "queued at the end") << "the writer's end waits for it";
    EXPECT_FALSE(fs::exists(data.path() / "Database/Progress/Temp/list.bytes"));
    EXPECT_TRUE(log.entries().empty());
}

// The file's identity: a rewrite puts a new file in place.
std::pair<ino_t, int64_t> IdentityOf(const fs::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return {0, 0};
    // The inode alone is not enough, because a file system may give a freed number to the new
    // file, so the modification time in nanoseconds is added. Widening the seconds to 64 bits
    // first keeps the product from overflowing.
    return {info.st_ino, int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec};
}

TEST(SaveWriter, AFileAlreadyOnDiskAsItIsIsNotWrittenAgain) {
    struct Case {
        const char* what;
        // Runs between two writes of the same content and changes what the writer finds on disk.
        std::function<void(const fs::path& release, const fs::path& temp)> meddle;
        bool rewritten;
    };
    // Only the untouched file may be skipped. In the last row the Release file is unchanged, but a
    // stray Temp copy is enough to force a rewrite, which also removes that copy.
    const Case cases[] = {
        {"untouched", [](const fs::path&, const fs::path&) {}, false},
        {"removed", [](const fs::path& release, const fs::path&) { fs::remove(release); }, true},
        {"replaced",
         [](const fs::path& release, const fs::path&) {
             WriteBytes(release, {'o', 'l', 'd'});
         },
         true},
        {"shadowed by a Temp copy",
         [](const fs::path&, const fs::path& temp) {
             WriteBytes(temp, {'o', 'l', 'd'});
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cctest::TempDir data;
        const fs::path release = data.path() / "Database/Progress/Release/list.bytes";
        const fs::path temp = data.path() / "Database/Progress/Temp/list.bytes";
        SaveWriter writer(data.path());
        writer.WriteNow(PlanOf("same"));
        const auto first = IdentityOf(release);
        c.meddle(release, temp);
        writer.WriteNow(PlanOf("same"));
        EXPECT_EQ(Saved(data.path()), "same");
        EXPECT_FALSE(fs::exists(temp));
        // Identity and not content decides here, since the content is "same" whether the second
        // write was skipped or not.
        EXPECT_EQ(IdentityOf(release) != first, c.rewritten);
        // A changed list is always written.
        writer.WriteNow(PlanOf("changed"));
        EXPECT_EQ(Saved(data.path()), "changed");
    }
}

TEST(SaveWriter, ABackgroundSaveRefusesALinkAndSaysSo) {
    cctest::TempDir data;
    cctest::TempDir outside;
    fs::create_directories(data.path() / "Database/Progress");
    // Release is a link to a directory elsewhere; a writer that followed it would leave list.bytes
    // in there.
    fs::create_directory_symlink(outside.path(), data.path() / "Database/Progress/Release");
    // Declared before the writer, so it is destroyed after it and still captures what the writer
    // logs while finishing.
    engine::LogCapture log;
    SaveWriter writer(data.path());
    writer.Post(PlanOf("x"));
    writer.Wait();
    EXPECT_TRUE(fs::is_empty(outside.path()));
    // Post returns before the write is tried, so the refusal is looked for in the log.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "refused to write list.bytes"));
}

TEST(SaveWriter, ADueSaveOfTheDatabaseIsOnDiskOnceTheDatabaseIsGone) {
    cctest::TempDir data;
    engine::LogCapture log;
    int id = 0;
    {
        Session s(data.path());
        s.db.Initialize();
        auto record = s.db.InstantiateProgress(kCoinProgress);
        record->Set("amount", 123.0);
        id = record->id();
        s.db.RequestSave();
        // The first call starts the delay at time 10; the second, one full delay later, finds the
        // save due.
        s.db.SaveIfDue(10);
        s.db.SaveIfDue(10 + Database::kSaveDelaySeconds);
        // Not pending means only that the database has handed the save over. It may still be
        // queued, and the end of the session has to wait for it.
        EXPECT_FALSE(s.db.savePending());
    }
    Session s(data.path());
    s.db.Initialize();
    auto* coins = s.db.GetProgressInfo(kCoinProgress);
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->At(0)->GetDouble("amount"), 123.0);
    // A counter that was not saved could give a new record the id of one that is already stored.
    EXPECT_GT(s.db.UniqueId(), id) << "the id counter is stored with a background save too";
}

}  // namespace
