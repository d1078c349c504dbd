#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {

namespace {
struct LogState {
    std::mutex mutex;
    Log::Sink sink;
    LogLevel minimum = LogLevel::Info;
    LogCapture* capture = nullptr;
};

LogState& State() {
    static LogState state;
    return state;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}
}  // namespace

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, std::string_view message) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    LogEntry entry{level, std::string(message)};
    bool silenced = false;
    if (s.capture) {
        s.capture->m_entries.push_back(entry);
        silenced = s.capture->m_silence;
    }
    if (silenced) return;
    if (s.sink) {
        s.sink(entry);
    } else if (level >= s.minimum) {
        std::fprintf(stderr, "[%s] %s\n", LevelName(level), entry.message.c_str());
    }
}

void Log::SetMinimumLevel(LogLevel level) {
    std::lock_guard lock(State().mutex);
    State().minimum = level;
}

void Log::SetSink(Sink sink) {
    std::lock_guard lock(State().mutex);
    State().sink = std::move(sink);
}

LogCapture::LogCapture(bool silence) : m_silence(silence) {
    std::lock_guard lock(State().mutex);
    m_previous = State().capture;
    State().capture = this;
}

LogCapture::~LogCapture() {
    std::lock_guard lock(State().mutex);
    State().capture = m_previous;
}

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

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
