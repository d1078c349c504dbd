// The game's record table against files written by the real .NET formatter: each decodes to
// its expected JSON, and our writer reproduces each byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/serial/NrbfJson.h"
#include "engine/serial/NrbfReader.h"
#include "engine/serial/NrbfWriter.h"
#include "game/framework/RecordTypes.h"

using namespace engine;
using Tavory::Data::RecordTypes;

namespace {

// Ends with a slash, so a fixture's name is appended directly.
const std::string kData = std::string(CC_TEST_DATA_DIR) + "/nrbf/";

// Base names: each needs both a .bin file and a .expected.json file in the data directory, since
// the tests below read the pair in both directions.
const char* const kFixtures[] = {
    "cur_category_progress_list_2",
    "cur_collectible_progress_list_1",
    "cur_shop_progress_list_1",
    "ref_shared_string",
    "old_category_progress_list_2",
    "old_collectible_progress_list_2",
    "old_weighted_random_progress_list_2",
    "pref_bool_true",
    "pref_double_0_1",
    "pref_int32_1",
    "pref_int32_min",
    "pref_single_0_5",
    "pref_string_japanese",
    "pref_string_player",
};

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function returning
    // void. After a failed open the result is simply empty.
    EXPECT_TRUE(in) << path;
    // Stream buffer iterators copy the raw bytes without skipping whitespace; the empty braces
    // make the end iterator.
    return {std::istreambuf_iterator<char>(in), {}};
}

// There is no check on the open: for a missing file the parser gets empty input and throws, which
// fails the calling test.
nlohmann::json Expected(const std::string& name) {
    std::ifstream in(kData + name + ".expected.json");
    return nlohmann::json::parse(in);
}

// Dumped through our printer and parsed again, so the text rules are part of the check;
// nlohmann::json compares object members regardless of order.
nlohmann::json DumpText(const NrbfGraph& graph) {
    auto json = NrbfJson::ToJson(graph);
    EXPECT_TRUE(json.ok()) << json.error();
    // On a failed conversion a null JSON value is returned, so the caller's comparison fails too
    // and the error result is not dereferenced.
    return json.ok() ? nlohmann::json::parse(NrbfJson::Print(*json)) : nlohmann::json();
}

}  // namespace

TEST(RecordTypes, EveryFixtureDecodesToItsExpectedJson) {
    for (const char* name : kFixtures) {
        auto graph = NrbfReader::Read(ReadBytes(kData + name + ".bin"), RecordTypes::Table());
        // Fatal, because the next line dereferences the graph; the first fixture that cannot be
        // read therefore ends the test.
        ASSERT_TRUE(graph.ok()) << name << ": " << graph.error();
        EXPECT_EQ(DumpText(*graph), Expected(name)) << name;
    }
}

TEST(RecordTypes, EncodingEachFixturesJsonGivesTheFormattersBytes) {
    for (const char* name : kFixtures) {
        // ordered_json keeps the members in the order of the file, where plain nlohmann::json
        // would sort them by name. The result is compared byte by byte, so the input is kept as
        // written.
        auto doc = nlohmann::ordered_json::parse(std::ifstream(kData + name + ".expected.json"));
        auto graph = NrbfJson::FromJson(doc, RecordTypes::Table());
        ASSERT_TRUE(graph.ok()) << name << ": " << graph.error();
        auto bytes = NrbfWriter::Write(*graph);
        ASSERT_TRUE(bytes.ok()) << name << ": " << bytes.error();
        EXPECT_EQ(*bytes, ReadBytes(kData + name + ".bin")) << name;

        // Reads our own bytes back as well, so that the writer and the reader are shown to agree
        // and not only the writer and the fixture.
        auto back = NrbfReader::Read(*bytes, RecordTypes::Table());
        ASSERT_TRUE(back.ok()) << name << ": " << back.error();
        EXPECT_EQ(DumpText(*back), Expected(name)) << name;
    }
}

// Also the types no fixture shows (packs, missions, daily rewards...): a list of one record
// of each, with its zero values, survives write, read, JSON and write again unchanged.
TEST(RecordTypes, EveryProgressListOfTheTableRoundTrips) {
    int lists = 0;
    for (const auto& type : RecordTypes::Table().classes()) {
        // The leading dot and the generic marker `1 select the closed ProgressList types and pass
        // over the lists and records they are built from.
        if (type->fullName.find(".ProgressList`1") == std::string::npos) continue;
        ++lists;
        // Follows the table from the outside in: the first member of the progress list names its
        // list class, and that class names its record type in listItem. Each name must be in the
        // table, as the result of Find is dereferenced unchecked.
        const NrbfClass& list = *RecordTypes::Table().Find(type->members[0].type.className);
        const NrbfClass& record = *RecordTypes::Table().Find(list.listItem->className);
        NrbfGraph g;
        std::vector<NrbfValue> items{NrbfValue::Node(g.AddObject(record))};
        // The graph is built from the inside out, since each node has to exist before the one that
        // holds it: record, then list, then progress list, then root.
        g.SetRoot(NrbfValue::Node(g.AddObject(*type, {NrbfValue::Node(g.AddList(list, items))})));
        auto bytes = NrbfWriter::Write(g);
        ASSERT_TRUE(bytes.ok()) << type->fullName << ": " << bytes.error();
        auto read = NrbfReader::Read(*bytes, RecordTypes::Table());
        ASSERT_TRUE(read.ok()) << type->fullName << ": " << read.error();
        auto json = NrbfJson::ToJson(*read);
        ASSERT_TRUE(json.ok());
        auto rebuilt = NrbfJson::FromJson(*json, RecordTypes::Table());
        ASSERT_TRUE(rebuilt.ok()) << type->fullName << ": " << rebuilt.error();
        // Comparing the bytes of the first write with those written after the trip through JSON
        // shows any value or type that JSON lost.
        EXPECT_EQ(NrbfWriter::Write(*rebuilt).value(), *bytes) << type->fullName;
    }
    // Without the count a filter that matched nothing would pass with an empty loop. It has to
    // change when a progress list is added to the table or removed.
    EXPECT_EQ(lists, 14);
}

TEST(RecordTypes, TruncatedOrRenamedListsAreCleanErrors) {
    const std::vector<uint8_t> bytes = ReadBytes(kData + "cur_category_progress_list_2.bin");
    // Tries every proper prefix, from the empty input at n = 0 to one byte short of the whole
    // file.
    for (size_t n = 0; n < bytes.size(); ++n) {
        auto result = NrbfReader::Read(std::span(bytes.data(), n), RecordTypes::Table());
        ASSERT_FALSE(result.ok()) << "cut at " << n;
    }
    // Same length, another name: "Tavory.Meta.Collectibles.CategoryProgress" -> "...Progrest".
    std::vector<uint8_t> renamed = bytes;
    // The comma limits the match to a place where the type name ends there, as it does before an
    // assembly name.
    const std::string name = "CategoryProgress,";
    auto at = std::search(renamed.begin(), renamed.end(), name.begin(), name.end());
    ASSERT_NE(at, renamed.end());
    // "CategoryProgress" has 16 letters, so index 15 is its last "s". As the length stays the
    // same, the stored string lengths still fit and only the lookup of the type name can fail.
    at[15] = 't';
    auto result = NrbfReader::Read(renamed, RecordTypes::Table());
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error().find("is not in the type table"), std::string::npos) << result.error();
}

TEST(RecordTypes, NamesMatchTheStoredForm) {
    EXPECT_EQ(RecordTypes::ProgressList(RecordTypes::kShopProgress),
              "Tavory.Data.ProgressList`1[[Tavory.Meta.Shop.ShopProgress, Assembly-CSharp, "
              "Version=0.0.0.0, Culture=neutral, PublicKeyToken=null]]");
    EXPECT_EQ(Expected("old_weighted_random_progress_list_2")["root"]["data"][0]["$type"],
              RecordTypes::OldWeightedRandomCollectibleProgress());
    // Two generic types, one inside the other: the collectible progress of a config type is itself
    // the argument of the list.
    EXPECT_EQ(Expected("cur_collectible_progress_list_1")["rootType"],
              RecordTypes::ProgressList(
                  RecordTypes::CollectibleProgress(RecordTypes::kCollectibleConfig)));
}
