/*
 * Keeps typed preferences, one file per key, behind a map in memory. The first typed access loads
 * the whole folder into the map; typed setters change only the map, and ForceSave writes it out
 * and drops it, so the next access loads again. SetObject goes straight to disk, while GetObject
 * looks in a loaded map before the file. Keys are checked at each public entry because they become
 * file names. The data folder has to be set before values are used.
 */
#include "game/framework/BinaryPrefs.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"
#include "game/framework/AtomicFile.h"

namespace Tavory::Data {

using engine::Log;

// Dropping the map makes the next access load from the new folder. Unsaved values go with it, so
// call ForceSave first if they matter.
void BinaryPrefs::SetPersistentDataPath(std::filesystem::path folder) {
    statics().s_PersistentDataPath = std::move(folder);
    statics().s_DataToSave.reset();
}

// An unset optional means not loaded yet, while an empty map means loaded with no values; only the
// first triggers a read of the folder.
std::map<std::string, BinaryPrefValue>& BinaryPrefs::DataToSave() {
    if (!statics().s_DataToSave) statics().s_DataToSave = GetAll();
    return *statics().s_DataToSave;
}

bool BinaryPrefs::CheckKey(std::string_view key) {
    if (BinaryUtility::IsSafeKey(key)) return true;
    Log::Error("Binary Prefs refused the key \"" + BinaryUtility::Printable(key) +
               "\": a key must be a plain file name");
    return false;
}

// Replaces any earlier value, even one of another type. Nothing reaches the disk until ForceSave.
void BinaryPrefs::AddKey(std::string_view key, BinaryPrefValue value) {
    if (!CheckKey(key)) return;
    DataToSave()[std::string(key)] = std::move(value);
}

void BinaryPrefs::SetInt(std::string_view key, int value) {
    AddKey(key, int32_t{value});
}
void BinaryPrefs::SetBool(std::string_view key, bool value) {
    AddKey(key, value);
}
void BinaryPrefs::SetFloat(std::string_view key, float value) {
    AddKey(key, value);
}
void BinaryPrefs::SetDouble(std::string_view key, double value) {
    AddKey(key, value);
}
void BinaryPrefs::SetString(std::string_view key, std::string value) {
    AddKey(key, std::move(value));
}

// The stored type must match exactly, with no conversion: a value saved with SetInt and read with
// GetFloat logs an error and gives the default. A default is returned but never stored.
template <class T>
T BinaryPrefs::GetTyped(std::string_view key, T defaultValue) {
    if (!CheckKey(key)) return defaultValue;
    auto& data = DataToSave();
    auto it = data.find(std::string(key));
    if (it == data.end()) return defaultValue;
    if (const T* value = std::get_if<T>(&it->second)) return *value;
    Log::Error("The type saved on this key doesn't match.");
    return defaultValue;
}

int BinaryPrefs::GetInt(std::string_view key, int defaultValue) {
    return GetTyped<int32_t>(key, defaultValue);
}
bool BinaryPrefs::GetBool(std::string_view key, bool defaultValue) {
    return GetTyped<bool>(key, defaultValue);
}
float BinaryPrefs::GetFloat(std::string_view key, float defaultValue) {
    return GetTyped<float>(key, defaultValue);
}
double BinaryPrefs::GetDouble(std::string_view key, double defaultValue) {
    return GetTyped<double>(key, defaultValue);
}
std::string BinaryPrefs::GetString(std::string_view key, std::string defaultValue) {
    return GetTyped<std::string>(key, std::move(defaultValue));
}

// Writes this one file at once, without waiting for ForceSave or loading the other keys.
void BinaryPrefs::SetObject(std::string_view key, const BinaryPrefValue& value) {
    if (CheckKey(key)) WriteFile(key, value);
}

// A value in the loaded map wins, as it may be newer than the file. If the map is not loaded, only
// this key's file is read.
std::optional<BinaryPrefValue> BinaryPrefs::GetObject(std::string_view key) {
    if (!CheckKey(key)) return std::nullopt;
    if (statics().s_DataToSave) {
        auto it = statics().s_DataToSave->find(std::string(key));
        if (it != statics().s_DataToSave->end()) return it->second;
    }
    return ReadFile(key);
}

// The soft check sees unsaved values, the hard check only files. For a new key, after SetInt and
// before ForceSave, the soft check is true and the hard one false.
bool BinaryPrefs::HasKey(std::string_view key, bool hardCheck) {
    if (!CheckKey(key)) return false;
    if (!hardCheck) return DataToSave().contains(std::string(key));
    std::error_code ec;
    return std::filesystem::is_regular_file(
        BinaryUtility::GetFilePathFromKey(statics().s_PersistentDataPath, key), ec);
}

void BinaryPrefs::DeleteKey(std::string_view key) {
    if (!CheckKey(key)) return;
    std::error_code ec;
    std::filesystem::remove(BinaryUtility::GetFilePathFromKey(statics().s_PersistentDataPath, key),
                            ec);
    // A value left in the map would be written back to disk by the next ForceSave.
    if (statics().s_DataToSave) statics().s_DataToSave->erase(std::string(key));
}

void BinaryPrefs::DeleteAll() {
    std::error_code ec;
    // Paths are collected first because removing entries during the walk leaves it unspecified
    // what the iterator still visits.
    std::vector<std::filesystem::path> doomed;
    for (const auto& entry :
         std::filesystem::directory_iterator(statics().s_PersistentDataPath, ec)) {
        std::string name = entry.path().filename().string();
        // Scratch files of an interrupted write go too.
        if (name.ends_with(BinaryUtility::kExtension) ||
            name.ends_with(std::string(BinaryUtility::kExtension) + AtomicFile::kTempSuffix))
            doomed.push_back(entry.path());
    }
    for (const auto& path : doomed) std::filesystem::remove(path, ec);
    // Sets an empty map instead of clearing the optional, so the next access does not scan the
    // folder again.
    statics().s_DataToSave.emplace();
    Log::Info("Binary Prefs deleted");
}

// Builds the map from the folder. A file that cannot be read or decoded is logged by ReadFile and
// left out, so one damaged file does not block the rest. A missing folder gives an empty map,
// since the error code overload does not throw.
std::map<std::string, BinaryPrefValue> BinaryPrefs::GetAll() {
    std::vector<std::string> keys;
    std::error_code ec;
    for (const auto& entry :
         std::filesystem::directory_iterator(statics().s_PersistentDataPath, ec)) {
        std::string key = BinaryUtility::GetKeyFromPath(entry.path());
        if (BinaryUtility::IsSafeKey(key) && entry.is_regular_file(ec)) keys.push_back(key);
    }
    // Directory order is unspecified; sorting makes the files load, and their errors appear, in a
    // fixed order.
    std::sort(keys.begin(), keys.end());
    std::map<std::string, BinaryPrefValue> data;
    for (const auto& key : keys)
        if (auto value = ReadFile(key)) data.emplace(key, std::move(*value));
    return data;
}

// Writes every loaded value, changed or not; with no map loaded it does nothing.
void BinaryPrefs::ForceSave() {
    if (statics().s_DataToSave)
        for (const auto& [key, value] : *statics().s_DataToSave) WriteFile(key, value);
    statics().s_DataToSave.reset();
}

void BinaryPrefs::OnApplicationFocus(bool hasFocus) {
    // An application in the background may be ended without another call, so losing focus is a
    // moment to save. An empty map has nothing to write.
    if (!hasFocus && statics().s_DataToSave && !statics().s_DataToSave->empty()) ForceSave();
}

// Gives nullopt for a missing file, a failed or oversized read, and bytes that do not decode,
// logging the reason in each case.
std::optional<BinaryPrefValue> BinaryPrefs::ReadFile(std::string_view key) {
    auto path = BinaryUtility::GetFilePathFromKey(statics().s_PersistentDataPath, key);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        Log::Error("You're trying to load data from a not exiting file");
        return std::nullopt;
    }
    std::string error;
    auto bytes = AtomicFile::Read(path, kMaxFileBytes, error);
    if (!bytes) {
        Log::Error("Failed to deserialize. Reason : " + error);
        return std::nullopt;
    }
    auto value = BinaryUtility::Deserialize(*bytes);
    if (!value) {
        Log::Error("Failed to deserialize. Reason : " + value.error());
        return std::nullopt;
    }
    return std::move(value).value();
}

void BinaryPrefs::WriteFile(std::string_view key, const BinaryPrefValue& value) {
    // Serializing comes before any file access, so a value that cannot be encoded leaves the old
    // file untouched.
    auto bytes = BinaryUtility::Serialize(value);
    if (!bytes) {
        Log::Error("Failed to serialize. Reason : " + bytes.error());
        return;
    }
    std::string error;
    std::error_code ec;
    // With an empty folder the path would be relative and the file would land in the current
    // directory.
    if (statics().s_PersistentDataPath.empty()) {
        error = "no persistent data folder is set";
    } else {
        // The error code is not examined here: if the folder could not be made, the write below
        // fails and fills in the error text.
        std::filesystem::create_directories(statics().s_PersistentDataPath, ec);
        AtomicFile::Write(BinaryUtility::GetFilePathFromKey(statics().s_PersistentDataPath, key),
                          *bytes, error);
    }
    if (!error.empty()) Log::Error("Failed to serialize. Reason : " + error);
}

}  // namespace Tavory::Data
