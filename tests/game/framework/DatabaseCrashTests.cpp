// A save killed at any moment: a child process saves in a loop and is killed with SIGKILL at
// random times; every next start must read, for every list, the complete content of one save
// no older than what the previous start read.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>

#include "DatabaseTestSupport.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

using namespace dbtest;

namespace {

// Each save writes generation g into every record of every list, and a record count that
// depends on g, so a list mixing two saves shows.
struct Marked {
    std::string type;
    const char* field;
    size_t baseCount;
};

const Marked kLists[] = {
    {kCoinProgress, "amount", 40},
    {RecordTypes::kCategoryProgress, "usedCollectibleId", 2},
    {RecordTypes::kShopProgress, "moduleOpenCount", 1},
};

size_t CountFor(const Marked& list, int generation) {
    return list.baseCount + static_cast<size_t>(generation % 5);
}

void Mark(Database& db, const Marked& list, int generation) {
    while (!db.GetProgressInfo(list.type) ||
           db.GetProgressInfo(list.type)->count() < CountFor(list, generation))
        db.InstantiateProgress(list.type);
    auto* records = db.GetProgressInfo(list.type);
    while (records->count() > CountFor(list, generation)) records->RemoveAt(records->count() - 1);
    for (const auto& record : records->data()) {
        if (list.field == std::string("amount"))
            record->Set(list.field, static_cast<double>(generation));
        else
            record->Set(list.field, generation);
    }
}

// The generation a list holds, or -1 for no list; fails the test for a list that mixes saves.
int GenerationOf(Database& db, const Marked& list) {
    auto* records = db.GetProgressInfo(list.type);
    if (records == nullptr) return -1;
    EXPECT_GT(records->count(), 0u);
    const auto& first = *records->At(0);
    int generation = list.field == std::string("amount")
                         ? static_cast<int>(first.GetDouble(list.field))
                         : first.GetInt(list.field);
    EXPECT_EQ(records->count(), CountFor(list, generation)) << list.type;
    for (const auto& record : records->data()) {
        int g = list.field == std::string("amount")
                    ? static_cast<int>(record->GetDouble(list.field))
                    : record->GetInt(list.field);
        EXPECT_EQ(g, generation) << list.type;
    }
    return generation;
}

// Saves new generations until killed, by turns at once and through the background writer; tells
// `ready` (a pipe) once the first one is written, so every kill lands after at least one whole save
// whatever the machine's load.
[[noreturn]] void SaveForever(const fs::path& data, int ready) {
    engine::Log::SetSink([](const engine::LogEntry&) {});
    Session s(data);
    s.db.Initialize();
    int generation = 0;
    for (const Marked& list : kLists) {
        auto* records = s.db.GetProgressInfo(list.type);
        if (records) generation = std::max(generation, GenerationOf(s.db, list));
    }
    for (bool first = true;; first = false) {
        ++generation;
        for (const Marked& list : kLists) Mark(s.db, list, generation);
        if (first || generation % 2 != 0) {
            s.db.Write(Database::kSaveAll);
        } else {
            // Every other save goes through the background writer, still queued or being
            // written when the next one comes (and the next Write must not be overtaken).
            s.db.RequestSave();
            s.db.SaveIfDue(0);
            s.db.SaveIfDue(Database::kSaveDelaySeconds);
        }
        if (first) {
            const char byte = 1;
            (void)!write(ready, &byte, 1);
        }
    }
}

}  // namespace

TEST(DatabaseCrash, KilledSavesLeaveEveryListWholeAndNeverOlder) {
    cctest::TempDir data;
    engine::Random random(0xC0FFEEu);
    std::map<std::string, int> lastRead;  // -1: no list yet
    for (const Marked& list : kLists) lastRead[list.type] = -1;
    int kills = 0;
    for (int round = 0; round < 40; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            SaveForever(data.path(), ready[1]);
        }
        close(ready[1]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the child never finished a save";
        close(ready[0]);
        usleep(static_cast<useconds_t>(random.Range(1000, 40000)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        ++kills;

        SCOPED_TRACE("after kill " + std::to_string(kills));
        engine::LogCapture log;
        Session s(data.path());
        s.db.Initialize();
        for (const auto& entry : log.entries())
            EXPECT_NE(entry.level, engine::LogLevel::Error) << entry.message;
        EXPECT_EQ(log.Count("isn't known to the serializer"), 0);
        for (const Marked& list : kLists) {
            int generation = GenerationOf(s.db, list);
            EXPECT_GE(generation, lastRead[list.type]) << list.type;
            lastRead[list.type] = generation;
        }
    }
    // Every round saved at least once before its kill.
    EXPECT_GE(lastRead[kCoinProgress], 40);
}
