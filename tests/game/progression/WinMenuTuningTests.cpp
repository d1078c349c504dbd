// The win menu's designer values: what the wheel cannot run with is reported and repaired.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/progression/WinMenuTuning.h"

namespace game {
namespace {

// Each row feeds the wheel parser one kind of fault and checks both results of the same call: the
// warning left in the captured log and the values that came back repaired. A row passes only if
// the fault is reported and the wheel stays usable.
TEST(WinMenuTuning, BadWheelValuesAreReportedAndRepaired) {
    struct Case {
        const char* json;
        const char* warning;
        std::vector<float> angles;  // after repair
    };
    // An empty or untouched list ends as the three default angles. A wrong order is sorted, and
    // 1.5 and -1 are clamped to 0.99 and 0 because 1 itself is outside the range.
    const Case cases[] = {
        {R"({"wheel": {"angleLimits": []}})", "the wheel has no sectors", {0.75f, 0.45f, 0.17f}},
        {R"({"wheel": {"angleLimits": [{"angle": 0.2, "gain": 4}, {"angle": 0.8, "gain": 2}]}})",
         "not listed from the widest down",
         {0.8f, 0.2f}},
        {R"({"wheel": {"angleLimits": [{"angle": 1.5, "gain": 2}, {"angle": -1, "gain": 3}]}})",
         "is outside [0, 1)",
         {0.99f, 0.0f}},
        {R"({"wheel": {"tweenTimeGame": 0}})",
         "tweenTimeGame must be above 0.05 s",
         {0.75f, 0.45f, 0.17f}},
        {R"({"wheel": {"maxAngle": 400}})", "maxAngle must be in (0, 90]", {0.75f, 0.45f, 0.17f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        engine::LogCapture log;
        const WinMenuTuning t = WinMenuTuning::FromJson(nlohmann::json::parse(c.json));
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, c.warning));
        ASSERT_EQ(t.angleLimits.size(), c.angles.size());
        for (size_t i = 0; i < c.angles.size(); ++i)
            EXPECT_FLOAT_EQ(t.angleLimits[i].angle, c.angles[i]);
        // Checked on every row, so a repair of one member cannot leave these two out of range.
        EXPECT_GT(t.tweenTimeGame, 0.05f);
        EXPECT_GT(t.maxAngle, 0);
        EXPECT_LE(t.maxAngle, 90);
    }
}

}  // namespace
}  // namespace game
