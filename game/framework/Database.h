#pragma once
// The database of config and progress lists: typed lists of records grouped in registries by
// base type. Configs ship with the app (resources, JSON); progress records are the player's and
// live in the persistent data folder (MS-NRBF), saved through "Temp/" then "Release/" so that
// a save interrupted at any moment leaves a complete list to read. The next unique record id is
// kept under "databaseId" in the key-value store.
//
// Main thread only (the file work of a coalesced save aside, see SaveIfDue). Load once with
// Initialize (the framework's boot), save with Write(131) on pause and Dispose(true) on quit;
// record types are named by their full names and must be in DataTypes' table.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/Resources.h"
#include "game/framework/DataList.h"
#include "game/framework/DatabaseInfo.h"
#include "game/framework/SaveWriter.h"

namespace engine {
class Storage;
}

namespace Tavory::Data {

class DatabaseParser;

class Database {
public:
    static constexpr const char* kDatabaseId = "databaseId";
    static constexpr const char* kDescription = "Database/DatabaseInfo";
    // Write(kSaveAll): every list, whatever its format, changed or not.
    static constexpr int kSaveAll = ParsingMasks::Force | ParsingMasks::JsonNBin;

    // All three must outlive the database.
    Database(const engine::Resources& resources, engine::PlayerPrefs& prefs,
             std::filesystem::path persistentDataPath);
    explicit Database(engine::Storage& storage);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Loads the database unless loaded (description, id counter, then Read(3)), then runs the
    // callback; a missing or unreadable description is logged and only the built-in progress
    // registry is used, so saved progress is still read and written.
    void Initialize(std::function<void()> onInitFinished = {});
    // At once when loaded; otherwise queued for the end of loading, in order.
    void Subscribe(std::function<void()> onInitFinished);
    bool isInit() const { return m_isInit; }
    // The counter, then incremented.
    int UniqueId();

    void Read(int options);
    // Only when loaded; the counter is stored under "databaseId" afterwards.
    void Write(int options);
    // When loaded: Write(kSaveAll) if `write`, then forgets everything (not loaded).
    void Dispose(bool write);

    // Progress saved as it changes. RequestSave marks a change (coins earned or spent); the
    // frame loop's SaveIfDue then writes every list once the first unsaved change is
    // kSaveDelaySeconds old, so a burst of changes costs one save and a kill loses at most the
    // last half second. SaveNow writes at once: call it after a purchase, an unlock or the end
    // of a match, before the game shows it as done. Both do nothing while not loaded.
    //
    // A due save costs the frame only the encoding of the lists: the database's writer thread
    // writes the files (one save at a time, in order; a newer snapshot replaces one still
    // queued). Write, SaveNow and Dispose hand it their lists too, flush the settings meanwhile
    // and wait for it, so they are on disk when they return; the destructor waits as well.
    // A list whose file already holds its bytes is not written again.
    static constexpr double kSaveDelaySeconds = 0.4;
    void RequestSave() { m_saveRequested = true; }
    bool savePending() const { return m_saveRequested; }
    // `nowSeconds`: the unscaled clock, so slow motion never delays a save.
    void SaveIfDue(double nowSeconds);
    void SaveNow();
    // Returns once the background writer has nothing queued or in hand (tests, tools).
    void WaitForSaves();

    const DatabaseInfo* info() const { return m_info ? &*m_info : nullptr; }

    DataRegistryInfo* GetRegistryInfo(std::string_view baseFullname);
    DataRegistryInfo* GetRegistryInfoFor(std::string_view typeFullName);
    DataRegistry* GetRegistry(std::string_view baseFullname) const;
    DataRegistry* GetRegistryFor(std::string_view typeFullName) const;

    // The type's list description in its registry's description, created when missing
    // (out-dated flag cleared); nullptr when no registry takes the type.
    DataListInfo* AddDataInfo(std::string_view typeFullName);
    // Attaches the description and adds the list to its registry, unless the registry already
    // holds a list of that type; false when the list was not added.
    bool AddDataList(std::unique_ptr<DataList> dataList);

    DataList* GetDataList(std::string_view typeFullName) const;
    // A copy of the records (shared with the database): exactly of the type, or with
    // `considerInheritance` of every list whose type is or derives from it. nullopt when no
    // registry takes the type.
    std::optional<std::vector<RecordPtr>> GetData(std::string_view typeFullName,
                                                  bool considerInheritance) const;
    std::optional<std::vector<RecordPtr>> GetDataAs(
        std::string_view typeFullName, const std::function<bool(const Record&)>& predicate) const;

    // The progress list of the type, from the progress registry; nullptr when absent.
    DataList* GetProgressInfo(std::string_view progressFullName) const;
    // A new record with a new unique id in the type's progress list (created when missing);
    // nullptr when the type is not a progress type or no registry takes it.
    RecordPtr InstantiateProgress(std::string_view progressFullName);
    RecordPtr InstantiateProgress(std::string_view progressFullName, const RecordPtr& config);
    void RemoveProgress(const Record& progress);
    // One progress record per config of `configFullName`, paired by position, surplus removed
    // from the end, missing ones created; nullopt when no registry takes the config type.
    std::optional<std::vector<RecordPtr>> FillProgressData(std::string_view progressFullName,
                                                           std::string_view configFullName);
    void RemoveCollection(std::string_view typeFullName);

    const std::filesystem::path& persistentDataPath() const { return m_persistentDataPath; }

private:
    void LoadDescription();
    void MarkOutDated();
    // Every list encoded for writing (they count as saved from now on).
    SavePlan Snapshot(int options);
    void StoreIdCounter();

    const engine::Resources& m_resources;
    engine::PlayerPrefs& m_prefs;
    std::filesystem::path m_persistentDataPath;
    std::optional<DatabaseInfo> m_info;
    // In description order; one per base full name.
    std::vector<std::unique_ptr<DataRegistry>> m_registries;
    std::unique_ptr<DatabaseParser> m_parser;
    bool m_isInit = false;
    std::vector<std::function<void()>> m_onInitFinished;
    bool m_saveRequested = false;
    std::optional<double> m_requestSeenAt;
    std::optional<int> m_storedIdCounter;
    // Last: destroyed first, so its thread has finished before anything else goes.
    std::unique_ptr<SaveWriter> m_writer;
};

}  // namespace Tavory::Data
