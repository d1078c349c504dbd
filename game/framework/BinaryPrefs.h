#pragma once
// The binary preference files: a small key-value store where every key is its own file in the
// persistent data folder ("<key>.tavorysave", one boxed value in MS-NRBF), behind an in-memory
// cache. Setters change only the cache; the cache is written out, one file per key, when the
// app loses focus (OnApplicationFocus) or on ForceSave. The incremental upgrade levels live
// here.
//
// Class-wide state, used from the main thread only. Keys must be plain names: a key that could
// reach outside the data folder (empty, '/', '\\', NUL, "..") is refused with a log line and
// the call does nothing (getters return their default). Every file write is crash-safe.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "game/common/GameContext.h"
#include "game/framework/BinaryUtility.h"

namespace Tavory::Data {

class BinaryPrefs {
public:
    // Files larger than this are not preference files and are refused when read.
    static constexpr size_t kMaxFileBytes = 1 << 20;

    // The folder the files live in (the persistent data folder); forgets the cache without
    // writing it. Called once at start-up, and by tests and tools.
    static void SetPersistentDataPath(std::filesystem::path folder);
    static const std::filesystem::path& persistentDataPath() {
        return statics().s_PersistentDataPath;
    }

    static void SetInt(std::string_view key, int value);
    static void SetBool(std::string_view key, bool value);
    static void SetFloat(std::string_view key, float value);
    static void SetDouble(std::string_view key, double value);
    static void SetString(std::string_view key, std::string value);

    // The cached value when the key holds exactly that type; the default when the key is
    // absent, and also, with "The type saved on this key doesn't match." logged, when it holds
    // another type.
    static int GetInt(std::string_view key, int defaultValue = 0);
    static bool GetBool(std::string_view key, bool defaultValue = false);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static double GetDouble(std::string_view key, double defaultValue = 0.0);
    static std::string GetString(std::string_view key, std::string defaultValue = {});

    // Writes the key's file at once, bypassing the cache.
    static void SetObject(std::string_view key, const BinaryPrefValue& value);
    // The cached value when the cache exists and holds the key, else the key's file.
    static std::optional<BinaryPrefValue> GetObject(std::string_view key);
    // With `hardCheck`: whether the key's file exists; without: whether the cache holds it.
    static bool HasKey(std::string_view key, bool hardCheck = false);
    static void DeleteKey(std::string_view key);
    // Deletes every preference file of the folder and empties the cache.
    static void DeleteAll();
    // A new cache read from every preference file of the folder (unreadable ones left out).
    static std::map<std::string, BinaryPrefValue> GetAll();
    // Writes every cached entry to its file, then drops the cache.
    static void ForceSave();
    // The app's focus notice: on losing focus with a non-empty cache, ForceSave.
    static void OnApplicationFocus(bool hasFocus);

private:
    static std::map<std::string, BinaryPrefValue>& DataToSave();
    static bool CheckKey(std::string_view key);
    static void AddKey(std::string_view key, BinaryPrefValue value);
    template <class T>
    static T GetTyped(std::string_view key, T defaultValue);
    static std::optional<BinaryPrefValue> ReadFile(std::string_view key);
    static void WriteFile(std::string_view key, const BinaryPrefValue& value);

public:
    // Class-wide members, one set per scene (GameContext).
    struct Statics {
        std::optional<std::map<std::string, BinaryPrefValue>> s_DataToSave;
        std::filesystem::path s_PersistentDataPath;
    };
    static Statics& statics() { return game::ClassWide<Statics>(); }
};

}  // namespace Tavory::Data
