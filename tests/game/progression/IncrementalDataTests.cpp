// Prices, values, video offers and offline caps of the upgrade records, from small configs.
#include <gtest/gtest.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/serial/JsonFields.h"
#include "engine/storage/Resources.h"
#include "game/framework/BinaryPrefs.h"
#include "game/match/RemoteConfigLoader.h"
#include "game/progression/IncrementalData.h"
#include "game/progression/IncrementalOfflineEarningsData.h"
#include "support/TempDir.h"

namespace {

using game::EIncrementalType;
using game::IncrementalConfig;
using game::IncrementalData;
using Tavory::Data::BinaryPrefs;

// Pins the arithmetic of the upgrade records: price, value, video offer, stored level and offline
// cap, then the repairs made while a config is read. Config supplies small round numbers and
// AtLevel turns them into a refreshed record, so an expected result can be worked by hand. The
// config is shared by pointer, which lets a test edit one field and build the next record from it.
// Preferences go to a temporary directory, and the remote values belong to the fixture's scene.
// The last two tests load configs from shipped assets or hand-written JSON and count the warnings.
class IncrementalDataTest : public ::testing::Test {
protected:
    void SetUp() override { BinaryPrefs::SetPersistentDataPath(m_dir.path()); }
    static std::shared_ptr<IncrementalConfig> Config(
        EIncrementalType type = EIncrementalType::BALLSCOUNT) {
        auto c = std::make_shared<IncrementalConfig>();
        c->type = type;
        c->maxLevel = 10;
        c->startValue = 2;
        c->maxValue = 6;
        // The ease curve goes from 0 to 1, so values run from startValue 2 to maxValue 6, a span
        // of 4 over 10 levels.
        c->valueCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
        c->startPrice = 10;
        c->incrementalPriceFactor = 2;
        c->rvStep = 5;
        return c;
    }
    // SetLevel comes before Refresh, so the figures read afterwards belong to the new level.
    // SetLevel also stores the level, so each call leaves its number in the preferences under the
    // kind's key.
    static IncrementalData AtLevel(std::shared_ptr<IncrementalConfig> config, int level) {
        IncrementalData data(std::move(config));
        data.SetLevel(level);
        data.Refresh();
        return data;
    }
    cctest::TempDir m_dir;
    engine::Scene m_scene;  // this test's own class-wide state (remote values, preference cache)
};

TEST_F(IncrementalDataTest, PriceIsStartPlusLevelToTheFactorTimesTheMultiplierHalvesToEven) {
    auto config = Config();
    // startPrice 10 plus the level squared: 10 + 0, 10 + 1, 10 + 4 and 10 + 9.
    const int plain[] = {10, 11, 14, 19};
    for (int level = 0; level < 4; ++level)
        EXPECT_EQ(AtLevel(config, level).Price(), plain[level]) << level;
    // 2.5 rounds to 2 and 3.5 to 4: (startPrice + level^2) x 0.5 at levels 0 and 1 with startPrice
    // 5 and 6.
    game::RemoteConfigLoader::RemoteBalancing().economicMultiplier = 0.5f;
    // The record built by the next AtLevel call shares this config, so the edit takes effect
    // without a new one.
    config->startPrice = 5;
    EXPECT_EQ(AtLevel(config, 0).Price(), 2);
    config->startPrice = 6;
    EXPECT_EQ(AtLevel(config, 1).Price(), 4);
}

TEST_F(IncrementalDataTest, ValueClimbsAlongTheCurveAndEveryFinishedCycleAddsTheMaximum) {
    auto config = Config();
    const float curve09 = config->valueCurve.Evaluate(0.9f);
    EXPECT_FLOAT_EQ(AtLevel(config, 0).Value(), 2.0f);
    // The curve is read at level / maxLevel, here 9 / 10.
    EXPECT_FLOAT_EQ(AtLevel(config, 9).Value(), 2.0f + 4.0f * curve09);
    // Level 10 finishes a cycle: maxValue 6 is banked and the curve starts over at startValue 2,
    // giving 8.
    EXPECT_FLOAT_EQ(AtLevel(config, 10).Value(), 6.0f + 2.0f);
    // 29 is two finished cycles and 9 levels: 2 x 6 = 12, plus the value of level 9.
    EXPECT_FLOAT_EQ(AtLevel(config, 29).Value(), 12.0f + 2.0f + 4.0f * curve09);
    // The curve is clamped to [0, 1] whatever its keys say.
    config->valueCurve = engine::AnimationCurve::Linear(0, -1, 1, 3);
    // This line gives -1 at level 0, clamped to 0, so the value is 2. At 0.9 it gives -1 + 4 x 0.9
    // = 2.6, clamped to 1, so the value is 2 + 4 = 6.
    EXPECT_FLOAT_EQ(AtLevel(config, 0).Value(), 2.0f);
    EXPECT_FLOAT_EQ(AtLevel(config, 9).Value(), 6.0f);
}

TEST_F(IncrementalDataTest, VideoOffersEveryRvStepOrWhenCoinsFallShortNeverForTheFirstLevel) {
    auto config = Config();
    // Prices behind the rows: level 5 costs 10 + 25 = 35 and level 6 costs 10 + 36 = 46, so 1000
    // coins cover both and 1 coin covers neither. Level 0 is a multiple of 5 and short of coins as
    // well, so its row shows that the first-level rule overrides the other two.
    struct Case {
        int level;
        double coins;
        bool ready;
        bool rv;
    } cases[] = {
        {0, 0, true, false},    // the first level is always bought with coins
        {5, 1000, true, true},  // a multiple of rvStep, even when affordable
        {10, 1000, true, true},  {6, 1000, true, false},  // affordable, not a multiple
        {6, 1, true, true},                               // short of coins
        {6, 1, false, false},                             // no video ready
        {5, 1000, false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AtLevel(config, c.level).IsRV(c.coins, c.ready), c.rv)
            << "level " << c.level << " coins " << c.coins << " ready " << c.ready;
    config->rvStep = 0;  // only the coins rule is left
    // A step of 0 cannot serve as a divisor, so it has to mean "no step rule". At a price of 35,
    // 1000 coins then give no offer and 0 coins give one.
    EXPECT_FALSE(AtLevel(config, 5).IsRV(1000, true));
    EXPECT_TRUE(AtLevel(config, 5).IsRV(0, true));
}

TEST_F(IncrementalDataTest, LevelIsStoredAtOnceUnderTheKindsKeyAndReadBack) {
    auto config = Config(EIncrementalType::BALLSSPEED);
    // The returned record is dropped; what matters is the level that SetLevel stores.
    AtLevel(config, 7);
    // Forget the cache without writing it: the file alone must hold the level.
    BinaryPrefs::SetPersistentDataPath(m_dir.path());
    EXPECT_EQ(BinaryPrefs::GetInt("BALLSSPEEDIncrementalLevel"), 7);
    // No Refresh here: constructing the record is enough to read the stored level.
    EXPECT_EQ(IncrementalData(config).Level(), 7);

    BinaryPrefs::SetInt("BALLSSPEEDIncrementalLevel", -3);
    // Opened after the bad value is written, so the warning found below comes from reading it
    // back.
    engine::LogCapture log;
    EXPECT_EQ(IncrementalData(config).Level(), 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "is negative"));
}

TEST_F(IncrementalDataTest, OfflineCapReadsItsCurveAtWholeLevelsDividedByMaxLevel) {
    auto config = std::make_shared<game::IncrementalOfflineEarningsConfig>();
    config->maxLevel = 4;
    config->startCapValue = 100;
    config->maxCapValue = 500;
    // At whole levels: 0, 1, 2, 3 -> 0, 1, 4, 9 (a square); divided by 4 and clamped.
    config->capValueCurve =
        engine::AnimationCurve({{0, 0, 0, 2}, {1, 1, 2, 4}, {2, 4, 4, 6}, {3, 9, 6, 6}});
    // Builds a new record for each level, in the same order as AtLevel: set the level, refresh,
    // then read.
    auto at = [&](int level) {
        game::IncrementalOfflineEarningsData data(config);
        data.SetLevel(level);
        data.Refresh();
        return data.CapValue();
    };
    EXPECT_FLOAT_EQ(at(0), 100);
    // The curve is read at the level itself and the result divided by maxLevel: 1 / 4 = 0.25, so
    // 100 + 400 x 0.25 = 200. Value() works the other way round and divides the level first.
    EXPECT_FLOAT_EQ(at(1), 100 + 400 * 0.25f);
    EXPECT_FLOAT_EQ(at(2), 100 + 400 * 1.0f);
    EXPECT_FLOAT_EQ(at(3), 100 + 400 * 1.0f);  // 9/4 clamped to 1
    // Level 4 equals maxLevel, so one full maxCapValue of 500 is added to the starting 100.
    EXPECT_FLOAT_EQ(at(4), 100 + 500);         // one finished cycle
    // 9 is two cycles of 4 with 1 left over: 2 x 500 plus the 200 of level 1, which makes 1200.
    EXPECT_FLOAT_EQ(at(9), 100 + 400 * 0.25f + 1000);
}

TEST(IncrementalConfig, ShippedAssetsLoadWithTheirKindsAndBadFieldsAreRepaired) {
    auto resources = engine::Resources::Locate();
    for (auto [name, type] :
         {std::pair{"Incremental/BallsCount", EIncrementalType::BALLSCOUNT},
          std::pair{"Incremental/BallsSpeed", EIncrementalType::BALLSSPEED},
          std::pair{"Incremental/OfflineEarnings", EIncrementalType::OFFLINEEARNINGS}}) {
        engine::LogCapture log;
        auto config = IncrementalConfig::Load(resources, name);
        ASSERT_TRUE(config) << name;
        EXPECT_EQ(config->type, type) << name;
        // The streamed message is evaluated only on failure, so front() is not called on an empty
        // list.
        EXPECT_TRUE(log.entries().empty()) << name << ": " << log.entries().front().message;
        // The loader has to pick the class from the kind: the offline subclass for OFFLINEEARNINGS
        // and the plain config for the others.
        EXPECT_EQ(dynamic_cast<game::IncrementalOfflineEarningsConfig*>(config.get()) != nullptr,
                  type == EIncrementalType::OFFLINEEARNINGS);
    }
    auto json = engine::ParseJson(R"({"type": "LASERS", "maxLevel": 0, "rvStep": -2})", "bad");
    engine::LogCapture log;
    IncrementalConfig config;
    engine::JsonReader reader(*json, "bad");
    config.Read(reader);
    EXPECT_EQ(config.maxLevel, 1);
    EXPECT_EQ(config.rvStep, 0);
    // One line for each bad field: the unknown kind, the zero maxLevel and the negative rvStep.
    EXPECT_EQ(log.Count("bad"), 3);
}

TEST(IncrementalConfig, NumbersOutOfRangeAreClampedWithOneLineNamingTheField) {
    using Offline = game::IncrementalOfflineEarningsConfig;
    // The value is held as JSON text so that a row can carry 1e12 or a quoted "Infinity". The
    // reader is a plain function pointer, so each lambda must return double exactly; the 0.0 + in
    // front of a field sees to that.
    struct Case {
        const char* type;
        const char* field;
        const char* value;  // JSON text
        double expected;
        double (*read)(const IncrementalConfig&);
    };
    // Limits depend on the kind as well as the field: maxValue stops at 1000 for BALLSCOUNT but at
    // 10 for BALLSSPEED.
    const Case cases[] = {
        {"BALLSCOUNT", "maxLevel", "-5", 1,
         [](const IncrementalConfig& c) { return 0.0 + c.maxLevel; }},
        {"BALLSCOUNT", "maxLevel", "1e12", 100000,
         [](const IncrementalConfig& c) { return 0.0 + c.maxLevel; }},
        {"BALLSCOUNT", "maxValue", "2147483647", 1000,
         [](const IncrementalConfig& c) { return 0.0 + c.maxValue; }},
        {"BALLSCOUNT", "startValue", "-3", 0,
         [](const IncrementalConfig& c) { return 0.0 + c.startValue; }},
        {"BALLSSPEED", "maxValue", "\"Infinity\"", 10,
         [](const IncrementalConfig& c) { return 0.0 + c.maxValue; }},
        {"BALLSSPEED", "startValue", "0", 0.1,
         [](const IncrementalConfig& c) { return 0.0 + c.startValue; }},
        {"BALLSSPEED", "startPrice", "-20", 0,
         [](const IncrementalConfig& c) { return 0.0 + c.startPrice; }},
        {"BALLSSPEED", "incrementalPriceFactor", "1e30", 5,
         [](const IncrementalConfig& c) { return 0.0 + c.incrementalPriceFactor; }},
        {"BALLSSPEED", "rvStep", "-2", 0,
         [](const IncrementalConfig& c) { return 0.0 + c.rvStep; }},
        {"OFFLINEEARNINGS", "minOfflineEarningsSeconds", "-60", 0,
         [](const IncrementalConfig& c) {
             // A reference cast throws if the loader built the plain class, so a wrong type cannot
             // pass as a field value.
             return 0.0 + dynamic_cast<const Offline&>(c).minOfflineEarningsSeconds;
         }},
        {"OFFLINEEARNINGS", "rvFactor", "0", 1,
         [](const IncrementalConfig& c) { return 0.0 + dynamic_cast<const Offline&>(c).rvFactor; }},
        {"OFFLINEEARNINGS", "startCapValue", "-1", 0,
         [](const IncrementalConfig& c) {
             return 0.0 + dynamic_cast<const Offline&>(c).startCapValue;
         }},
        {"OFFLINEEARNINGS", "maxCapValue", "1e15", 1e9,
         [](const IncrementalConfig& c) {
             return 0.0 + dynamic_cast<const Offline&>(c).maxCapValue;
         }},
    };
    cctest::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.field + " " + c.value);
        // Writes one object such as {"type": "BALLSCOUNT", "maxLevel": -5}. The other fields are
        // left out, so the one expected warning belongs to the field under test.
        dir.Write("Bad.json", std::string(R"({"type": ")") + c.type + R"(", ")" + c.field +
                                  "\": " + c.value + "}");
        engine::Resources resources(dir.path());
        engine::LogCapture log;
        auto config = IncrementalConfig::Load(resources, "Bad");
        ASSERT_TRUE(config);
        // The tolerance is relative, so an expected 0 must match exactly, while 0.1 held as a
        // float, off by about 1.5e-9, passes within 1e-7.
        EXPECT_NEAR(c.read(*config), c.expected, 1e-6 * std::abs(c.expected));
        // An ASSERT, because the lines after it index the first entry.
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_EQ(log.entries()[0].level, engine::LogLevel::Warning);
        EXPECT_NE(log.entries()[0].message.find(std::string("\"") + c.field + "\""),
                  std::string::npos)
            << log.entries()[0].message;
    }
}

}  // namespace
