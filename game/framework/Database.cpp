/*
 * Loads typed record lists into registries grouped by base type, looks records up there and sends
 * the lists back to disk. Initialize takes the description and the stored id counter, then lets
 * the parser fill the registries; lookups walk them in order. A save goes through Snapshot, where
 * the parser encodes lists into a plan, then StoreIdCounter, then the writer thread. Registries
 * and their lists point into the description in m_info, which therefore has to outlive them.
 */
#include "game/framework/Database.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/storage/Storage.h"
#include "game/framework/DataTypes.h"
#include "game/framework/DatabaseParser.h"

namespace Tavory::Data {

namespace {

using namespace ParsingMasks;

// Where progress goes when the shipped description cannot be read: the same folder and masks
// as the shipped one, with every progress type, so that saved progress is neither lost nor
// left unsaved.
DatabaseInfo FallbackDescription() {
    DatabaseInfo info;
    DataRegistryInfo progress;
    progress.baseFullname = DataTypes::kIProgress;
    progress.parsingInfo.path = "Database/Progress/";
    // The mask is 2 + 4 + 32 = 38: one binary file per list in the persistent folder, as neither
    // Json nor isAtlas is set. Reading and writing must share it, or a save would land where the
    // next start does not look.
    progress.parsingInfo.readingParams = {Binary | Runtime | isPersistent};
    progress.parsingInfo.writingParams = {Binary | Runtime | isPersistent};
    for (const RecordType* type : DataTypes::All())
        if (type->kind == RecordKind::Progress)
            progress.dataLists.push_back({type->parsingName, type->fullName, type->simpleName});
    info.registryInfo.push_back(std::move(progress));
    return info;
}

bool Accepts(const std::string& base, std::string_view typeFullName) {
    const RecordType* type = DataTypes::Find(typeFullName);
    return type != nullptr && type->Is(base);
}

}  // namespace

// The writer takes the member path, as the parameter has been moved from by then. This relies on
// m_persistentDataPath being declared before m_writer.
Database::Database(const engine::Resources& resources, engine::PlayerPrefs& prefs,
                   std::filesystem::path persistentDataPath)
    : m_resources(resources),
      m_prefs(prefs),
      m_persistentDataPath(std::move(persistentDataPath)),
      m_writer(std::make_unique<SaveWriter>(m_persistentDataPath)) {}

Database::Database(engine::Storage& storage)
    : Database(storage.resources(), storage.prefs(), storage.persistentDataPath()) {}

Database::~Database() = default;

void Database::Initialize(std::function<void()> onInitFinished) {
    Subscribe(std::move(onInitFinished));
    if (m_isInit) return;
    if (!m_parser) m_parser = std::make_unique<DatabaseParser>(m_resources, m_persistentDataPath);
    if (!m_info) LoadDescription();
    Read(JsonNBin);
    m_isInit = true;
    // Moved out after m_isInit is set: a callback that subscribes another one has it run at once
    // and does not grow the vector being walked.
    auto callbacks = std::move(m_onInitFinished);
    m_onInitFinished.clear();
    for (auto& callback : callbacks) callback();
}

void Database::LoadDescription() {
    std::string text = m_resources.LoadText(kDescription).value_or(std::string());
    m_info = DatabaseInfo::Parse(text, kDescription);
    if (!m_info) {
        engine::Log::Error(std::string("Database: the description ") + kDescription +
                           " is missing or unreadable; only saved progress is loaded");
        m_info = FallbackDescription();
    }
    // Zero stands for no stored counter and keeps the description's value. With 100 in the
    // description and 250 stored, the next id is 250, past those given out in earlier runs.
    int stored = m_prefs.GetInt(kDatabaseId, 0);
    if (stored != 0) m_info->IdCounter = stored;
}

void Database::Subscribe(std::function<void()> onInitFinished) {
    if (!onInitFinished) return;
    if (m_isInit)
        onInitFinished();
    else
        m_onInitFinished.push_back(std::move(onInitFinished));
}

int Database::UniqueId() {
    return m_info ? m_info->IdCounter++ : 0;
}

// Flags types the table does not know, so that the parser passes over their lists. The entries
// stay in the description, and the flag holds until AddDataInfo clears it.
void Database::MarkOutDated() {
    for (DataRegistryInfo& registry : m_info->registryInfo) {
        for (DataListInfo& list : registry.dataLists) {
            if (DataTypes::Find(list.fullName) != nullptr) continue;
            list.outDated = true;
            engine::Log::Warning("Data type " + list.fullName +
                                 " is out dated and the deserialization of this is type now "
                                 "impossible");
        }
    }
}

void Database::Read(int options) {
    if (!m_info || !m_parser) return;
    MarkOutDated();
    for (DataRegistryInfo& description : m_info->registryInfo) {
        std::unique_ptr<DataRegistry> registry = m_parser->ReadRegistry(description, options);
        // The parser gives nullptr when no reading mask fits the options. An empty registry takes
        // the place, so lists of that base can still be added.
        if (!registry) registry = std::make_unique<DataRegistry>();
        registry->info = &description;
        registry->dataType = description.baseFullname;
        if (!DataTypes::IsBaseName(description.baseFullname))
            engine::Log::Warning("Database: registry base type " + description.baseFullname +
                                 " is unknown; no record type belongs to it");
        // Reading again, or a second description with the same base, replaces the earlier registry
        // in its place, which keeps the order that lookups follow.
        auto same = std::find_if(m_registries.begin(), m_registries.end(), [&](const auto& r) {
            return r->dataType == description.baseFullname;
        });
        if (same != m_registries.end())
            *same = std::move(registry);
        else
            m_registries.push_back(std::move(registry));
    }
}

// Encodes on the calling thread: the plan holds finished bytes, so records may change while the
// writer works. Needs m_info and the parser, which exist while loaded.
SavePlan Database::Snapshot(int options) {
    SavePlan plan;
    for (DataRegistryInfo& description : m_info->registryInfo) {
        DataRegistry* registry = GetRegistry(description.baseFullname);
        // When two descriptions share a base name, the registry belongs to the later one; the
        // earlier is passed over so that its lists are not encoded twice.
        if (registry != nullptr && registry->info == &description)
            m_parser->EncodeRegistry(*registry, options, plan);
    }
    // Cleared together with the encoding: a change requested after this is not in the plan and
    // starts a delay of its own.
    m_saveRequested = false;
    m_requestSeenAt.reset();
    return plan;
}

// A counter ahead of the saved ids is harmless, one behind them would hand out an id twice: a
// changed counter is on disk before the lists that use it.
void Database::StoreIdCounter() {
    // m_storedIdCounter is empty until the first store after loading, so that one goes through;
    // later calls skip the flush while the counter stands still.
    if (m_storedIdCounter == m_info->IdCounter) return;
    m_prefs.SetInt(kDatabaseId, m_info->IdCounter);
    m_prefs.Flush();
    m_storedIdCounter = m_info->IdCounter;
}

void Database::Write(int options) {
    if (!m_isInit || !m_info) return;
    SavePlan plan = Snapshot(options);
    StoreIdCounter();
    // The writer's thread puts the lists on disk while this one flushes the settings saved with
    // them (the level, the ball level): both wait for the disk at once. Both are durable when
    // this returns.
    m_writer->Post(std::move(plan));
    m_prefs.Flush();
    m_writer->Wait();
}

void Database::SaveIfDue(double nowSeconds) {
    if (!m_saveRequested || !m_isInit || !m_info) return;
    // The delay counts from the first call that sees the request, not from the latest change. A
    // request seen at 10.0 is held at 10.3 and written at 10.5, however many more came between.
    if (!m_requestSeenAt) m_requestSeenAt = nowSeconds;
    if (nowSeconds - *m_requestSeenAt < kSaveDelaySeconds) return;
    SavePlan plan = Snapshot(kSaveAll);
    // Rarely anything to do: coin changes make no new records.
    StoreIdCounter();
    m_writer->Post(std::move(plan));
}

void Database::SaveNow() {
    Write(kSaveAll);
}

void Database::WaitForSaves() {
    m_writer->Wait();
}

void Database::Dispose(bool write) {
    if (!m_isInit) return;
    if (write) Write(kSaveAll);
    // Needed without `write` too: a save posted earlier by SaveIfDue may still be in hand.
    m_writer->Wait();
    // Registries go before m_info because they hold pointers into it. With parser and description
    // gone as well, a later Initialize loads everything again.
    for (auto& registry : m_registries) registry->Dispose();
    m_registries.clear();
    m_info.reset();
    m_parser.reset();
    m_isInit = false;
    m_saveRequested = false;
    m_requestSeenAt.reset();
    m_storedIdCounter.reset();
}

DataRegistryInfo* Database::GetRegistryInfo(std::string_view baseFullname) {
    if (!m_info) return nullptr;
    for (DataRegistryInfo& registry : m_info->registryInfo)
        if (registry.baseFullname == baseFullname) return &registry;
    return nullptr;
}

// The first registry in description order whose base takes the type wins, so where two bases both
// accept it, their order decides.
DataRegistryInfo* Database::GetRegistryInfoFor(std::string_view typeFullName) {
    if (!m_info) return nullptr;
    for (DataRegistryInfo& registry : m_info->registryInfo)
        if (Accepts(registry.baseFullname, typeFullName)) return &registry;
    return nullptr;
}

DataRegistry* Database::GetRegistry(std::string_view baseFullname) const {
    for (const auto& registry : m_registries)
        if (registry->dataType == baseFullname) return registry.get();
    return nullptr;
}

DataRegistry* Database::GetRegistryFor(std::string_view typeFullName) const {
    for (const auto& registry : m_registries)
        if (Accepts(registry->dataType, typeFullName)) return registry.get();
    return nullptr;
}

DataListInfo* Database::AddDataInfo(std::string_view typeFullName) {
    const RecordType* type = DataTypes::Find(typeFullName);
    DataRegistryInfo* registry = GetRegistryInfoFor(typeFullName);
    if (type == nullptr || registry == nullptr) return nullptr;
    for (DataListInfo& list : registry->dataLists) {
        if (list.fullName != typeFullName) continue;
        list.outDated = false;
        return &list;
    }
    // Adding at the end of a deque leaves its elements in place, so pointers that lists already
    // hold stay valid, as does the returned one.
    registry->dataLists.push_back({type->parsingName, type->fullName, type->simpleName});
    return &registry->dataLists.back();
}

bool Database::AddDataList(std::unique_ptr<DataList> dataList) {
    if (!dataList) return false;
    // The description is attached before the list moves into its registry. The list is consumed
    // either way, so a pointer kept by the caller counts only after true.
    dataList->SetInfo(AddDataInfo(dataList->fullName()));
    DataRegistry* registry = GetRegistryFor(dataList->fullName());
    if (registry == nullptr) {
        engine::Log::Warning("Database: no registry takes " + dataList->fullName());
        return false;
    }
    return registry->AddDataList(std::move(dataList));
}

DataList* Database::GetDataList(std::string_view typeFullName) const {
    DataRegistry* registry = GetRegistryFor(typeFullName);
    return registry ? (*registry)[typeFullName] : nullptr;
}

std::optional<std::vector<RecordPtr>> Database::GetData(std::string_view typeFullName,
                                                        bool considerInheritance) const {
    DataRegistry* registry = GetRegistryFor(typeFullName);
    if (registry == nullptr) return std::nullopt;
    return registry->GetData(typeFullName, considerInheritance);
}

std::optional<std::vector<RecordPtr>> Database::GetDataAs(
    std::string_view typeFullName, const std::function<bool(const Record&)>& predicate) const {
    auto records = GetData(typeFullName, true);
    // Filters the copied vector, so the database keeps the records left out. Without a predicate
    // the whole result passes.
    if (records && predicate)
        std::erase_if(*records, [&](const RecordPtr& record) { return !predicate(*record); });
    return records;
}

DataList* Database::GetProgressInfo(std::string_view progressFullName) const {
    DataRegistry* registry = GetRegistry(DataTypes::kIProgress);
    DataList* list = registry ? (*registry)[progressFullName] : nullptr;
    return list && list->isProgress() ? list : nullptr;
}

RecordPtr Database::InstantiateProgress(std::string_view progressFullName) {
    const RecordType* type = DataTypes::Find(progressFullName);
    if (type == nullptr || type->kind != RecordKind::Progress) return nullptr;
    DataList* list = GetProgressInfo(progressFullName);
    // The first record of a type brings its list into being. The raw pointer is taken before
    // ownership moves away with the list.
    if (list == nullptr) {
        auto created = std::make_unique<DataList>(*type);
        list = created.get();
        if (!AddDataList(std::move(created))) return nullptr;
    }
    // The id is drawn last, so a refused type uses none up.
    return list->CreateInstance(UniqueId());
}

RecordPtr Database::InstantiateProgress(std::string_view progressFullName,
                                        const RecordPtr& config) {
    RecordPtr progress = InstantiateProgress(progressFullName);
    if (progress) progress->SetConfig(config);
    return progress;
}

void Database::RemoveProgress(const Record& progress) {
    if (DataList* list = GetProgressInfo(progress.type().fullName)) list->Remove(progress.id());
}

// With 5 configs and 3 saved records, the 3 are rebound and 2 are created; with 7 saved records,
// the last 2 are removed. Both lookups ask for the exact type, since records of derived types
// would shift the positions.
std::optional<std::vector<RecordPtr>> Database::FillProgressData(std::string_view progressFullName,
                                                                 std::string_view configFullName) {
    auto configs = GetData(configFullName, false);
    if (!configs) return std::nullopt;
    std::vector<RecordPtr> progress =
        GetData(progressFullName, false).value_or(std::vector<RecordPtr>{});
    if (GetDataList(configFullName) == nullptr && !progress.empty()) {
        // The shipped list could not be read: pairing with nothing would erase the player's
        // records for good. They stay stored, unbound, until the configs are back.
        engine::Log::Error("Database: no config list " + std::string(configFullName) +
                           " was read; its " + std::to_string(progress.size()) +
                           " saved progress records are kept unpaired");
        return progress;
    }
    for (size_t i = 0; i < configs->size(); ++i) {
        const RecordPtr& config = (*configs)[i];
        if (i < progress.size()) {
            // Pairing is by position: a record saved for another config follows the list
            // order and is rebound (and stays saved), with a note in the log.
            if (progress[i]->configId() != config->id())
                engine::Log::Warning("Database: progress " + progress[i]->ToString() +
                                     " is now bound to config " + config->ToString());
            progress[i]->SetConfig(config);
        } else if (RecordPtr created = InstantiateProgress(progressFullName, config)) {
            progress.push_back(std::move(created));
        }
    }
    while (progress.size() > configs->size()) {
        // Removed from the database while the local pointer still keeps the record alive, as its
        // type and id are read for the removal.
        RemoveProgress(*progress.back());
        progress.pop_back();
    }
    return progress;
}

void Database::RemoveCollection(std::string_view typeFullName) {
    if (DataRegistry* registry = GetRegistryFor(typeFullName))
        registry->RemoveCollection(typeFullName);
}

}  // namespace Tavory::Data
