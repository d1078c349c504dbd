#pragma once
// Where frame durations come from. The window runner reads the real clock; tests and the
// simulator drive the scene with virtual durations and never touch one.
#include <chrono>

namespace engine {

class RealClock {
public:
    RealClock() : m_start(std::chrono::steady_clock::now()), m_last(m_start) {}

    // Seconds since the previous call (or since construction).
    double Lap() {
        auto now = std::chrono::steady_clock::now();
        double d = std::chrono::duration<double>(now - m_last).count();
        m_last = now;
        return d;
    }
    // Seconds from start to the previous Lap.
    double LastLapAt() const { return std::chrono::duration<double>(m_last - m_start).count(); }
    double Elapsed() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    }

private:
    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_last;
};

}  // namespace engine
