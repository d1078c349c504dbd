// The database over the shipped content and a fresh data folder: what the configs hold, the
// progress round trip between app starts, the Temp/Release rule, ids and the lifecycle.
#include <gtest/gtest.h>

#include <set>

#include "DatabaseTestSupport.h"
#include "engine/core/Log.h"
#include "engine/serial/NrbfGraph.h"
#include "engine/serial/NrbfWriter.h"
#include "game/framework/DataListCodec.h"

using namespace dbtest;
using Tavory::Data::RecordPtr;

namespace {

// A missing list records a failure that names the type, and the test goes on with an empty vector,
// so a caller that indexes the result has to assert its size first. With `inherit` set, records of
// derived types come along too, such as categories when collectibles are asked for.
std::vector<RecordPtr> Configs(Database& db, const std::string& type, bool inherit = false) {
    auto records = db.GetData(type, inherit);
    EXPECT_TRUE(records.has_value()) << type;
    return records.value_or(std::vector<RecordPtr>{});
}

// Linear search that returns the first match, or null when no record has the id. Callers assert
// the result before they dereference it.
RecordPtr ById(const std::vector<RecordPtr>& records, int id) {
    for (const auto& r : records)
        if (r->id() == id) return r;
    return nullptr;
}

}  // namespace

// The log capture is set up before the session exists, so that messages logged while it is built
// or initialized are not missed.
TEST(Database, ShippedContentLoadsWithoutComplaint) {
    cctest::TempDir data;
    engine::LogCapture log;
    Session s(data.path());
    s.db.Initialize();
    ASSERT_TRUE(s.db.isInit());
    // Info entries are fine; an entry of another level fails the test and prints its message.
    for (const auto& entry : log.entries())
        EXPECT_EQ(entry.level, engine::LogLevel::Info) << entry.message;

    auto collectibles = Configs(s.db, RecordTypes::kCollectibleConfig);
    auto labels = Configs(s.db, DataTypes::kLabelConfig);
    auto categories = Configs(s.db, DataTypes::kCategoryConfig);
    auto shops = Configs(s.db, DataTypes::kShopConfig);
    auto trades = Configs(s.db, DataTypes::kTradeInfo);
    // These sizes are asserted, not just expected, because the code below indexes `categories[0]`,
    // `shops[0]` and `trades[0]`.
    ASSERT_EQ(categories.size(), 2u);
    ASSERT_EQ(shops.size(), 1u);
    ASSERT_EQ(trades.size(), 1u);
    EXPECT_EQ(labels.size(), 3u);
    // Categories are collectibles too.
    EXPECT_EQ(Configs(s.db, RecordTypes::kCollectibleConfig, true).size(),
              collectibles.size() + categories.size());

    // Ids unique across every config, all below the next unique id.
    std::set<int> ids;
    // The set drops duplicates while `total` counts each record, so two records with id 7 would
    // add one to the set and two to the total. This works only because `collectibles` was fetched
    // without derived types; otherwise the categories would count twice.
    size_t total = 0;
    for (const auto& list : {collectibles, labels, categories, shops, trades})
        for (const auto& r : list) {
            ids.insert(r->id());
            ++total;
            // An id at or above the counter could later be handed out again by `UniqueId` to a new
            // record.
            EXPECT_LT(r->id(), s.db.info()->IdCounter);
        }
    EXPECT_EQ(ids.size(), total);

    // The coin: a currency-labelled collectible without a cap.
    const int currencyId = categories[0]->GetInt("currencyId");
    // The coin is reached through the first category's reference, not a fixed id, so the content
    // may renumber it.
    RecordPtr coin = ById(collectibles, currencyId);
    ASSERT_TRUE(coin);
    RecordPtr currencyLabel = ById(labels, coin->GetIntList("labels").at(0));
    ASSERT_TRUE(currencyLabel);
    EXPECT_EQ(currencyLabel->name(), "Currency");
    // An absent cap shows up as a number near the top of the double range, not as zero.
    EXPECT_GT(coin->GetDouble("maxAmount"), 1e300);

    const RecordPtr trade = trades[0];
    EXPECT_EQ(trade->GetInt("convertibleSourceId"), currencyId);
    // Parallel lists: `rates[i]` is the price of `targets[i]`. The equal length is what lets a
    // position found in one be used in the other below.
    const auto targets = trade->GetIntList("convertibleRef");
    const auto rates = trade->GetDoubleList("conversionRate");
    ASSERT_EQ(targets.size(), rates.size());

    // Lower bounds keyed by label name, so adding skins to the content does not break the test.
    std::map<std::string, size_t> minimum = {{"CannonSkin", 6}, {"BallSkin", 8}};
    std::set<int> shopCategories;
    for (int id : shops[0]->GetIntList("categoryIds")) shopCategories.insert(id);
    for (const auto& category : categories) {
        SCOPED_TRACE(category->name());
        EXPECT_TRUE(shopCategories.count(category->id()));
        EXPECT_EQ(category->GetInt("currencyId"), currencyId);
        RecordPtr label = ById(labels, category->GetIntList("labels").at(0));
        ASSERT_TRUE(label);
        // Must come before `minimum[...]`: indexing a map with an unknown name inserts 0, and the
        // size check would then pass for any category.
        ASSERT_TRUE(minimum.count(label->name()));
        const auto members = category->GetIntList("collectiblesIds");
        EXPECT_GE(members.size(), minimum[label->name()]);
        // The first member doubles as the fallback. It is also the one skin owned from the start,
        // with a base amount of 1 where the others have 0.
        EXPECT_EQ(category->GetInt("fallbackId"), members.at(0));
        for (size_t i = 0; i < members.size(); ++i) {
            RecordPtr skin = ById(collectibles, members[i]);
            ASSERT_TRUE(skin) << members[i];
            EXPECT_EQ(skin->GetDouble("maxAmount"), 1.0);
            EXPECT_EQ(skin->GetDouble("baseAmount"), i == 0 ? 1.0 : 0.0) << skin->name();
            EXPECT_EQ(skin->GetIntList("labels").at(0), label->id());
            // `rfind` with position 0 can match only at the start, which makes this a prefix test:
            // a skin labelled BallSkin needs a prefab that begins with "BallSkin_".
            EXPECT_EQ(skin->GetString("prefab").rfind(label->name() + "_", 0), 0u);
            // Every skin but the free first one has a coin price.
            auto at = std::find(targets.begin(), targets.end(), skin->id());
            // The free skin must be listed as well, with a price of 0. Without this assertion a
            // missing id would give an index one past the end of `rates`.
            ASSERT_NE(at, targets.end()) << skin->name();
            double price = rates[static_cast<size_t>(at - targets.begin())];
            EXPECT_EQ(price > 0, i > 0) << skin->name();
        }
    }
}

TEST(Database, ProgressSurvivesARestartAndIdsKeepCounting) {
    cctest::TempDir data;
    int nextId = 0;
    {
        // This session ends with the block, so the second one can get its values only from what
        // was saved in the data folder.
        Session s(data.path());
        s.db.Initialize();
        // First start: no saved progress, one record per config.
        auto coins = s.db.FillProgressData(kCoinProgress, RecordTypes::kCollectibleConfig);
        auto categories =
            s.db.FillProgressData(RecordTypes::kCategoryProgress, DataTypes::kCategoryConfig);
        ASSERT_TRUE(coins && categories);
        ASSERT_EQ(coins->size(), Configs(s.db, RecordTypes::kCollectibleConfig).size());
        EXPECT_EQ(coins->at(0)->configName(), "Coin");
        coins->at(0)->Set("amount", 1234.5);
        // The two categories get different values, so progress paired with the wrong category
        // after the restart would show.
        categories->at(0)->Set("usedCollectibleId", 102);
        categories->at(1)->Set("usedCollectibleId", 205);
        s.db.Write(Database::kSaveAll);
        // The id is taken after the first save, so the second save has to carry the advanced
        // counter. If this call returns 1010, the restarted database must hand out 1011 next.
        nextId = s.db.UniqueId() + 1;
        s.db.Write(Database::kSaveAll);
        s.db.Dispose(false);
        EXPECT_TRUE(fs::is_empty(data.path() / "Database/Progress/Temp"));
        EXPECT_TRUE(fs::exists(ProgressFile(data.path(), "Release", "CategoryProgress")));
    }
    Session s(data.path());
    engine::LogCapture log;
    s.db.Initialize();
    EXPECT_EQ(log.Count("Data type"), 0);
    auto coins = s.db.FillProgressData(kCoinProgress, RecordTypes::kCollectibleConfig);
    auto categories =
        s.db.FillProgressData(RecordTypes::kCategoryProgress, DataTypes::kCategoryConfig);
    ASSERT_TRUE(coins && categories);
    EXPECT_EQ(coins->at(0)->GetDouble("amount"), 1234.5);
    EXPECT_EQ(coins->at(0)->config()->name(), "Coin");
    EXPECT_EQ(categories->at(0)->GetInt("usedCollectibleId"), 102);
    EXPECT_EQ(categories->at(1)->GetInt("usedCollectibleId"), 205);
    EXPECT_EQ(s.db.UniqueId(), nextId);
}

TEST(Database, TempFileOfAnInterruptedSaveWinsOverRelease) {
    cctest::TempDir data;
    {
        Session s(data.path());
        s.db.Initialize();
        s.db.InstantiateProgress(kCoinProgress)->Set("amount", 1.0);
        s.db.Write(Database::kSaveAll);
        auto release = ProgressFile(data.path(), "Release", DataTypes::ParsingName(kCoinProgress));
        // Keeps the bytes of the first save, with amount 1.0, before the second save overwrites
        // the file.
        auto saved = ReadBytes(release);
        s.db.GetDataList(kCoinProgress)->At(0)->Set("amount", 2.0);
        s.db.Write(Database::kSaveAll);
        // As if the second save had stopped between its Temp write and the move.
        fs::rename(release,
                   ProgressFile(data.path(), "Temp", DataTypes::ParsingName(kCoinProgress)));
        // Release now holds the older 1.0 and Temp the newer 2.0. Reading 2.0 in the next session
        // therefore proves that Temp was chosen.
        WriteBytes(release, saved);
    }
    {
        Session s(data.path());
        s.db.Initialize();
        EXPECT_EQ(s.db.GetDataList(kCoinProgress)->At(0)->GetDouble("amount"), 2.0);
        // The next save replaces that Temp copy too: it must not shadow the new Release file.
        s.db.GetDataList(kCoinProgress)->At(0)->Set("amount", 3.0);
        s.db.Write(Database::kSaveAll);
        // Since Temp wins on load, a leftover copy with 2.0 would hide the 3.0 just saved to
        // Release.
        EXPECT_TRUE(fs::is_empty(data.path() / "Database/Progress/Temp"));
    }
    Session s(data.path());
    s.db.Initialize();
    EXPECT_EQ(s.db.GetDataList(kCoinProgress)->At(0)->GetDouble("amount"), 3.0);
}

TEST(Database, LifecycleCallbacksIdsAndDispose) {
    cctest::TempDir data;
    Session s(data.path());
    std::vector<int> order;
    // Subscribed before loading, so it waits for `Initialize` and then runs ahead of the callback
    // passed to that call.
    s.db.Subscribe([&] { order.push_back(1); });
    s.db.Initialize([&] { order.push_back(2); });
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    s.db.Initialize([&] { order.push_back(3); });  // loaded: only subscribes, runs at once
    s.db.Subscribe([&] { order.push_back(4); });
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));

    int first = s.db.UniqueId();
    EXPECT_EQ(first, 1000);  // the shipped counter: nothing stored yet
    EXPECT_EQ(s.db.UniqueId(), first + 1);

    // Pairing: surplus removed from the end, missing ones created with new ids.
    auto shops = Configs(s.db, DataTypes::kShopConfig);
    // Ids 1000 and 1001 are already taken, so these three records get 1002, 1003 and 1004. There
    // is one shop config, so pairing drops the last two and keeps 1002, which is `first + 2`.
    for (int i = 0; i < 3; ++i) s.db.InstantiateProgress(RecordTypes::kShopProgress, shops[0]);
    auto paired = s.db.FillProgressData(RecordTypes::kShopProgress, DataTypes::kShopConfig);
    ASSERT_TRUE(paired);
    ASSERT_EQ(paired->size(), 1u);
    EXPECT_EQ(paired->at(0)->id(), first + 2);
    // Pairing trims the stored list itself, not only the vector it returns.
    EXPECT_EQ(s.db.GetDataList(RecordTypes::kShopProgress)->count(), 1u);
    EXPECT_EQ(paired->at(0)->ToString(), std::to_string(first + 2) + " - Shop");

    // A copy of a list leaves the stored list alone; the records are shared.
    auto copy = *s.db.GetData(RecordTypes::kShopProgress, false);
    copy.clear();
    EXPECT_EQ(s.db.GetDataList(RecordTypes::kShopProgress)->count(), 1u);

    // Disposing with false discards the session: no folder is created and the id counter is not
    // stored, so the lookup below falls back to its default of -1.
    s.db.Dispose(false);
    EXPECT_FALSE(s.db.isInit());
    EXPECT_FALSE(fs::exists(data.path() / "Database"));
    EXPECT_EQ(s.prefs.GetInt(Database::kDatabaseId, -1), -1);
    s.db.Write(Database::kSaveAll);  // not loaded: nothing
    EXPECT_FALSE(fs::exists(data.path() / "Database"));

    // Reloaded: the shop progress was never saved.
    s.db.Initialize();
    EXPECT_EQ(s.db.GetProgressInfo(RecordTypes::kShopProgress), nullptr);
    s.db.Dispose(true);
    // Disposing with true saves. The counter is back at 1000 although the first session used ids
    // up to 1004, because that session never stored its own.
    EXPECT_EQ(s.prefs.GetInt(Database::kDatabaseId, -1), 1000);
}

// Parsing names keep type arguments in brackets at every depth, as the nested list case shows.
// They also name the progress files, so a change here would leave saved progress unfound.
TEST(Database, RecordAndListNames) {
    const std::pair<std::string, std::string> names[] = {
        {RecordTypes::kShopProgress, "ShopProgress"},
        {kCoinProgress, "CollectibleProgress[CollectibleConfig]"},
        {RecordTypes::ProgressList(kCoinProgress),
         "ProgressList[CollectibleProgress[CollectibleConfig]]"},
        {RecordTypes::OldWeightedRandomCollectibleProgress(),
         "WeightedRandomCollectibleProgress[WeightedRandomCollectibleConfig]"},
    };
    for (const auto& [fullName, parsingName] : names)
        EXPECT_EQ(DataTypes::ParsingName(fullName), parsingName);

    Tavory::Data::Record config(*DataTypes::Find(RecordTypes::kCollectibleConfig));
    // A fresh config record has id 0 and the default name "Name".
    EXPECT_EQ(config.ToString(), "0 - Name");
    Tavory::Data::Record progress(*DataTypes::Find(kCoinProgress));
    progress.SetId(5);
    // With no config attached, a progress record prints its id alone; a paired one adds the
    // config's name, as in "1002 - Shop" above.
    EXPECT_EQ(progress.ToString(), "5");
    EXPECT_FALSE(progress.Set("amount", 3));  // an int is not the double the field holds
    EXPECT_FALSE(progress.Set("missing", 1.0));
}

TEST(Database, ProgressMasksPickFormatAndFolder) {
    // In these cases the masks differ by single parts: 38 is 32 + 4 + 2, 37 has 1 in place of 2
    // and gives JSON, and 102 is 38 + 64, which leaves the file in Temp.
    struct Case {
        int mask;
        const char* file;  // where the save lands, under Database/Progress/
    };
    const Case cases[] = {
        {38, "Release/ShopProgress.bytes"},  // binary, persistent
        {37, "Release/ShopProgress.json"},   // JSON, persistent
        {102, "Temp/ShopProgress.bytes"},    // binary, kept as the temp version
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        // New folders for each case, so the file count below sees one save only.
        cctest::TempDir data, resources;
        WriteDescription(resources.path(), {RecordTypes::kShopProgress}, c.mask);
        {
            Session s(data.path(), resources.str());
            s.db.Initialize();
            s.db.InstantiateProgress(RecordTypes::kShopProgress)->Set("rewardedVideoWatched", 6);
            s.db.Dispose(true);
        }
        fs::path folder = data.path() / "Database/Progress";
        EXPECT_TRUE(fs::exists(folder / c.file));
        // Exactly one file means that no second copy stayed behind in the other folder or format.
        // The iterator yields directories too, so only regular files are counted.
        size_t files = 0;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            files += entry.is_regular_file() ? 1 : 0;
        EXPECT_EQ(files, 1u);
        engine::LogCapture log;
        Session s(data.path(), resources.str());
        s.db.Initialize();
        // `front()` on an empty list would be invalid, but the streamed message is evaluated only
        // when the expectation fails, and then there is an entry.
        EXPECT_TRUE(log.entries().empty()) << log.entries().front().message;
        auto* shop = s.db.GetProgressInfo(RecordTypes::kShopProgress);
        ASSERT_TRUE(shop);
        EXPECT_EQ(shop->At(0)->GetInt("rewardedVideoWatched"), 6);
        // The counter in the written description starts at 50, and this record was the first to
        // take an id.
        EXPECT_EQ(shop->At(0)->id(), 50);
    }
}

TEST(DatabaseCodec, ConfigListsRoundTripInBinaryWithDerivedRecords) {
    using Tavory::Data::DataList;
    using Tavory::Data::DataListCodec;
    using Tavory::Data::Record;
    cctest::TempDir data;
    Session s(data.path());
    s.db.Initialize();
    int lists = 0;
    for (const auto* type : DataTypes::All()) {
        if (type->kind != Tavory::Data::RecordKind::Config) continue;
        const DataList* shipped = s.db.GetDataList(type->fullName);
        // A type without a loaded list is skipped, so the count after the loop is needed: without
        // it the test could pass having compared nothing.
        if (shipped == nullptr) continue;
        ++lists;
        auto bytes = DataListCodec::ToBinary(*shipped);
        ASSERT_TRUE(bytes.ok()) << type->fullName << ": " << bytes.error();
        auto read = DataListCodec::FromBinary(*bytes, type->fullName);
        ASSERT_TRUE(read) << type->fullName;
        ASSERT_EQ(read->count(), shipped->count()) << type->fullName;
        for (size_t i = 0; i < read->count(); ++i)
            EXPECT_EQ(read->At(i)->values(), shipped->At(i)->values())
                << type->fullName << " " << i;
    }
    EXPECT_EQ(lists, 5) << "every shipped config list";

    // A list of collectibles holding a category (derived) twice, and a plain one.
    DataList list(*DataTypes::Find(RecordTypes::kCollectibleConfig));
    auto plain = std::make_shared<Record>(list.dataType());
    plain->Set("labels", std::vector<int>{2});
    auto category = std::make_shared<Record>(*DataTypes::Find(DataTypes::kCategoryConfig));
    category->Set("name", std::string("Balls"));
    category->Set("row", 4);
    category->Set("labels", std::vector<int>{3, 7});
    // The same category pointer is added twice. Only its values are checked after reading; whether
    // both entries are one record is left to the next test.
    for (const auto& record : {plain, category, category}) list.Add(record);
    auto bytes = DataListCodec::ToBinary(list);
    ASSERT_TRUE(bytes.ok()) << bytes.error();
    auto read = DataListCodec::FromBinary(*bytes, "mixed");
    ASSERT_TRUE(read);
    ASSERT_EQ(read->count(), 3u);
    // Each record keeps its own type inside a list declared for the base type. If the category
    // came back as a plain collectible, its `row` would be lost.
    EXPECT_EQ(read->At(0)->type().fullName, RecordTypes::kCollectibleConfig);
    EXPECT_EQ(read->At(0)->GetIntList("labels"), std::vector<int>{2});
    EXPECT_EQ(read->At(1)->type().fullName, DataTypes::kCategoryConfig);
    EXPECT_EQ(read->At(1)->GetInt("row"), 4);
    EXPECT_EQ(read->At(1)->GetString("name"), "Balls");
    EXPECT_EQ(read->At(1)->GetIntList("labels"), (std::vector<int>{3, 7}));
    EXPECT_EQ(read->At(2)->GetInt("row"), 4);
}

// Builds the object graph by hand, so that the sharing in the bytes does not depend on how
// `ToBinary` writes a repeated record.
TEST(DatabaseCodec, AnObjectTheListHoldsTwiceReadsAsOneRecord) {
    using Tavory::Data::DataListCodec;
    const auto& table = RecordTypes::Table();
    const std::string type = RecordTypes::kCollectibleConfig;
    const auto* record = table.Find(type);
    const auto* items = table.Find(engine::NrbfTypeTable::ListName(record->Ref()));
    const auto* list = table.Find(RecordTypes::ConfigList(type));
    ASSERT_TRUE(record && items && list);
    engine::NrbfGraph graph;
    // One value per member, in the order of the type table. The id is matched by name first, since
    // the primitive branch would otherwise set it to 0; members that fit no branch stay
    // default-constructed.
    std::vector<engine::NrbfValue> members(record->members.size());
    for (size_t i = 0; i < members.size(); ++i) {
        const auto& m = record->members[i];
        if (m.name == "id")
            members[i] = engine::NrbfValue::Int32(7);
        else if (m.type.binaryType == engine::NrbfBinaryType::String)
            members[i] = engine::NrbfValue::String("");
        else if (m.type.binaryType == engine::NrbfBinaryType::Primitive)
            members[i] = engine::NrbfValue::FromInteger(m.type.primitive, 0, 0);
    }
    // `AddObject` runs once and its node is used for both list entries, so the graph holds one
    // object referred to twice. The list is then wrapped in the config list object that serves as
    // root.
    auto node = engine::NrbfValue::Node(graph.AddObject(*record, std::move(members)));
    graph.SetRoot(engine::NrbfValue::Node(
        graph.AddObject(*list, {engine::NrbfValue::Node(graph.AddList(*items, {node, node}))})));
    auto bytes = engine::NrbfWriter::Write(graph);
    ASSERT_TRUE(bytes.ok()) << bytes.error();
    auto read = DataListCodec::FromBinary(*bytes, "twice");
    ASSERT_TRUE(read);
    ASSERT_EQ(read->count(), 2u);
    EXPECT_EQ(read->At(0)->id(), 7);
    // Compares addresses, because two separate copies would also both have id 7.
    EXPECT_EQ(read->At(0).get(), read->At(1).get());
}
