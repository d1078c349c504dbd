#pragma once
// The file work of a save: lists already encoded into bytes on the frame's thread are written
// to the data folder, each through "Temp/" into "Release/" exactly as a synchronous save does,
// and each folder touched is synced once at the end. Saves run one at a time, in order, either
// on the caller's thread (WriteNow) or on one background thread the writer owns (Post).
//
// A list whose bytes are those this writer last wrote to the same file, still in place as it
// left it, is not written again: that file is already durable.
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Tavory::Data {

// One file of a save.
struct PendingFile {
    std::string folder;    // the registry folder, relative to the data folder, '/'-terminated
    std::string fileName;  // with its extension
    std::vector<uint8_t> bytes;
    bool publish = true;  // moved on into Release/ (not kept as a Temp version)
};
using SavePlan = std::vector<PendingFile>;

class SaveWriter {
public:
    explicit SaveWriter(std::filesystem::path root);
    // Writes what is queued, then stops the thread.
    ~SaveWriter();
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    // Queues a save for the background thread (started at the first call). A save queued and
    // not started yet is replaced: every plan holds every list, so the newer one covers it.
    void Post(SavePlan plan);
    // Returns once no save is queued or being written.
    void Wait();
    // Writes on the caller's thread, after any queued save; on disk when it returns.
    void WriteNow(SavePlan plan);

    // Every file of the plan, unconditionally.
    static void WriteFiles(const std::filesystem::path& root, const SavePlan& plan);

    // What a file looked like right after this writer put it in place.
    struct Stamp {
        uint64_t device = 0, inode = 0, size = 0;
        int64_t modified = 0, changed = 0;  // nanoseconds
        bool operator==(const Stamp&) const = default;
    };
    struct Written {
        std::vector<uint8_t> bytes;
        Stamp stamp;
    };

private:
    void Run();
    // The plan, skipping files already on disk as it has them; by one thread at a time.
    void Write(SavePlan plan);

    // Shared with the thread, all under m_mutex.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<SavePlan> m_queued;
    bool m_writing = false;
    bool m_stopping = false;

    const std::filesystem::path m_root;  // read-only once built
    // By file path; only the thread writing a save touches it (m_writing and Wait order them).
    std::map<std::filesystem::path, Written> m_written;
    std::thread m_thread;  // touched by the owner's thread only
};

}  // namespace Tavory::Data
