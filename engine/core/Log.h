#pragma once
// The engine log: one levelled stream with a replaceable sink. Tests read it back through
// LogCapture to check the exact texts the game must log.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

struct LogEntry {
    LogLevel level;
    std::string message;
};

class Log {
public:
    using Sink = std::function<void(const LogEntry&)>;

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // Messages below this level are dropped by the default sink (stderr); captures see all.
    static void SetMinimumLevel(LogLevel level);
    // Replaces the default stderr sink; an empty function restores it.
    static void SetSink(Sink sink);
};

// While alive, records every log entry. With `silence`, entries do not reach the sink, so tests
// that provoke expected errors keep their output clean.
class LogCapture {
public:
    explicit LogCapture(bool silence = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& entries() const { return m_entries; }
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    int Count(std::string_view text) const;
    void Clear() { m_entries.clear(); }

private:
    friend class Log;
    std::vector<LogEntry> m_entries;
    bool m_silence;
    LogCapture* m_previous;
};

}  // namespace engine
