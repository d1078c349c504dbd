#include "game/framework/SaveWriter.h"

#include <sys/stat.h>

#include <algorithm>
#include <exception>
#include <system_error>

#include "engine/core/Log.h"
#include "game/framework/AtomicFile.h"
#include "game/framework/DatabaseParser.h"

namespace Tavory::Data {

namespace {

namespace fs = std::filesystem;
using WrittenFiles = std::map<fs::path, SaveWriter::Written>;

void Note(std::vector<fs::path>& folders, const fs::path& folder) {
    if (std::find(folders.begin(), folders.end(), folder) == folders.end())
        folders.push_back(folder);
}

std::optional<SaveWriter::Stamp> StampOf(const fs::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
#if defined(__APPLE__)
    const timespec& modified = info.st_mtimespec;
    const timespec& changed = info.st_ctimespec;
#else
    const timespec& modified = info.st_mtim;
    const timespec& changed = info.st_ctim;
#endif
    auto ns = [](const timespec& t) { return int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; };
    return SaveWriter::Stamp{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino),
                             static_cast<uint64_t>(info.st_size), ns(modified), ns(changed)};
}

// Creates what is missing of `folder`; the parent of each folder made joins `unsynced`, so a
// new folder's entry lasts as long as the files put in it.
void MakeFolders(const fs::path& folder, std::vector<fs::path>& unsynced) {
    std::error_code ec;
    std::vector<fs::path> missing;
    for (fs::path at = folder;
         !at.empty() && fs::symlink_status(at, ec).type() == fs::file_type::not_found;
         at = at.parent_path())
        missing.push_back(at);
    if (missing.empty()) return;
    fs::create_directories(folder, ec);
    for (const fs::path& made : missing) Note(unsynced, made.parent_path());
}

enum class Outcome { Failed, Skipped, Written };

fs::path FolderOf(const fs::path& root, const PendingFile& file, const char* which) {
    return (root / (file.folder + which)).parent_path();  // without the trailing '/'
}

// Where the file lands: Release/, or Temp/ for a file kept as the temp version.
fs::path TargetOf(const fs::path& root, const PendingFile& file) {
    return FolderOf(root, file, file.publish ? DatabaseParser::kRelease : DatabaseParser::kTemp) /
           file.fileName;
}

// One list, unless `last` says its file already holds these bytes. The folders whose entries
// it changed join `unsynced`.
Outcome WriteFile(const fs::path& root, const PendingFile& file, const SaveWriter::Written* last,
                  std::vector<fs::path>& unsynced) {
    const std::string& fileName = file.fileName;
    const fs::path tempFolder = FolderOf(root, file, DatabaseParser::kTemp);
    const fs::path releaseFolder = FolderOf(root, file, DatabaseParser::kRelease);
    const fs::path target = TargetOf(root, file);
    for (const char* folder : {DatabaseParser::kTemp, DatabaseParser::kRelease}) {
        if (auto link = AtomicFile::FindLink(root, fs::path(file.folder + folder) / fileName)) {
            engine::Log::Error("Database: refused to write " + fileName + ": " + link->string() +
                               " is a link");
            return Outcome::Failed;
        }
    }
    MakeFolders(tempFolder, unsynced);
    if (file.publish) MakeFolders(releaseFolder, unsynced);
    std::error_code ec;
    // A Temp copy, newer than the Release file and read before it, must keep standing until the
    // new content is whole: then the list goes through it (written, then moved). Otherwise the
    // scratch file in Temp/ is moved straight over the Release file: one write, one move.
    const bool tempCopy =
        fs::symlink_status(tempFolder / fileName, ec).type() != fs::file_type::not_found;
    if (last != nullptr && !(file.publish && tempCopy) && last->bytes == file.bytes &&
        StampOf(target) == last->stamp)
        return Outcome::Skipped;
    std::string error;
    if (file.publish && !tempCopy) {
        if (!AtomicFile::WriteThrough(tempFolder, target, file.bytes, error)) {
            engine::Log::Error("Database: could not write " + fileName + ": " + error);
            return Outcome::Failed;
        }
        // Only the scratch name changed in Temp/: whether it outlives a power loss does not
        // matter (scratch names are never read, and the next write removes a leftover).
        Note(unsynced, releaseFolder);
        return Outcome::Written;
    }
    if (!AtomicFile::Write(tempFolder / fileName, file.bytes, error, false)) {
        engine::Log::Error("Database: could not write " + fileName + ": " + error);
        return Outcome::Failed;
    }
    Note(unsynced, tempFolder);
    if (file.publish) {
        // The rename replaces the Release file in one step: until it happens, the complete
        // new content in Temp/ is what the next start reads.
        fs::rename(tempFolder / fileName, target, ec);
        if (ec) {
            engine::Log::Error("Database: could not publish " + fileName + ": " + ec.message());
            return Outcome::Failed;
        }
        Note(unsynced, releaseFolder);
    }
    return Outcome::Written;
}

// Writes the plan's files (those `last` does not vouch for) and syncs each folder touched once,
// after all its files are in place; per file, where it landed and how. `synced` is false when
// a folder could not be synced.
std::vector<std::pair<fs::path, Outcome>> WritePlan(const fs::path& root, const SavePlan& plan,
                                                    const WrittenFiles* last, bool& synced) {
    std::vector<fs::path> unsynced;
    std::vector<std::pair<fs::path, Outcome>> landed;
    for (const PendingFile& file : plan) {
        fs::path target = TargetOf(root, file);
        const SaveWriter::Written* before = nullptr;
        if (last != nullptr) {
            auto known = last->find(target);
            // Known only while this plan has not written to that file yet.
            const bool again = std::any_of(landed.begin(), landed.end(),
                                           [&](const auto& l) { return l.first == target; });
            if (known != last->end() && !again) before = &known->second;
        }
        landed.emplace_back(std::move(target), WriteFile(root, file, before, unsynced));
    }
    synced = true;
    std::string error;
    for (const fs::path& folder : unsynced) {
        if (AtomicFile::SyncFolder(folder, error)) continue;
        synced = false;
        engine::Log::Error("Database: could not flush " + folder.string() + ": " + error);
    }
    return landed;
}

}  // namespace

SaveWriter::SaveWriter(fs::path root) : m_root(std::move(root)) {}

SaveWriter::~SaveWriter() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void SaveWriter::WriteFiles(const fs::path& root, const SavePlan& plan) {
    bool synced = true;
    WritePlan(root, plan, nullptr, synced);
}

void SaveWriter::Write(SavePlan plan) {
    bool synced = true;
    auto landed = WritePlan(m_root, plan, &m_written, synced);
    for (size_t i = 0; i < landed.size(); ++i) {
        auto& [target, outcome] = landed[i];
        if (outcome == Outcome::Skipped) continue;
        std::optional<Stamp> stamp = outcome == Outcome::Written ? StampOf(target) : std::nullopt;
        if (stamp)
            m_written[target] = {std::move(plan[i].bytes), *stamp};
        else
            m_written.erase(target);
    }
    // A file whose folder may not be on disk proves nothing about the next save.
    if (!synced) m_written.clear();
}

void SaveWriter::Post(SavePlan plan) {
    {
        std::lock_guard lock(m_mutex);
        m_queued = std::move(plan);
    }
    if (!m_thread.joinable()) {
        try {
            m_thread = std::thread([this] { Run(); });
        } catch (const std::system_error& e) {
            // No thread to be had: this save is written here, as a synchronous one would be.
            engine::Log::Warning(std::string("Database: no background writer (") + e.what() +
                                 "); saving on the frame");
            std::optional<SavePlan> queued;
            {
                std::lock_guard lock(m_mutex);
                queued.swap(m_queued);
            }
            if (queued) Write(std::move(*queued));
            return;
        }
    }
    m_changed.notify_all();
}

void SaveWriter::Wait() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_queued && !m_writing; });
}

void SaveWriter::WriteNow(SavePlan plan) {
    // Only the owner posts, so nothing can start between the wait and the write.
    Wait();
    Write(std::move(plan));
}

void SaveWriter::Run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_queued.has_value() || m_stopping; });
        if (!m_queued) return;  // stopping, nothing left to write
        SavePlan plan = std::move(*m_queued);
        m_queued.reset();
        m_writing = true;
        lock.unlock();
        try {
            Write(std::move(plan));
        } catch (const std::exception& e) {
            // The files are untouched or whole (every step is atomic); the next save retries.
            engine::Log::Error(std::string("Database: a background save failed: ") + e.what());
        }
        lock.lock();
        m_writing = false;
        m_changed.notify_all();
    }
}

}  // namespace Tavory::Data
