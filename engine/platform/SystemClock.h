#pragma once
// The device's wall clock, for features that care about the date (offline earnings, daily
// gifts). Engine logic never reads it: time inside a match comes from engine::Time. Tests and
// the simulator hand the game a FakeSystemClock instead.
#include <chrono>
#include <optional>
#include <string_view>

namespace engine {

class Time;

// A local date and time (what the device's clock face shows), to whole seconds.
using LocalDateTime = std::chrono::local_seconds;

// An invalid date (month 13, 31 February) is logged and gives 1970-01-01 00:00:00.
LocalDateTime MakeLocalDateTime(int year, int month, int day, int hour = 0, int minute = 0,
                                int second = 0);

// "2026-12-25T10:00:00" (a space may stand for the T); nullopt for anything else or an invalid
// date.
std::optional<LocalDateTime> ParseIsoLocalDateTime(std::string_view text);

class SystemClock {
public:
    virtual ~SystemClock() = default;
    virtual LocalDateTime Now() const = 0;
};

// The real device clock in the device's time zone.
class DeviceSystemClock final : public SystemClock {
public:
    LocalDateTime Now() const override;
};

// A clock that shows what it is told. With `follow`, it also moves on with the engine's real
// time (Time::realtimeSinceStartup), so a simulated session ages like a real one.
class FakeSystemClock final : public SystemClock {
public:
    explicit FakeSystemClock(LocalDateTime start, const Time* follow = nullptr)
        : m_base(start), m_follow(follow) {}

    LocalDateTime Now() const override;
    void Set(LocalDateTime now);
    void Advance(std::chrono::seconds by) { m_base += by; }

private:
    LocalDateTime m_base;
    const Time* m_follow;
};

}  // namespace engine
