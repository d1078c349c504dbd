#include "engine/platform/SystemClock.h"

#include <cmath>
#include <ctime>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

using namespace std::chrono;

LocalDateTime MakeLocalDateTime(int year, int month, int day, int hour, int minute, int second) {
    year_month_day ymd{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                       std::chrono::day(static_cast<unsigned>(day))};
    bool timeOk = hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 &&
                  second < 60;
    if (!ymd.ok() || !timeOk || month < 1 || day < 1) {
        Log::Warning(fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02} is not a valid date and time",
                                 year, month, day, hour, minute, second));
        return LocalDateTime{};
    }
    return local_days(ymd) + hours(hour) + minutes(minute) + seconds(second);
}

LocalDateTime DeviceSystemClock::Now() const {
    auto now = floor<seconds>(system_clock::now());
    std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    return LocalDateTime{now.time_since_epoch() + seconds(local.tm_gmtoff)};
}

LocalDateTime FakeSystemClock::Now() const {
    if (!m_follow) return m_base;
    return m_base + seconds(static_cast<int64_t>(std::floor(m_follow->realtimeAsDouble())));
}

void FakeSystemClock::Set(LocalDateTime now) {
    // Keep Now() == now even while following the engine clock.
    m_base = now;
    if (m_follow)
        m_base -= seconds(static_cast<int64_t>(std::floor(m_follow->realtimeAsDouble())));
}

}  // namespace engine
