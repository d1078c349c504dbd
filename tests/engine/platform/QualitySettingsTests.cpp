/*
 * Checks the quality presets from four sides: the built-in table, level changes with their
 * clamping and events, a replacement table read from JSON, and input that must leave the table
 * alone. Every test builds its own settings object, so each starts from the built-in six presets
 * at High. Log wording is part of what is checked, so a capture is in place before the calls whose
 * messages are looked up.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/QualitySettings.h"

namespace {

using engine::LogCapture;
using engine::QualitySettings;

TEST(QualitySettings, DefaultPresetsRiseInCost) {
    QualitySettings q;
    EXPECT_EQ(q.names(), (std::vector<std::string>{"Very Low", "Low", "Medium", "High", "Very High",
                                                   "Ultra"}));
    EXPECT_EQ(q.GetQualityLevel(), QualitySettings::DefaultLevel());
    EXPECT_EQ(q.current().name, "High");
    const auto& p = q.presets();
    // Starts at 1 because each preset is compared with the one before it. Ties pass, so a table of
    // equal presets would get through the loop; the checks on both ends below demand a real
    // difference in render scale and trails.
    for (size_t i = 1; i < p.size(); ++i) {
        EXPECT_GE(p[i].particleBudget, p[i - 1].particleBudget) << p[i].name;
        EXPECT_GE(p[i].antiAliasing, p[i - 1].antiAliasing) << p[i].name;
        EXPECT_GE(p[i].renderScale, p[i - 1].renderScale) << p[i].name;
        EXPECT_GE(p[i].trailLength, p[i - 1].trailLength) << p[i].name;
        EXPECT_GE(p[i].outlineDetail, p[i - 1].outlineDetail) << p[i].name;
        EXPECT_GE(p[i].shadowDetail, p[i - 1].shadowDetail) << p[i].name;
    }
    EXPECT_LT(p.front().renderScale, 1.0f);
    EXPECT_FLOAT_EQ(p.back().renderScale, 1.0f);
    EXPECT_FALSE(p.front().trails);
    EXPECT_TRUE(p.back().trails);
}

TEST(QualitySettings, LevelIsClampedAndChangesAreAnnounced) {
    LogCapture log;
    QualitySettings q;
    std::vector<int> seen;
    q.levelChanged.Add([&](int level) { seen.push_back(level); });

    q.SetQualityLevel(1);
    q.SetQualityLevel(1);  // no change, no event
    q.SetQualityLevel(99);
    q.SetQualityLevel(-4);
    q.SetQualityLevel(-1);  // clamps to where it already is
    // From the default level 3, the requests 1, 1, 99, -4, -1 give three events. The listener
    // receives the clamped level, so 99 arrives as 5 and -4 as 0.
    EXPECT_EQ(seen, (std::vector<int>{1, 5, 0}));
    EXPECT_EQ(q.GetQualityLevel(), 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "Quality level 99 is out of range 0..5; using 5 (Ultra)"));
    EXPECT_TRUE(log.Contains("Quality level -4 is out of range 0..5; using 0 (Very Low)"));
    // Three, though only two of those calls changed the level: -1 raises no event but still warns.
    EXPECT_EQ(log.Count("out of range"), 3);
}

TEST(QualitySettings, LoadsPresetsFromJson) {
    LogCapture log;
    QualitySettings q;
    int events = 0;
    q.levelChanged.Add([&](int) { ++events; });
    // The load succeeds although one value has the wrong type and the third entry has no name;
    // faults are dropped one by one, not with the whole table.
    ASSERT_TRUE(q.LoadFromJson(R"({"default": 1, "presets": [
        {"name": "Low", "trails": false, "particleBudget": 50, "antiAliasing": 0,
         "renderScale": 0.1, "trailLength": 0.5},
        {"name": "High", "trails": "yes", "particleBudget": 500, "antiAliasing": 4,
         "shadowDetail": 2, "renderScale": 1, "trailLength": 3},
        {"trails": true}
    ]})",
                               "quality.json"));
    EXPECT_EQ(q.names(), (std::vector<std::string>{"Low", "High"}));
    EXPECT_EQ(q.GetQualityLevel(), 1);
    // The level moves from 3 in the built-in table to 1 in the loaded one, and the whole load
    // raises a single event.
    EXPECT_EQ(events, 1);
    EXPECT_TRUE(q.current().trails) << "a wrong type keeps the default";
    EXPECT_EQ(q.current().particleBudget, 500);
    EXPECT_EQ(q.current().shadowDetail, 2);
    EXPECT_EQ(q.current().outlineDetail, 1) << "missing members keep the default";
    EXPECT_FLOAT_EQ(q.current().trailLength, 1.0f) << "clamped to the whole trail";
    EXPECT_FLOAT_EQ(q.presets()[0].renderScale, 0.25f) << "clamped to a usable scale";
    EXPECT_FLOAT_EQ(q.presets()[0].trailLength, 0.5f);
    EXPECT_TRUE(
        log.Contains("Quality presets (quality.json presets[1].trails): expected true "
                     "or false, got string; skipped"));
    EXPECT_TRUE(log.Contains("Quality presets (quality.json presets[2]): a preset needs a name"));
}

TEST(QualitySettings, UnusableDataKeepsThePresets) {
    LogCapture log;
    QualitySettings q;
    // In turn: broken syntax, a root that is not an object, presets that is not an array, and an
    // array whose single entry has no name and so leaves no preset.
    for (const char* text : {"{", "[]", R"({"presets": 3})", R"({"presets": [{"trails": 1}]})"})
        EXPECT_FALSE(q.LoadFromJson(text, "bad")) << text;
    EXPECT_FALSE(q.LoadFromFile("/nonexistent/quality.json"));
    EXPECT_TRUE(log.Contains("Quality presets: cannot read '/nonexistent/quality.json'"));
    EXPECT_EQ(q.count(), 6);
    EXPECT_EQ(q.current().name, "High");
}

}  // namespace
