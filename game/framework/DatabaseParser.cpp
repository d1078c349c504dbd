/*
 * Moves registries between files and memory, with bit masks from the description deciding format,
 * place and layout. Reading picks one mask per registry, then loads either a file per list or,
 * with isAtlas, one file for the whole registry, trying Temp before Release. Saved files that turn
 * out damaged are moved aside, whereas shipped ones are just reported. Writing stops at encoded
 * bytes in a SavePlan, which Database passes to its writer thread and WriteRegistry writes
 * directly.
 */
#include "game/framework/DatabaseParser.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "engine/core/FileText.h"
#include "engine/core/Log.h"
#include "game/framework/AtomicFile.h"
#include "game/framework/DataListCodec.h"
#include "game/framework/DataTypes.h"
#include "game/framework/SaveWriter.h"

namespace Tavory::Data {

namespace {

namespace fs = std::filesystem;
using namespace ParsingMasks;

// A registry folder from the description: relative, '/'-separated, never climbing out.
bool SafeFolder(const std::string& path) {
    if (path.empty()) return true;
    // The explicit length 3 keeps the NUL character in the set; without it the view would end
    // there and lose the colon.
    if (path.front() == '/' || path.find_first_of(std::string_view("\\\0:", 3)) != path.npos)
        return false;
    // Compares whole segments, so "a..b/" passes and "a/../b" does not. "Database/Progress/" gives
    // the segments 0 to 8 and 9 to 17, then start is 18, the size, and the loop ends.
    for (size_t start = 0; start < path.size();) {
        size_t end = path.find('/', start);
        if (end == path.npos) end = path.size();
        if (path.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

// Stricter than the folder check: a name must be a single segment, and two dots in a row are
// refused wherever they stand, as in "a..b".
bool SafeFileName(const std::string& name) {
    return !name.empty() && name != "." &&
           name.find_first_of(std::string_view("/\\\0:", 4)) == name.npos &&
           name.find("..") == name.npos;
}

}  // namespace

DatabaseParser::DatabaseParser(const engine::Resources& resources,
                               const std::filesystem::path& persistentDataPath)
    : m_resources(resources), m_persistentDataPath(persistentDataPath) {}

bool DatabaseParser::Matches(int mask) {
    return (mask & JsonNBin) != 0 && (mask & RuntimeNEditor) != 0;
}

// The first entry that fits wins and comes back whole, with its isAtlas and isPersistent bits.
// With options 3, entry 38 gives 38 & 7 = 6, a format and a platform bit, and fits; entry 10
// (Binary | Editor) gives 2, no platform bit, and does not.
std::optional<int> DatabaseParser::ReadingMask(const std::vector<int>& params, int options) {
    for (int p : params)
        if (Matches(p & (options | Runtime))) return p;
    return std::nullopt;
}

// Returns nullptr when no mask fits, but an empty registry when the folder or file is refused.
// Lists keep pointers into `info`, so it must outlive the result.
std::unique_ptr<DataRegistry> DatabaseParser::ReadRegistry(DataRegistryInfo& info,
                                                           int options) const {
    std::optional<int> mask = ReadingMask(info.parsingInfo.readingParams, options);
    if (!mask) return nullptr;
    auto registry = std::make_unique<DataRegistry>();
    if (!SafeFolder(info.parsingInfo.path)) {
        engine::Log::Error("Database: refused the registry folder \"" + info.parsingInfo.path +
                           "\"");
        return registry;
    }
    if ((*mask & isAtlas) != 0) {
        ReadAtlas(info, *mask, *registry);
        return registry;
    }
    for (DataListInfo& list : info.dataLists) {
        if (list.outDated) continue;
        if (auto read = ReadList(list, info.parsingInfo.path, *mask)) {
            read->SetInfo(&list);
            registry->AddDataList(std::move(read));
        }
    }
    return registry;
}

std::unique_ptr<DataList> DatabaseParser::ReadList(DataListInfo& list, const std::string& path,
                                                   int mask) const {
    if (!SafeFileName(list.parsingName)) {
        engine::Log::Error("Database: refused the list name \"" + list.parsingName + "\"");
        return nullptr;
    }
    // Json wins when a mask has both format bits. The encoding side decides the same way, so a
    // list is looked for under the extension it was saved with.
    bool binary = (mask & Json) == 0;
    std::string extension = binary ? kBinaryExtension : kJsonExtension;
    for (const char* folder : {kTemp, kRelease}) {
        // The parts are joined as they stand, so a path that is not empty has to bring its own
        // closing slash.
        std::string relative = path + folder + list.parsingName;
        if ((mask & isPersistent) == 0) {
            // For shipped lists the first folder that has the file decides, even if its content
            // then fails to load.
            if (auto file = m_resources.Resolve(relative, {extension}))
                return ReadFile(*file, binary, list);
            continue;
        }
        // A damaged Temp file (set aside by ReadSaved) leaves the Release file, the last
        // complete save, to be read.
        if (IsSavedFile(relative + extension))
            if (auto read = ReadSaved(m_persistentDataPath / (relative + extension), binary, list))
                return read;
    }
    return nullptr;
}

// Links are refused with an error, while a file that does not exist gives a quiet false.
// symlink_status does not follow a link in the last step either.
bool DatabaseParser::IsSavedFile(const std::string& relative) const {
    fs::path file = m_persistentDataPath / relative;
    if (auto link = AtomicFile::FindLink(m_persistentDataPath, relative)) {
        engine::Log::Error("Database: refused " + file.string() + ": " + link->string() +
                           " is a link");
        return false;
    }
    std::error_code ec;
    return fs::symlink_status(file, ec).type() == fs::file_type::regular;
}

std::unique_ptr<DataList> DatabaseParser::ReadSaved(const fs::path& file, bool binary,
                                                    const DataListInfo& list) const {
    std::string error;
    // JSON takes many times its size once parsed: the data folder's bound, not the codec's.
    auto bytes = AtomicFile::Read(file, binary ? kMaxListBytes : engine::kMaxDataFileBytes, error);
    using Outcome = DataListCodec::Outcome;
    // Starts as Damaged so that a file whose bytes could not be read ends in SetAside too.
    Outcome outcome = Outcome::Damaged;
    std::unique_ptr<DataList> read;
    if (bytes && binary) {
        read = DataListCodec::FromBinary(*bytes, file.string(), &outcome);
    } else if (bytes) {
        if (const RecordType* type = DataTypes::Find(list.fullName))
            read = DataListCodec::FromJson(std::string(bytes->begin(), bytes->end()), *type,
                                           file.string());
        // FromJson reports no outcome, so it is worked out here: no list from 0 bytes is Empty, no
        // list from more is Damaged.
        outcome = read ? Outcome::Read : bytes->empty() ? Outcome::Empty : Outcome::Damaged;
    }
    // A Dropped file yields no list but stays where it is.
    if (read || outcome == Outcome::Dropped) return read;
    // Set aside before any save can write over it: the player's progress may still be in it.
    std::string what = !bytes                      ? error
                       : outcome == Outcome::Empty ? "the file is empty (0 bytes)"
                                                   : "its content cannot be read";
    SetAside(file, "list", what);
    return nullptr;
}

// If the move fails, the file stays in place and the log line says so; loading goes on either way.
void DatabaseParser::SetAside(const fs::path& file, const char* what, const std::string& why) {
    std::string moveError;
    auto aside = AtomicFile::MoveAside(file, moveError);
    engine::Log::Error(
        "Database: the saved " + std::string(what) + " " + file.string() + " is damaged (" + why +
        "); " +
        (aside ? "moved it to " + aside->string() : "could not move it aside (" + moveError + ")"));
}

// Reads a registry kept in one file. The first folder whose file decodes ends the search; a failed
// one lets the next be tried. Lists that the description does not name yet get an entry, so the
// file can bring in new types.
void DatabaseParser::ReadAtlas(DataRegistryInfo& info, int mask, DataRegistry& registry) const {
    const std::string& name = info.parsingInfo.fileName;
    if (!SafeFileName(name)) {
        engine::Log::Error("Database: refused the registry file name \"" + name + "\"");
        return;
    }
    const bool binary = (mask & Json) == 0;
    const bool persistent = (mask & isPersistent) != 0;
    const std::string extension = binary ? kBinaryExtension : kJsonExtension;
    for (const char* folder : {kTemp, kRelease}) {
        const std::string relative = info.parsingInfo.path + folder + name;
        fs::path file;
        if (!persistent) {
            auto resolved = m_resources.Resolve(relative, {extension});
            if (!resolved) continue;
            file = *resolved;
        } else {
            if (!IsSavedFile(relative + extension)) continue;
            file = m_persistentDataPath / (relative + extension);
        }
        std::string error;
        auto bytes =
            AtomicFile::Read(file, binary ? kMaxListBytes : engine::kMaxDataFileBytes, error);
        std::optional<DataListCodec::Lists> lists;
        if (bytes && binary)
            lists = DataListCodec::AtlasFromBinary(*bytes, info.baseFullname, file.string());
        else if (bytes)
            lists = DataListCodec::AtlasFromJson(std::string(bytes->begin(), bytes->end()),
                                                 info.baseFullname, file.string());
        if (!lists) {
            // Shipped files cannot be moved, so they get a warning instead.
            if (persistent)
                SetAside(file, "registry", bytes ? "its content cannot be read" : error);
            else
                engine::Log::Warning("Database: could not read " + file.string() + ": " + error);
            continue;
        }
        // Descriptions first (adding may move them), then the lists bound to them.
        for (const auto& list : *lists)
            if (std::none_of(info.dataLists.begin(), info.dataLists.end(),
                             [&](const DataListInfo& d) { return d.fullName == list->fullName(); }))
                info.dataLists.push_back(
                    {list->parsingName(), list->fullName(), list->dataType().simpleName});
        // A list whose description is out-dated finds no match, keeps a null info and is left out
        // of the registry.
        for (auto& list : *lists) {
            for (DataListInfo& description : info.dataLists)
                if (description.fullName == list->fullName() && !description.outDated)
                    list->SetInfo(&description);
            if (list->info() != nullptr) registry.AddDataList(std::move(list));
        }
        return;
    }
}

// Encodes the registry as a whole without looking at dirty flags or Force, since one file holds
// all its lists. A failed encoding returns before the flags are cleared, so they stay as they
// were.
void DatabaseParser::EncodeAtlas(DataRegistry& registry, int mask, SavePlan& plan) const {
    const DataRegistryInfo& info = *registry.info;
    const std::string fileName =
        info.parsingInfo.fileName + ((mask & Json) ? kJsonExtension : kBinaryExtension);
    if ((mask & isPersistent) == 0) {
        engine::Log::Warning("Database: shipped resources are read-only, " + fileName +
                             " is not written");
        return;
    }
    if (!SafeFileName(info.parsingInfo.fileName)) {
        engine::Log::Error("Database: refused the registry file name \"" +
                           info.parsingInfo.fileName + "\"");
        return;
    }
    std::vector<const DataList*> lists;
    for (const auto& list : registry.GetEnumerable()) lists.push_back(list.get());
    std::vector<uint8_t> bytes;
    if ((mask & Json) != 0) {
        std::string text = DataListCodec::AtlasToJson(lists);
        bytes.assign(text.begin(), text.end());
    } else {
        auto encoded = DataListCodec::AtlasToBinary(lists);
        if (!encoded) {
            engine::Log::Error("Database: could not encode " + fileName + ": " + encoded.error());
            return;
        }
        bytes = std::move(*encoded);
    }
    // The last member is false when the mask carries asTempVersion: 166 & 64 is 0 and gives true,
    // 230 & 64 is 64 and gives false.
    plan.push_back(
        {info.parsingInfo.path, fileName, std::move(bytes), (mask & asTempVersion) == 0});
    for (const DataList* list : lists)
        if (list->info() != nullptr) list->info()->isDirty = false;
}

// For shipped lists: a failure is logged or gives nullptr, and the file stays put. JSON needs the
// record type from the description, while the binary decoder is given none.
std::unique_ptr<DataList> DatabaseParser::ReadFile(const fs::path& file, bool binary,
                                                   const DataListInfo& list) const {
    std::string error;
    auto bytes = AtomicFile::Read(file, kMaxListBytes, error);
    if (!bytes) {
        engine::Log::Warning("Database: could not read " + file.string() + ": " + error);
        return nullptr;
    }
    if (binary) return DataListCodec::FromBinary(*bytes, file.string());
    const RecordType* type = DataTypes::Find(list.fullName);
    if (type == nullptr) return nullptr;
    std::string text(bytes->begin(), bytes->end());
    return DataListCodec::FromJson(text, *type, file.string());
}

void DatabaseParser::WriteRegistry(DataRegistry& registry, int options) const {
    SavePlan plan;
    EncodeRegistry(registry, options, plan);
    SaveWriter::WriteFiles(m_persistentDataPath, plan);
}

void DatabaseParser::EncodeRegistry(DataRegistry& registry, int options, SavePlan& plan) const {
    const DataRegistryInfo& info = *registry.info;
    for (int w : info.parsingInfo.writingParams) {
        // Format and platform bits of the options just select entries, while the higher flags are
        // merged in. For entry 38 and options 131, the mask is 38 | 128 = 166, and the test sees
        // 38 & 135 = 6, which fits.
        int mask = w | (options & ~Any);
        if (mask == 0 || !Matches(w & (options | Runtime))) continue;
        if (!SafeFolder(info.parsingInfo.path)) {
            engine::Log::Error("Database: refused the registry folder \"" + info.parsingInfo.path +
                               "\"");
            return;
        }
        if ((mask & isAtlas) != 0) {
            EncodeAtlas(registry, mask, plan);
            continue;
        }
        for (const auto& list : registry.GetEnumerable()) {
            bool dirty = list->info() != nullptr && list->info()->isDirty;
            // A list without a description has no dirty flag, so it is encoded under Force alone.
            if (dirty || (mask & Force) != 0) EncodeList(*list, info.parsingInfo.path, mask, plan);
        }
    }
}

void DatabaseParser::EncodeList(DataList& list, const std::string& path, int mask,
                                SavePlan& plan) const {
    std::string fileName = list.parsingName() + ((mask & Json) ? kJsonExtension : kBinaryExtension);
    if ((mask & isPersistent) == 0) {
        engine::Log::Warning("Database: shipped resources are read-only, " + fileName +
                             " is not written");
        return;
    }
    std::vector<uint8_t> bytes;
    if ((mask & Json) != 0) {
        std::string text = DataListCodec::ToJson(list);
        bytes.assign(text.begin(), text.end());
    } else {
        auto encoded = DataListCodec::ToBinary(list);
        if (!encoded) {
            engine::Log::Error("Database: could not encode " + fileName + ": " + encoded.error());
            return;
        }
        bytes = std::move(*encoded);
    }
    // The flag is cleared once the bytes are in the plan, before they reach the disk, so whoever
    // holds the plan has to write it. The early returns above leave the list dirty.
    plan.push_back({path, std::move(fileName), std::move(bytes), (mask & asTempVersion) == 0});
    if (list.info() != nullptr) list.info()->isDirty = false;
}

}  // namespace Tavory::Data
