#pragma once
// The game's saved settings: int, float and string values by key, kept in an SQLite file
// (prefs.db) in the persistent data folder.
//
// Every Set/Delete is its own committed transaction before it returns, so a process that is
// killed right after keeps the value. The database runs in WAL mode with synchronous=NORMAL:
// a commit is a write to the log without an fsync, which survives any crash or kill of the
// process; after a power loss the last commits may be missing (never a damaged file).
// Save() makes everything so far durable against power loss too.
//
// Not thread-safe: use one store from one thread (the frame loop). The app creates one store per
// data folder and owns it; two stores on the same folder work but see each other's writes only
// through the file.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class PlayerPrefs {
public:
    static constexpr const char* kFileName = "prefs.db";
    // The copy of the store made at each Save(), beside it.
    static constexpr const char* kBackupSuffix = ".bak";

    // Opens or creates `<folder>/prefs.db`. A damaged, empty or unreadable file, or a link, is
    // logged and renamed to prefs.db.corrupt-N, and the backup of the last Save() takes its
    // place (a fresh store when there is no usable backup); if no file can be used at all, the
    // store keeps values in memory for this session and logs an error.
    explicit PlayerPrefs(const std::filesystem::path& folder);
    ~PlayerPrefs();
    // A store that keeps values for this process only (tests, a run without a data folder).
    static std::unique_ptr<PlayerPrefs> CreateInMemory();
    PlayerPrefs(const PlayerPrefs&) = delete;
    PlayerPrefs& operator=(const PlayerPrefs&) = delete;

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // A key stored with another type reads as `defaultValue`.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    // Replaces any value of the key, whatever its type.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    // Writes are already committed; this also checkpoints the log into the database file with
    // an fsync, so what is set survives a power loss, and then copies the store to its backup
    // (prefs.db.bak). Call at moments that matter (purchase, pause); it costs disk syncs.
    void Save();
    // The same promise for less: the log is synced where it is rather than moved into the
    // database file (unless it has grown long), and the backup is rewritten only when a value
    // changed since the last one. Nothing to do when nothing was set since the last flush.
    void Flush();

    // False when the store fell back to memory because no file could be used.
    bool persistent() const;
    // The database file, even when the store fell back to memory.
    const std::filesystem::path& filePath() const;

private:
    PlayerPrefs();
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
