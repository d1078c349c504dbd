#include "game/framework/SaveWriter.h"

#include <algorithm>
#include <exception>
#include <system_error>

#include "engine/core/Log.h"
#include "game/framework/AtomicFile.h"
#include "game/framework/DatabaseParser.h"

namespace Tavory::Data {

namespace {

namespace fs = std::filesystem;

void Note(std::vector<fs::path>& folders, const fs::path& folder) {
    if (std::find(folders.begin(), folders.end(), folder) == folders.end())
        folders.push_back(folder);
}

// One list; the folders whose entries it changed join `unsynced`.
void WriteFile(const fs::path& root, const PendingFile& file, std::vector<fs::path>& unsynced) {
    const std::string& fileName = file.fileName;
    for (const char* folder : {DatabaseParser::kTemp, DatabaseParser::kRelease}) {
        if (auto link = AtomicFile::FindLink(root, fs::path(file.folder + folder) / fileName)) {
            engine::Log::Error("Database: refused to write " + fileName + ": " + link->string() +
                               " is a link");
            return;
        }
    }
    fs::path tempFolder = root / (file.folder + DatabaseParser::kTemp);
    fs::path releaseFolder = root / (file.folder + DatabaseParser::kRelease);
    std::error_code ec;
    fs::create_directories(tempFolder, ec);
    std::string error;
    if (file.publish) fs::create_directories(releaseFolder, ec);
    // A Temp copy, newer than the Release file and read before it, must keep standing until the
    // new content is whole: then the list goes through it (written, then moved). Otherwise the
    // scratch file in Temp/ is moved straight over the Release file: one write, one move.
    const bool viaTemp = !file.publish || fs::symlink_status(tempFolder / fileName, ec).type() !=
                                              fs::file_type::not_found;
    if (!viaTemp) {
        if (!AtomicFile::WriteThrough(tempFolder, releaseFolder / fileName, file.bytes, error)) {
            engine::Log::Error("Database: could not write " + fileName + ": " + error);
            return;
        }
    } else {
        if (!AtomicFile::Write(tempFolder / fileName, file.bytes, error, false)) {
            engine::Log::Error("Database: could not write " + fileName + ": " + error);
            return;
        }
        if (file.publish) {
            // The rename replaces the Release file in one step: until it happens, the complete
            // new content in Temp/ is what the next start reads.
            fs::rename(tempFolder / fileName, releaseFolder / fileName, ec);
            if (ec) {
                engine::Log::Error("Database: could not publish " + fileName + ": " + ec.message());
                Note(unsynced, tempFolder);
                return;
            }
        }
    }
    if (file.publish) Note(unsynced, releaseFolder);
    Note(unsynced, tempFolder);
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
    // Each folder is flushed once, after all its files are in place.
    std::vector<fs::path> unsynced;
    for (const PendingFile& file : plan) WriteFile(root, file, unsynced);
    std::string error;
    for (const fs::path& folder : unsynced)
        if (!AtomicFile::SyncFolder(folder, error))
            engine::Log::Error("Database: could not flush " + folder.string() + ": " + error);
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
            if (queued) WriteFiles(m_root, *queued);
            return;
        }
    }
    m_changed.notify_all();
}

void SaveWriter::Wait() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_queued && !m_writing; });
}

void SaveWriter::WriteNow(const SavePlan& plan) {
    // Only the owner posts, so nothing can start between the wait and the write.
    Wait();
    WriteFiles(m_root, plan);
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
            WriteFiles(m_root, plan);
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
