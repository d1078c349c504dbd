/*
 * Makes local date-times from numbers, from ISO text and from the system's clock, and provides a
 * settable clock. Both makers check the calendar date and the time of day before adding them up;
 * one logs bad input, the other returns nullopt quietly. The settable clock stores a base and,
 * when following the engine's time, adds the whole seconds elapsed.
 */
#include "engine/platform/SystemClock.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

using namespace std::chrono;

LocalDateTime MakeLocalDateTime(int year, int month, int day, int hour, int minute, int second) {
    year_month_day ymd{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                       std::chrono::day(static_cast<unsigned>(day))};
    bool timeOk =
        hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
    if (!ymd.ok() || !timeOk || month < 1 || day < 1) {
        Log::Warning(fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02} is not a valid date and time",
                                 year, month, day, hour, minute, second));
        return LocalDateTime{};
    }
    return local_days(ymd) + hours(hour) + minutes(minute) + seconds(second);
}

std::optional<LocalDateTime> ParseIsoLocalDateTime(std::string_view text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char t = 0, extra = 0;
    const std::string copy(text);
    if (copy.size() != 19 ||
        std::sscanf(copy.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d%c", &y, &mo, &d, &t, &h, &mi, &s,
                    &extra) != 7 ||
        (t != 'T' && t != ' '))
        return std::nullopt;
    // sscanf's %d accepts signs and spaces, so "2026-+1-05T10:00:00" gets through it; the '+' at
    // index 5 is refused here. With digits alone no field can be negative, so the time needs upper
    // limits only.
    for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u, 11u, 12u, 14u, 15u, 17u, 18u})
        if (copy[i] < '0' || copy[i] > '9') return std::nullopt;
    const year_month_day ymd{std::chrono::year(y), std::chrono::month(static_cast<unsigned>(mo)),
                             std::chrono::day(static_cast<unsigned>(d))};
    if (!ymd.ok() || h > 23 || mi > 59 || s > 59) return std::nullopt;
    return local_days(ymd) + hours(h) + minutes(mi) + seconds(s);
}

LocalDateTime DeviceSystemClock::Now() const {
    auto now = floor<seconds>(system_clock::now());
    std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // tm_gmtoff is the offset east of UTC in seconds, daylight saving included: 23:30 UTC with
    // 3600 reads 00:30 the next day.
    return LocalDateTime{now.time_since_epoch() + seconds(local.tm_gmtoff)};
}

LocalDateTime FakeSystemClock::Now() const {
    if (!m_follow) return m_base;
    return m_base + seconds(static_cast<int64_t>(std::floor(m_follow->realtimeAsDouble())));
}

void FakeSystemClock::Set(LocalDateTime now) {
    // Keep Now() == now even while following the engine clock.
    m_base = now;
    // This takes off the same floored seconds that Now() adds. Set to 12:00:00 at 90.7 s, the base
    // is 11:58:30, and adding 90 gives 12:00:00 again.
    if (m_follow) m_base -= seconds(static_cast<int64_t>(std::floor(m_follow->realtimeAsDouble())));
}

}  // namespace engine
