/*
 * Checks the fake and device clocks, and the clock and language held by Platform. FakeSystemClock
 * adds the time its engine clock has run to a start time, so a test moves it by stepping a Scene.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"

namespace {

using engine::FakeSystemClock;
using engine::MakeLocalDateTime;
using namespace std::chrono_literals;

TEST(SystemClock, FakeClockFollowsTheEngineClock) {
    engine::Scene scene;
    auto start = MakeLocalDateTime(2026, 3, 1, 8, 0, 0);
    FakeSystemClock clock(start, &scene.time());
    EXPECT_EQ(clock.Now(), start);
    scene.StepSeconds(90.0f, 0.5f);
    EXPECT_EQ(clock.Now(), start + 90s);
    clock.Advance(8h);
    EXPECT_EQ(clock.Now(), start + 8h + 90s);
    auto later = MakeLocalDateTime(2026, 3, 2, 0, 0, 0);
    // Set starts counting afresh: the 90 s already run and the 8 h advance no longer count, so 2 s
    // more give later + 2s.
    clock.Set(later);
    EXPECT_EQ(clock.Now(), later);
    scene.StepSeconds(2.0f, 0.5f);
    EXPECT_EQ(clock.Now(), later + 2s);
}

TEST(SystemClock, DeviceClockIsNearTheSystemTime) {
    // One count is in local time and the other in UTC, so their difference is the zone offset.
    auto local = engine::DeviceSystemClock().Now().time_since_epoch();
    auto utc = std::chrono::system_clock::now().time_since_epoch();
    // Any real time zone is within 14 hours of UTC.
    EXPECT_LT(std::chrono::abs(std::chrono::duration_cast<std::chrono::seconds>(local - utc)), 15h);
}

TEST(SystemClock, InvalidDateIsLogged) {
    engine::LogCapture log;
    EXPECT_EQ(MakeLocalDateTime(2026, 2, 31, 10, 0, 0), engine::LocalDateTime{});
    EXPECT_EQ(MakeLocalDateTime(2026, 1, 1, 24, 0, 0), engine::LocalDateTime{});
    EXPECT_EQ(log.Count("is not a valid date and time"), 2);
}

TEST(Platform, ClockCanBeReplacedButNotRemoved) {
    engine::LogCapture log;
    engine::Scene scene;
    auto& platform = scene.GetSystem<engine::Platform>();
    auto day = MakeLocalDateTime(2030, 6, 1, 12, 0, 0);
    // Without an engine clock the fake stands still, so the comparison with day can be exact.
    platform.SetClock(std::make_unique<FakeSystemClock>(day));
    platform.SetClock(nullptr);
    EXPECT_EQ(platform.clock().Now(), day);
    EXPECT_TRUE(log.Contains("Platform::SetClock needs a clock"));
}

TEST(Platform, LanguageOverrideIsAppliedOnNextRead) {
    engine::Scene scene;
    auto& platform = scene.GetSystem<engine::Platform>();
    platform.SetLanguageOverride("ko_KR");
    EXPECT_EQ(platform.language().language, engine::Language::Korean);
    EXPECT_EQ(platform.cultureName(), "ko-KR");
    // This comes after a read, so a language kept from the first read would show up here.
    platform.SetLanguageOverride("fr");
    EXPECT_EQ(platform.language().language, engine::Language::French);
}

}  // namespace
