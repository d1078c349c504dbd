#include "engine/storage/PlayerPrefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <limits>
#include <optional>
#include <system_error>

#include <fmt/format.h>
#include <sqlite3.h>

#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// How a value is stored; the kind column keeps GetInt from reading a float key and so on.
enum Kind : int { kInt = 1, kFloat = 2, kString = 3 };

// One prepared statement, reset after every use so it never holds a read lock.
class Statement {
public:
    Statement() = default;
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    int Prepare(sqlite3* db, const char* sql) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &m_stmt, nullptr);
    }
    void Finalize() {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
    sqlite3_stmt* get() const { return m_stmt; }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

// Binds text by copy; an empty view may have no data pointer, which SQLite would bind as NULL.
void BindText(sqlite3_stmt* s, int index, std::string_view text) {
    sqlite3_bind_text64(s, index, text.data() ? text.data() : "", text.size(), SQLITE_TRANSIENT,
                        SQLITE_UTF8);
}

// Resets a statement when a use of it ends, whatever path the use takes.
class Use {
public:
    explicit Use(const Statement& s) : m_stmt(s.get()) {}
    ~Use() {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    sqlite3_stmt* get() const { return m_stmt; }

private:
    sqlite3_stmt* m_stmt;
};

// Why a database could not be used, and whether the file itself is at fault (and should be set
// aside) rather than the folder, the disk or another process holding a lock.
struct OpenFailure {
    std::string reason;
    bool fileAtFault = false;
};

bool FileAtFault(int rc) {
    switch (rc & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_ERROR:  // a prefs table of another shape
        case SQLITE_READONLY:
            return true;
        default:
            return false;
    }
}

// Frames in the log past which a flush moves it into the database file (then the log starts
// over), and past which a commit does, as SQLite's own default would.
constexpr int kFlushCheckpointFrames = 256;
constexpr int kCommitCheckpointFrames = 1000;

// `bytes` into `path` through a scratch file synced before it is renamed over it, so a crash
// or a power loss leaves the old file or the new one; never through a link.
bool ReplaceFile(const fs::path& path, const unsigned char* bytes, size_t size) {
    fs::path scratch = fs::path(path) += "-new";
    if (::unlink(scratch.c_str()) != 0 && errno != ENOENT) return false;
    int fd = ::open(scratch.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    for (size_t done = 0; ok && done < size;) {
        ssize_t n = ::write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
#if defined(__linux__)
    ok = ok && ::fdatasync(fd) == 0;
#else
    ok = ok && ::fsync(fd) == 0;
#endif
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(scratch.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(scratch.c_str());
    return ok;
}

}  // namespace

struct PlayerPrefs::Impl {
    fs::path file;
    sqlite3* db = nullptr;
    bool persistent = false;
    Statement get, set, erase, eraseAll;
    // Kept by the log hook: commits not yet synced to disk, commits since the last backup, and
    // the log's length in frames.
    bool logUnsynced = false;
    bool backupStale = true;
    int logFrames = 0;

    ~Impl() { Close(); }

    void Close() {
        get.Finalize();
        set.Finalize();
        erase.Finalize();
        eraseAll.Finalize();
        sqlite3_close_v2(db);
        db = nullptr;
    }

    void Open();
    std::optional<OpenFailure> TryOpen(const std::string& target);
    std::optional<OpenFailure> Inspect();
    bool RestoreFromBackup();
    void Backup();
    bool Checkpoint();
    void SyncLog();
    static int OnCommit(void* self, sqlite3* db, const char* name, int frames);
    std::optional<OpenFailure> Configure();
    std::string MoveAside();
    bool Run(const Statement& s, std::string_view what, std::string_view key);
};

std::optional<OpenFailure> PlayerPrefs::Impl::TryOpen(const std::string& target) {
    // Never through a link: a planted one would put the settings (and their writes) elsewhere.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW;
    int rc = sqlite3_open_v2(target.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        std::error_code ec;
        bool exists = fs::exists(target, ec);
        Close();
        // CANTOPEN on a path that exists: a folder or an unreadable file in the way.
        return OpenFailure{reason, exists && (rc & 0xff) == SQLITE_CANTOPEN};
    }
    sqlite3_extended_result_codes(db, 1);
    if (sqlite3_db_readonly(db, "main") == 1) {
        Close();
        return OpenFailure{"the file is read-only", true};
    }
    auto failure = Configure();
    if (failure) Close();
    return failure;
}

std::optional<OpenFailure> PlayerPrefs::Impl::Configure() {
    auto fail = [&](int rc) { return OpenFailure{sqlite3_errmsg(db), FileAtFault(rc)}; };
    sqlite3_busy_timeout(db, 1000);

    // Reading every page finds damage now rather than in the middle of a match.
    {
        Statement check;
        int rc = check.Prepare(db, "PRAGMA quick_check");
        if (rc != SQLITE_OK) return fail(rc);
        rc = sqlite3_step(check.get());
        if (rc != SQLITE_ROW) return fail(rc);
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
        std::string result = text ? text : "";
        if (result != "ok") return OpenFailure{"integrity check: " + result, true};
    }

    // The table comes first: a file of another shape is set aside as it was found.
    const char* schema =
        "CREATE TABLE IF NOT EXISTS prefs ("
        "  key TEXT PRIMARY KEY NOT NULL,"
        "  kind INTEGER NOT NULL,"
        "  value"  // no declared type: each value keeps its own storage class
        ")";
    int rc = sqlite3_exec(db, schema, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    if ((rc = get.Prepare(db, "SELECT kind, value FROM prefs WHERE key = ?1")) != SQLITE_OK ||
        (rc = set.Prepare(db,
                          "INSERT OR REPLACE INTO prefs (key, kind, value) "
                          "VALUES (?1, ?2, ?3)")) != SQLITE_OK ||
        (rc = erase.Prepare(db, "DELETE FROM prefs WHERE key = ?1")) != SQLITE_OK ||
        (rc = eraseAll.Prepare(db, "DELETE FROM prefs")) != SQLITE_OK)
        return fail(rc);

    // WAL: a commit is one append to the log; NORMAL: no fsync per commit (see the header).
    rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr,
                      nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_wal_hook(db, &Impl::OnCommit, this);
    return std::nullopt;
}

// Renames the file (and its log) to the first free prefs.db.corrupt-N, for inspection.
// Returns the new name, or empty when the file could not be moved.
std::string PlayerPrefs::Impl::MoveAside() {
    std::error_code ec;
    fs::path aside;
    for (int n = 1;; ++n) {
        aside = file;
        aside += fmt::format(".corrupt-{}", n);
        if (!fs::exists(aside, ec) && !fs::exists(fs::path(aside) += "-wal", ec)) break;
    }
    fs::rename(file, aside, ec);
    if (ec) return {};
    fs::path wal = fs::path(file) += "-wal";
    if (fs::exists(wal, ec)) fs::rename(wal, fs::path(aside) += "-wal", ec);
    fs::remove(fs::path(file) += "-shm", ec);
    return aside.string();
}

// What makes the file unusable before SQLite sees it: a link, or zero bytes (which SQLite
// would take for a new, empty store without a word).
std::optional<OpenFailure> PlayerPrefs::Impl::Inspect() {
    std::error_code ec;
    fs::file_status status = fs::symlink_status(file, ec);
    if (status.type() == fs::file_type::symlink) return OpenFailure{"it is a link", true};
    if (status.type() == fs::file_type::regular && fs::file_size(file, ec) == 0 && !ec)
        return OpenFailure{"the file is empty (0 bytes)", true};
    return std::nullopt;
}

void PlayerPrefs::Impl::Open() {
    auto failure = Inspect();
    if (!failure) failure = TryOpen(file.string());
    if (!failure) {
        persistent = true;
        return;
    }
    if (failure->fileAtFault) {
        std::string aside = MoveAside();
        if (aside.empty()) {
            Log::Error(fmt::format("PlayerPrefs: \"{}\" is unusable ({}) and cannot be moved aside",
                                   file.string(), failure->reason));
        } else {
            const bool restored = RestoreFromBackup();
            Log::Error(fmt::format(
                "PlayerPrefs: \"{}\" is unusable ({}); moved it to \"{}\" and {}", file.string(),
                failure->reason, aside,
                restored ? "restored the backup of the last clean save" : "started a fresh one"));
            failure = TryOpen(file.string());
            if (!failure) {
                persistent = true;
                return;
            }
        }
    }
    Log::Error(
        fmt::format("PlayerPrefs: cannot open \"{}\" ({}); settings will not be saved "
                    "this session",
                    file.string(), failure->reason));
    if (TryOpen(":memory:")) Log::Error("PlayerPrefs: no in-memory database either");
}

// Copies the backup into place when it is whole; false (the store starts fresh) otherwise.
bool PlayerPrefs::Impl::RestoreFromBackup() {
    fs::path backup = fs::path(file) += kBackupSuffix;
    std::error_code ec;
    if (fs::symlink_status(backup, ec).type() != fs::file_type::regular) return false;
    sqlite3* from = nullptr;
    sqlite3* to = nullptr;
    bool ok = sqlite3_open_v2(backup.c_str(), &from, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW,
                              nullptr) == SQLITE_OK;
    if (ok) {
        Statement check;
        ok = check.Prepare(from, "PRAGMA quick_check") == SQLITE_OK &&
             sqlite3_step(check.get()) == SQLITE_ROW;
        auto text =
            ok ? reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0)) : nullptr;
        ok = text != nullptr && std::string_view(text) == "ok";
    }
    ok = ok && sqlite3_open_v2(file.c_str(), &to,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW,
                               nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_backup* copy = sqlite3_backup_init(to, "main", from, "main");
        ok = copy != nullptr && sqlite3_backup_step(copy, -1) == SQLITE_DONE;
        if (copy) ok = sqlite3_backup_finish(copy) == SQLITE_OK && ok;
    }
    sqlite3_close_v2(to);
    sqlite3_close_v2(from);
    if (!ok) {
        Log::Error(fmt::format("PlayerPrefs: the backup \"{}\" is unusable too", backup.string()));
        fs::remove(file, ec);
    }
    return ok;
}

// The store as it is now into prefs.db.bak, through a scratch copy renamed over the old backup,
// so a kill or a power loss mid-way leaves the previous backup whole.
void PlayerPrefs::Impl::Backup() {
    fs::path backup = fs::path(file) += kBackupSuffix;
    sqlite3_int64 size = 0;
    unsigned char* image = sqlite3_serialize(db, "main", &size, 0);
    const bool ok =
        image != nullptr && size > 0 && ReplaceFile(backup, image, static_cast<size_t>(size));
    sqlite3_free(image);
    if (ok) {
        backupStale = false;
    } else {
        Log::Warning(fmt::format("PlayerPrefs: could not back up \"{}\"", file.string()));
    }
}

int PlayerPrefs::Impl::OnCommit(void* self, sqlite3* db, const char* name, int frames) {
    auto& impl = *static_cast<Impl*>(self);
    impl.logUnsynced = true;
    impl.backupStale = true;
    impl.logFrames = frames;
    if (frames >= kCommitCheckpointFrames) sqlite3_wal_checkpoint(db, name);
    return SQLITE_OK;
}

// The log into the database file; SQLite syncs the log first, then the file.
bool PlayerPrefs::Impl::Checkpoint() {
    int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        Log::Warning(fmt::format("PlayerPrefs: could not flush \"{}\": {}", file.string(),
                                 sqlite3_errmsg(db)));
        return false;
    }
    logUnsynced = false;
    return true;
}

// What a commit with synchronous=FULL would have done: the log synced (the first time also its
// folder, by SQLite), so every commit in it survives a power loss.
void PlayerPrefs::Impl::SyncLog() {
    sqlite3_file* log = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) != SQLITE_OK ||
        log == nullptr || log->pMethods == nullptr) {
        Checkpoint();
        return;
    }
    if (log->pMethods->xSync(log, SQLITE_SYNC_NORMAL) != SQLITE_OK) {
        Log::Warning(fmt::format("PlayerPrefs: could not sync the log of \"{}\"", file.string()));
        return;
    }
    logUnsynced = false;
}

bool PlayerPrefs::Impl::Run(const Statement& s, std::string_view what, std::string_view key) {
    int rc = sqlite3_step(s.get());
    if (rc == SQLITE_DONE) return true;
    Log::Error(fmt::format("PlayerPrefs: could not {} \"{}\": {}", what, key, sqlite3_errmsg(db)));
    return false;
}

PlayerPrefs::PlayerPrefs(const fs::path& folder) : m_impl(std::make_unique<Impl>()) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    m_impl->file = folder / kFileName;
    m_impl->Open();
}

PlayerPrefs::PlayerPrefs() : m_impl(std::make_unique<Impl>()) {
    if (m_impl->TryOpen(":memory:")) Log::Error("PlayerPrefs: no in-memory database");
}

std::unique_ptr<PlayerPrefs> PlayerPrefs::CreateInMemory() {
    return std::unique_ptr<PlayerPrefs>(new PlayerPrefs());
}

PlayerPrefs::~PlayerPrefs() = default;

bool PlayerPrefs::persistent() const {
    return m_impl->persistent;
}
const fs::path& PlayerPrefs::filePath() const {
    return m_impl->file;
}

bool PlayerPrefs::HasKey(std::string_view key) const {
    if (!m_impl->db) return false;
    Use s(m_impl->get);
    BindText(s.get(), 1, key);
    return sqlite3_step(s.get()) == SQLITE_ROW;
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    if (!m_impl->db) return;
    Use s(m_impl->erase);
    BindText(s.get(), 1, key);
    m_impl->Run(m_impl->erase, "delete", key);
}

void PlayerPrefs::DeleteAll() {
    if (!m_impl->db) return;
    Use s(m_impl->eraseAll);
    m_impl->Run(m_impl->eraseAll, "delete", "all keys");
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) const {
    if (!m_impl->db) return defaultValue;
    Use s(m_impl->get);
    BindText(s.get(), 1, key);
    if (sqlite3_step(s.get()) != SQLITE_ROW || sqlite3_column_int(s.get(), 0) != kInt ||
        sqlite3_column_type(s.get(), 1) != SQLITE_INTEGER)
        return defaultValue;
    sqlite3_int64 v = sqlite3_column_int64(s.get(), 1);
    return v < INT_MIN || v > INT_MAX ? defaultValue : static_cast<int>(v);
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) const {
    if (!m_impl->db) return defaultValue;
    Use s(m_impl->get);
    BindText(s.get(), 1, key);
    if (sqlite3_step(s.get()) != SQLITE_ROW || sqlite3_column_int(s.get(), 0) != kFloat)
        return defaultValue;
    // SQLite stores NaN as NULL.
    if (sqlite3_column_type(s.get(), 1) == SQLITE_NULL)
        return std::numeric_limits<float>::quiet_NaN();
    return static_cast<float>(sqlite3_column_double(s.get(), 1));
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) const {
    if (!m_impl->db) return std::string(defaultValue);
    Use s(m_impl->get);
    BindText(s.get(), 1, key);
    if (sqlite3_step(s.get()) != SQLITE_ROW || sqlite3_column_int(s.get(), 0) != kString ||
        sqlite3_column_type(s.get(), 1) != SQLITE_TEXT)
        return std::string(defaultValue);
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 1));
    int bytes = sqlite3_column_bytes(s.get(), 1);
    return text ? std::string(text, static_cast<size_t>(bytes)) : std::string();
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    if (!m_impl->db) return;
    Use s(m_impl->set);
    BindText(s.get(), 1, key);
    sqlite3_bind_int(s.get(), 2, kInt);
    sqlite3_bind_int64(s.get(), 3, value);
    m_impl->Run(m_impl->set, "save", key);
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
    if (!m_impl->db) return;
    Use s(m_impl->set);
    BindText(s.get(), 1, key);
    sqlite3_bind_int(s.get(), 2, kFloat);
    sqlite3_bind_double(s.get(), 3, value);
    m_impl->Run(m_impl->set, "save", key);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    if (!m_impl->db) return;
    Use s(m_impl->set);
    BindText(s.get(), 1, key);
    sqlite3_bind_int(s.get(), 2, kString);
    BindText(s.get(), 3, value);
    m_impl->Run(m_impl->set, "save", key);
}

void PlayerPrefs::Save() {
    if (!m_impl->db || !m_impl->persistent) return;
    if (m_impl->Checkpoint()) m_impl->Backup();
}

void PlayerPrefs::Flush() {
    if (!m_impl->db || !m_impl->persistent) return;
    if (m_impl->logUnsynced) {
        if (m_impl->logFrames > kFlushCheckpointFrames) {
            if (!m_impl->Checkpoint()) return;
        } else {
            m_impl->SyncLog();
            if (m_impl->logUnsynced) return;
        }
    }
    if (m_impl->backupStale) m_impl->Backup();
}

}  // namespace engine
