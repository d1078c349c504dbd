/*
 * Routes log lines to a capture, a custom sink or stderr. Every level goes through Write, which
 * first drops unwanted lines without locking, then takes the mutex, records into the current
 * capture and, unless that capture silences it, passes the entry on. The setters and LogCapture
 * change the shared state under the same mutex and refresh the atomic copies that the early test
 * reads.
 */
#include "engine/core/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace engine {

namespace {
struct LogState {
    std::mutex mutex;
    Log::Sink sink;
    LogLevel minimum = LogLevel::Info;
    LogCapture* capture = nullptr;
    // Lock-free copies for the common case of a line nobody will see (the simulator's threads
    // drop their info lines without queueing on the lock).
    std::atomic<int> minimumLevel{static_cast<int>(LogLevel::Info)};
    std::atomic<bool> listened{false};  // a sink or a capture takes every line
};

// A function-local static is built on first use, and thread-safely, so logging works even from
// static initialisers in other files.
LogState& State() {
    static LogState state;
    return state;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}
}  // namespace

void Log::Info(std::string_view message) {
    Write(LogLevel::Info, message);
}
void Log::Warning(std::string_view message) {
    Write(LogLevel::Warning, message);
}
void Log::Error(std::string_view message) {
    Write(LogLevel::Error, message);
}

void Log::Write(LogLevel level, std::string_view message) {
    LogState& s = State();
    // With the minimum at Warning and no listener, Info (0 < 1) returns here before the message is
    // copied.
    if (static_cast<int>(level) < s.minimumLevel.load(std::memory_order_relaxed) &&
        !s.listened.load(std::memory_order_acquire))
        return;
    std::lock_guard lock(s.mutex);
    LogEntry entry{level, std::string(message)};
    bool silenced = false;
    if (s.capture) {
        s.capture->m_entries.push_back(entry);
        silenced = s.capture->m_silence;
    }
    if (silenced) return;
    if (s.sink) {
        // The sink runs with the mutex held, so it must not log or call SetSink itself. It gets
        // every level; the minimum applies only to stderr.
        s.sink(entry);
    } else if (level >= s.minimum) {
        std::fprintf(stderr, "[%s] %s\n", LevelName(level), entry.message.c_str());
    }
}

void Log::SetMinimumLevel(LogLevel level) {
    std::lock_guard lock(State().mutex);
    State().minimum = level;
    State().minimumLevel.store(static_cast<int>(level), std::memory_order_relaxed);
}

void Log::SetSink(Sink sink) {
    std::lock_guard lock(State().mutex);
    State().sink = std::move(sink);
    // Recomputed from both sources, because removing the sink must not stop a live capture from
    // receiving low-level lines.
    State().listened.store(State().sink || State().capture, std::memory_order_release);
}

// Captures nest as a stack: the newest one records, and the one before it resumes when the newest
// is destroyed. They must therefore be destroyed in reverse order of creation.
LogCapture::LogCapture(bool silence) : m_silence(silence) {
    std::lock_guard lock(State().mutex);
    m_previous = State().capture;
    State().capture = this;
    State().listened.store(true, std::memory_order_release);
}

LogCapture::~LogCapture() {
    std::lock_guard lock(State().mutex);
    State().capture = m_previous;
    State().listened.store(State().sink || State().capture, std::memory_order_release);
}

bool LogCapture::Contains(std::string_view text) const {
    return Count(text) > 0;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    for (const auto& e : m_entries)
        if (e.level == level && e.message.find(text) != std::string::npos) return true;
    return false;
}

int LogCapture::Count(std::string_view text) const {
    int n = 0;
    for (const auto& e : m_entries)
        if (e.message.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace engine
