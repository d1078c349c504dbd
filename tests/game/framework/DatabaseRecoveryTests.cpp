// Saved progress lists that are old, damaged or missing: old-generation lists are converted,
// unreadable ones are logged and count as absent, and the other lists are read untouched.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "DatabaseTestSupport.h"
#include "engine/core/Log.h"
#include "engine/serial/NrbfJson.h"
#include "engine/serial/NrbfWriter.h"

using namespace dbtest;

namespace {

// This is the beginning of the log line for a list that can't be deserialized; matching on it
// leaves out the details that may follow.
const char* const kUnknownType =
    "A persistent binary type in your database isn't known to the serializer. "
    "Tavory.Data.IDataList";

// An old-generation list of `record` holding `records` (JSON objects with their "$type").
std::vector<uint8_t> OldList(const std::string& record, nlohmann::ordered_json records) {
    // The list type appears twice, as the declared root type and as the "$type" of the root
    // object. Building the bytes here makes lists possible with whatever records a case needs,
    // even none.
    nlohmann::ordered_json doc = {
        {"rootType", RecordTypes::OldProgressList(record)},
        {"root", {{"$type", RecordTypes::OldProgressList(record)}, {"data", std::move(records)}}}};
    auto graph = engine::NrbfJson::FromJson(doc, RecordTypes::Table());
    EXPECT_TRUE(graph.ok()) << graph.error();
    auto bytes = engine::NrbfWriter::Write(*graph);
    EXPECT_TRUE(bytes.ok()) << bytes.error();
    return *bytes;
}

// This record type has no current successor, so the list can be read but not converted.
std::vector<uint8_t> OldRewardedVideoList() {
    std::string record = RecordTypes::kOldRVModuleProgress;
    return OldList(record, {{{"$type", record},
                             {"id", 1},
                             {"configId", 2},
                             {"configName", "RV"},
                             {"moduleOpenCount", 3}}});
}

}  // namespace

TEST(DatabaseRecovery, OldGenerationListsAreConvertedAndSavedAsCurrentOnes) {
    const std::string weighted =
        RecordTypes::CollectibleProgress(RecordTypes::kWeightedRandomCollectibleConfig);
    cctest::TempDir data, resources;
    WriteDescription(resources.path(), {kCoinProgress, RecordTypes::kCategoryProgress, weighted});
    // Each old file is stored under the name of the current type, because that is where a start
    // looks for the list.
    const std::pair<const char*, std::string> files[] = {
        {"old_collectible_progress_list_2", kCoinProgress},
        {"old_category_progress_list_2", RecordTypes::kCategoryProgress},
        {"old_weighted_random_progress_list_2", weighted},
    };
    for (const auto& [fixture, type] : files)
        WriteBytes(ProgressFile(data.path(), "Release", DataTypes::ParsingName(type)),
                   ReadBytes(kNrbfData + fixture + ".bin"));
    // Both starts use the same data folder. The first converts the lists and saves them on
    // Dispose(true), so the second must find current files and convert nothing: 1 - start gives
    // one log line, then none.
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start == 0 ? "first start: converted" : "second start: current files");
        engine::LogCapture log;
        Session s(data.path(), resources.str());
        s.db.Initialize();
        EXPECT_EQ(log.Count("Converting CollectibleProgress[CollectibleConfig]"), 1 - start);
        EXPECT_EQ(log.Count("Converting CategoryProgress"), 1 - start);
        EXPECT_EQ(log.Count("Converting WeightedRandomCollectibleProgress"
                            "[WeightedRandomCollectibleConfig]"),
                  1 - start);

        auto* coins = s.db.GetProgressInfo(kCoinProgress);
        ASSERT_TRUE(coins);
        ASSERT_EQ(coins->count(), 2u);
        EXPECT_EQ(coins->At(0)->id(), 1);
        EXPECT_EQ(coins->At(0)->configId(), 11);
        EXPECT_EQ(coins->At(0)->configName(), "Coins");
        // A NaN amount has to survive both the conversion and the save that follows; an equality
        // check would fail even when it did.
        EXPECT_TRUE(std::isnan(coins->At(0)->GetDouble("amount")));
        EXPECT_EQ(coins->At(1)->GetDouble("amount"), 250.75);

        auto* categories = s.db.GetProgressInfo(RecordTypes::kCategoryProgress);
        ASSERT_TRUE(categories);
        ASSERT_EQ(categories->count(), 2u);
        const auto& first = *categories->At(0);
        EXPECT_EQ(first.id(), 7);
        EXPECT_EQ(first.configId(), 41);
        EXPECT_EQ(first.configName(), "Skins");
        EXPECT_EQ(first.GetDouble("amount"), 4.0);
        EXPECT_EQ(first.GetInt("nextId"), 8);
        EXPECT_EQ(first.GetInt("lastId"), 9);
        EXPECT_EQ(first.GetInt("usedCollectibleId"), 2);
        EXPECT_EQ(categories->At(1)->GetInt("lastId"), -1);

        // A plain collectible progress now: the pick counters are gone.
        auto* picks = s.db.GetProgressInfo(weighted);
        ASSERT_TRUE(picks);
        ASSERT_EQ(picks->count(), 2u);
        EXPECT_EQ(picks->At(0)->type().fullName, weighted);
        EXPECT_EQ(picks->At(0)->id(), 5);
        EXPECT_EQ(picks->At(0)->configId(), 31);
        EXPECT_EQ(picks->At(0)->configName(), "Chest");
        EXPECT_EQ(picks->At(0)->GetDouble("amount"), 2.0);
        EXPECT_EQ(picks->At(1)->GetDouble("amount"), -1.5);
        // The old pick counter must be gone from the record, not merely set to zero.
        EXPECT_EQ(picks->At(0)->Find("showCount"), nullptr);
        s.db.Dispose(true);
    }
}

TEST(DatabaseRecovery, UnreadableListsCountAsAbsentAndOthersAreKept) {
    auto valid = ReadBytes(kNrbfData + "cur_category_progress_list_2.bin");
    // The truncated case takes the first 40 bytes and another changes byte 17, so a shorter
    // fixture would be read past its end.
    ASSERT_GT(valid.size(), 40u);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* log;
        bool damaged;  // set aside as .corrupt-1, with a line saying so
    };
    // The damaged flag separates two outcomes. Bytes that can't be read as a list are moved aside,
    // while a readable old list without a successor or without records is logged and stays where
    // it is. In both cases the list counts as absent.
    const Case cases[] = {
        {"empty file", {}, "is damaged (the file is empty (0 bytes)); moved it to", true},
        {"garbage", {0x42, 0x00, 0xFF, 0x13, 0x37}, kUnknownType, true},
        {"truncated", std::vector<uint8_t>(valid.begin(), valid.begin() + 40), kUnknownType, true},
        {"one flipped record kind",
         [&] {
             auto b = valid;
             // The stream header fills bytes 0 to 16, so byte 17 is the kind of the record after
             // it. The XOR changes that one byte and leaves the rest valid.
             b[17] ^= 0x5A;
             return b;
         }(),
         kUnknownType, true},
        {"a preference file", ReadBytes(kNrbfData + "pref_int32_1.bin"), kUnknownType, true},
        {"old list without successor", OldRewardedVideoList(), "Failed To convert RVModuleProgress",
         false},
        {"old list with no records",
         OldList(RecordTypes::kOldCategoryProgress, nlohmann::ordered_json::array()),
         "Converting CategoryProgress", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cctest::TempDir data;
        {
            // A first run saves two healthy lists, which must come through the damage to the third
            // one unchanged.
            Session s(data.path());
            s.db.Initialize();
            s.db.InstantiateProgress(kCoinProgress)->Set("amount", 77.0);
            s.db.InstantiateProgress(RecordTypes::kShopProgress)->Set("moduleOpenCount", 4);
            s.db.Dispose(true);
        }
        auto file = ProgressFile(data.path(), "Release", "CategoryProgress");
        // The bytes are planted after the first session has ended, so its save can't overwrite
        // them.
        WriteBytes(file, c.bytes);
        engine::LogCapture log;
        Session s(data.path());
        s.db.Initialize();
        // The expected line must appear exactly once: a damaged list is reported, but not
        // repeatedly.
        EXPECT_EQ(log.Count(c.log), 1);
        EXPECT_EQ(log.Count("is damaged"), c.damaged ? 1 : 0);
        auto aside = fs::path(file) += ".corrupt-1";
        EXPECT_EQ(fs::exists(aside), c.damaged);
        if (c.damaged) {
            EXPECT_EQ(ReadBytes(aside), c.bytes) << "kept as found";
        }
        // Absent means null, not an empty list, and code reading the list has to tell the two
        // apart.
        EXPECT_EQ(s.db.GetProgressInfo(RecordTypes::kCategoryProgress), nullptr);
        ASSERT_TRUE(s.db.GetProgressInfo(kCoinProgress));
        EXPECT_EQ(s.db.GetProgressInfo(kCoinProgress)->At(0)->GetDouble("amount"), 77.0);
        EXPECT_EQ(
            s.db.GetProgressInfo(RecordTypes::kShopProgress)->At(0)->GetInt("moduleOpenCount"), 4);
        // Rebuilt by the code that needs it, and saved again.
        auto rebuilt =
            s.db.FillProgressData(RecordTypes::kCategoryProgress, DataTypes::kCategoryConfig);
        ASSERT_TRUE(rebuilt);
        EXPECT_EQ(rebuilt->size(), 2u);
        s.db.Dispose(true);
        // A new session reads the folder again, so the count comes from the rebuilt file and not
        // from the memory of the disposed session.
        Session again(data.path());
        again.db.Initialize();
        ASSERT_TRUE(again.db.GetProgressInfo(RecordTypes::kCategoryProgress));
        EXPECT_EQ(again.db.GetProgressInfo(RecordTypes::kCategoryProgress)->count(), 2u);
    }
}

TEST(DatabaseRecovery, BrokenDescriptionsStillKeepProgress) {
    cctest::TempDir data, resources;
    fs::create_directories(resources.path() / "Database");
    // The null entry stands for a missing file and has to come first, since the loop never deletes
    // a description once it is written.
    const char* descriptions[] = {nullptr, "{ not json", "[1, 2]"};
    for (const char* text : descriptions) {
        SCOPED_TRACE(text ? text : "missing");
        if (text) std::ofstream(resources.path() / "Database/DatabaseInfo.json") << text;
        for (int start = 0; start < 2; ++start) {
            engine::LogCapture log;
            Session s(data.path(), resources.str());
            s.db.Initialize();
            EXPECT_TRUE(s.db.isInit());
            EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                                     "Database: the description Database/DatabaseInfo is missing "
                                     "or unreadable; only saved progress is loaded"));
            auto* coins = s.db.GetProgressInfo(kCoinProgress);
            // The data folder is shared by all three descriptions, so the record is made on the
            // very first start. Its 9.0 then has to last through every later start, whichever way
            // the description is broken.
            if (start == 0 && !coins) s.db.InstantiateProgress(kCoinProgress)->Set("amount", 9.0);
            if (start == 1) {
                ASSERT_TRUE(coins);
                EXPECT_EQ(coins->At(0)->GetDouble("amount"), 9.0);
            }
            s.db.Dispose(true);
        }
    }
}

TEST(DatabaseRecovery, UnknownListTypesAreOutDated) {
    cctest::TempDir data, resources;
    const std::string gone = "Tavory.Meta.Missions.MissionProgress";
    WriteDescription(resources.path(), {gone, kCoinProgress});
    // The bytes are no valid list, so if the file were read at all, the unreadable-list message
    // would show up. Its absence proves that the type is ruled out first.
    WriteBytes(ProgressFile(data.path(), "Release", "MissionProgress"), {1, 2, 3});
    engine::LogCapture log;
    Session s(data.path(), resources.str());
    s.db.Initialize();
    EXPECT_EQ(log.Count("Data type Tavory.Meta.Missions.MissionProgress is out dated and the "
                        "deserialization of this is type now impossible"),
              1);
    EXPECT_FALSE(log.Contains(kUnknownType));  // never read
    // The unknown type was listed first in the description, so its entry is at index 0.
    EXPECT_TRUE(s.db.info()->registryInfo[0].dataLists[0].outDated);
    // The coin list has no file and no records were made, so the registry stays empty.
    EXPECT_EQ(s.db.GetRegistry(DataTypes::kIProgress)->Count(), 0u);
}

TEST(DatabaseRecovery, ADamagedTempFileGivesWayToTheReleaseFileAndIsKeptAside) {
    cctest::TempDir data;
    {
        Session s(data.path());
        s.db.Initialize();
        // This value goes into the release file, which the later starts must fall back to when the
        // temp file is unreadable.
        s.db.InstantiateProgress(kCoinProgress)->Set("amount", 550.0);
        s.db.Dispose(true);
    }
    const std::string name = DataTypes::ParsingName(kCoinProgress);
    const auto temp = ProgressFile(data.path(), "Temp", name);
    // Two kinds of damage follow each other in the same folder, an empty file and three
    // meaningless bytes, so the second one meets the first one's leftover.
    for (const std::vector<uint8_t>& damage : {std::vector<uint8_t>{}, {7, 7, 7}}) {
        WriteBytes(temp, damage);
        engine::LogCapture log;
        {
            Session s(data.path());
            s.db.Initialize();
            EXPECT_TRUE(
                log.Contains(engine::LogLevel::Error, "Temp/" + name + ".bytes is damaged"));
            ASSERT_TRUE(s.db.GetProgressInfo(kCoinProgress));
            EXPECT_EQ(s.db.GetProgressInfo(kCoinProgress)->At(0)->GetDouble("amount"), 550.0);
            s.db.Dispose(true);
        }
        // The damaged file has been moved away and the save on Dispose leaves no new temp file
        // behind, so the next start reads the release file directly.
        EXPECT_FALSE(fs::exists(temp));
        Session again(data.path());
        again.db.Initialize();
        EXPECT_EQ(again.db.GetProgressInfo(kCoinProgress)->At(0)->GetDouble("amount"), 550.0);
    }
    // The second damaged file gets the next free number and doesn't replace the first, so the
    // bytes 7, 7, 7 are found under .corrupt-2.
    EXPECT_EQ(ReadBytes(fs::path(temp) += ".corrupt-2"), (std::vector<uint8_t>{7, 7, 7}));
}

TEST(DatabaseRecovery, LinksInTheDataFolderAreRefusedNeverFollowed) {
    cctest::TempDir data, outside;
    const std::string name = DataTypes::ParsingName(kCoinProgress);
    const auto victim = outside.path() / "victim.txt";
    std::ofstream(victim) << "keep me";
    // One call is a full run: start, change the first coin record, save and close. A record is
    // made if the list is absent, so it also works after a list was refused.
    auto save = [&](double amount) {
        Session s(data.path());
        s.db.Initialize();
        if (!s.db.GetProgressInfo(kCoinProgress)) s.db.InstantiateProgress(kCoinProgress);
        s.db.GetProgressInfo(kCoinProgress)->At(0)->Set("amount", amount);
        s.db.Dispose(true);
    };
    // A normal save comes first so that the folders and the release file exist before links are
    // put among them.
    save(1.0);
    // A link planted at the scratch file: the save replaces the entry, never writes through it.
    const auto scratch = fs::path(ProgressFile(data.path(), "Temp", name)) += ".tmp";
    fs::create_symlink(victim, scratch);
    save(2.0);
    // The link's target must keep its exact content: had the save opened the scratch file through
    // the link, "keep me" would have been overwritten.
    EXPECT_EQ(ReadBytes(victim), (std::vector<uint8_t>{'k', 'e', 'e', 'p', ' ', 'm', 'e'}));

    // A saved list that is a link is not read.
    const auto release = ProgressFile(data.path(), "Release", name);
    // The link points to the real, intact list, so the refusal below can be due to nothing but the
    // link itself.
    fs::rename(release, outside.path() / "list.bytes");
    fs::create_symlink(outside.path() / "list.bytes", release);
    {
        engine::LogCapture log;
        Session s(data.path());
        s.db.Initialize();
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "is a link"));
        EXPECT_EQ(s.db.GetProgressInfo(kCoinProgress), nullptr);
    }
    // A folder that is a link is neither read nor written through.
    fs::remove(release);
    // The real folder has to go first, since a link can't be created where an entry already
    // exists.
    fs::remove_all(data.path() / "Database/Progress/Temp");
    fs::create_symlink(outside.path(), data.path() / "Database/Progress/Temp");
    engine::LogCapture log;
    save(3.0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Database: refused to write " + name));
    // Neither the final name nor the scratch name may appear in the outside folder, which shows
    // that the save stopped before its first write there.
    EXPECT_FALSE(fs::exists(outside.path() / (name + ".bytes")));
    EXPECT_FALSE(fs::exists(outside.path() / (name + ".bytes.tmp")));
}

TEST(DatabaseRecovery, AShippedConfigListThatFailsToLoadNeverUnpairsSavedProgress) {
    cctest::TempDir data, resources;
    // The test works on a copy, because it breaks and deletes a config file that other tests read
    // from the shipped resources.
    fs::copy(kShippedResources, resources.path(), fs::copy_options::recursive);
    const auto configs = resources.path() / "Database/Config/Release/CollectibleConfig.json";
    const auto bytes = ReadBytes(configs);
    const std::string shipped(bytes.begin(), bytes.end());
    // Pairs the coin progress with its configs and returns the first record. On an empty result it
    // fails the test and returns null.
    auto coins = [&](Session& s) {
        auto records = s.db.FillProgressData(kCoinProgress, RecordTypes::kCollectibleConfig);
        EXPECT_TRUE(records && !records->empty());
        return records && !records->empty() ? (*records)[0] : nullptr;
    };
    {
        Session s(data.path(), resources.str());
        s.db.Initialize();
        coins(s)->Set("amount", 550.0);
        s.db.Dispose(true);
    }
    // The cases are invalid JSON, an object without data, data of the wrong kind and, for null, no
    // file at all.
    const char* const damages[] = {"{ not json", "{}", "{\"data\": 3}", nullptr};
    for (const char* broken : damages) {
        SCOPED_TRACE(broken ? broken : "missing");
        if (broken)
            std::ofstream(configs) << broken;
        else
            fs::remove(configs);
        {
            engine::LogCapture log;
            Session s(data.path(), resources.str());
            s.db.Initialize();
            // This is the risky step: with no configs to pair with, the saved records match
            // nothing, and dropping them here would lose the coins on the save that follows.
            s.db.FillProgressData(kCoinProgress, RecordTypes::kCollectibleConfig);
            EXPECT_TRUE(
                log.Contains(engine::LogLevel::Error, "saved progress records are kept unpaired"));
            s.db.Dispose(true);
        }
        // The config file is restored before the next start, and the stream closes at the end of
        // the statement, so the session reads the complete text.
        std::ofstream(configs) << shipped;
        Session s(data.path(), resources.str());
        s.db.Initialize();
        // A newly made record would not hold 550, so this shows that the old record was kept
        // through the broken run and paired again.
        EXPECT_EQ(coins(s)->GetDouble("amount"), 550.0);
    }
}

TEST(DatabaseRecovery, ASingleFileRegistryIsReadAndWrittenWholeInEitherFormat) {
    for (int format : {1, 2}) {
        SCOPED_TRACE(format == 1 ? "JSON" : "binary");
        cctest::TempDir data, resources;
        // The format is the lowest part of the mask: JSON gives 1 + 4 + 16 + 32 = 53 and binary
        // gives 2 + 4 + 16 + 32 = 54.
        const int mask = format | 4 | 16 | 32;  // Runtime, isAtlas, isPersistent
        WriteDescription(resources.path(), {kCoinProgress, RecordTypes::kShopProgress}, mask);
        auto description =
            nlohmann::json::parse(ReadBytes(resources.path() / "Database/DatabaseInfo.json"));
        // The description is edited after it is written, to give the registry the file name under
        // which all its lists are stored together.
        description["registryInfo"][0]["parsingInfo"]["fileName"] = "Progress";
        std::ofstream(resources.path() / "Database/DatabaseInfo.json") << description.dump();
        {
            Session s(data.path(), resources.str());
            s.db.Initialize();
            s.db.InstantiateProgress(kCoinProgress)->Set("amount", 550.0);
            s.db.InstantiateProgress(RecordTypes::kShopProgress)->Set("moduleOpenCount", 3);
            s.db.Dispose(true);
        }
        const auto file = data.path() / "Database/Progress/Release" /
                          (std::string("Progress") + (format == 1 ? ".json" : ".bytes"));
        ASSERT_TRUE(fs::exists(file));
        // The coin list must not also have a file of its own, or a later start could find two
        // copies of the same progress.
        EXPECT_FALSE(fs::exists(
            ProgressFile(data.path(), "Release", DataTypes::ParsingName(kCoinProgress))));
        {
            engine::LogCapture log;
            Session s(data.path(), resources.str());
            s.db.Initialize();
            EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "not supported"));
            // Both lists have to come back from the one file, each with its own value.
            ASSERT_TRUE(s.db.GetProgressInfo(kCoinProgress));
            EXPECT_EQ(s.db.GetProgressInfo(kCoinProgress)->At(0)->GetDouble("amount"), 550.0);
            ASSERT_TRUE(s.db.GetProgressInfo(RecordTypes::kShopProgress));
            EXPECT_EQ(
                s.db.GetProgressInfo(RecordTypes::kShopProgress)->At(0)->GetInt("moduleOpenCount"),
                3);
        }
        // Three bytes that neither format can read replace the whole file. The registry is then
        // reported and set aside as one piece, and its coin list counts as absent.
        WriteBytes(file, {1, 2, 3});
        engine::LogCapture log;
        Session s(data.path(), resources.str());
        s.db.Initialize();
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Database: the saved registry"));
        EXPECT_TRUE(fs::exists(fs::path(file) += ".corrupt-1"));
        EXPECT_EQ(s.db.GetProgressInfo(kCoinProgress), nullptr);
    }
}
