#include "game/framework/DatabaseParser.h"

#include <fcntl.h>
#include <unistd.h>

#include <system_error>

#include "engine/core/Log.h"
#include "game/framework/AtomicFile.h"
#include "game/framework/DataListCodec.h"
#include "game/framework/DataTypes.h"

namespace Tavory::Data {

namespace {

namespace fs = std::filesystem;
using namespace ParsingMasks;

// A registry folder from the description: relative, '/'-separated, never climbing out.
bool SafeFolder(const std::string& path) {
    if (path.empty()) return true;
    if (path.front() == '/' || path.find_first_of(std::string_view("\\\0:", 3)) != path.npos)
        return false;
    for (size_t start = 0; start < path.size();) {
        size_t end = path.find('/', start);
        if (end == path.npos) end = path.size();
        if (path.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

bool SafeFileName(const std::string& name) {
    return !name.empty() && name != "." &&
           name.find_first_of(std::string_view("/\\\0:", 4)) == name.npos &&
           name.find("..") == name.npos;
}

void SyncFolder(const fs::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

}  // namespace

DatabaseParser::DatabaseParser(const engine::Resources& resources,
                               const std::filesystem::path& persistentDataPath)
    : m_resources(resources), m_persistentDataPath(persistentDataPath) {}

bool DatabaseParser::Matches(int mask) {
    return (mask & JsonNBin) != 0 && (mask & RuntimeNEditor) != 0;
}

std::optional<int> DatabaseParser::ReadingMask(const std::vector<int>& params, int options) {
    for (int p : params)
        if (Matches(p & (options | Runtime))) return p;
    return std::nullopt;
}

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
        engine::Log::Warning("Database: single-file registries are not supported, " +
                             info.baseFullname + " is left empty");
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
    bool binary = (mask & Json) == 0;
    std::string extension = binary ? kBinaryExtension : kJsonExtension;
    for (const char* folder : {kTemp, kRelease}) {
        std::string relative = path + folder + list.parsingName;
        std::optional<fs::path> file;
        if ((mask & isPersistent) != 0) {
            fs::path candidate = m_persistentDataPath / (relative + extension);
            std::error_code ec;
            if (fs::is_regular_file(candidate, ec)) file = candidate;
        } else {
            file = m_resources.Resolve(relative, {extension});
        }
        if (file) return ReadFile(*file, binary, list);
    }
    return nullptr;
}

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
    const DataRegistryInfo& info = *registry.info;
    for (int w : info.parsingInfo.writingParams) {
        int mask = w | (options & ~Any);
        if (mask == 0 || !Matches(w & (options | Runtime))) continue;
        if (!SafeFolder(info.parsingInfo.path)) {
            engine::Log::Error("Database: refused the registry folder \"" + info.parsingInfo.path +
                               "\"");
            return;
        }
        if ((mask & isAtlas) != 0) {
            engine::Log::Warning("Database: single-file registries are not supported, " +
                                 info.baseFullname + " is not written");
            continue;
        }
        for (const auto& list : registry.GetEnumerable()) {
            bool dirty = list->info() != nullptr && list->info()->isDirty;
            if (dirty || (mask & Force) != 0) WriteList(*list, info.parsingInfo.path, mask);
        }
    }
}

void DatabaseParser::WriteList(DataList& list, const std::string& path, int mask) const {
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
    fs::path tempFolder = m_persistentDataPath / (path + kTemp);
    fs::path releaseFolder = m_persistentDataPath / (path + kRelease);
    std::error_code ec;
    fs::create_directories(tempFolder, ec);
    std::string error;
    if (!AtomicFile::Write(tempFolder / fileName, bytes, error)) {
        engine::Log::Error("Database: could not write " + fileName + ": " + error);
        return;
    }
    if ((mask & asTempVersion) == 0) {
        // The rename replaces the Release file in one step: until it happens, the complete new
        // content in Temp/ is what the next start reads.
        fs::create_directories(releaseFolder, ec);
        fs::rename(tempFolder / fileName, releaseFolder / fileName, ec);
        if (ec) {
            engine::Log::Error("Database: could not publish " + fileName + ": " + ec.message());
            return;
        }
        SyncFolder(releaseFolder);
        SyncFolder(tempFolder);
    }
    if (list.info() != nullptr) list.info()->isDirty = false;
}

}  // namespace Tavory::Data
