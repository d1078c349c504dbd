#pragma once
// The localisation table the game ships: text rows, sprite rows and the font of each language.
//
// It is the resource "LocalizationData" (assets/Resources/LocalizationData.json): the font
// fields, "locSpriteEntries" (objects with "ID" and one member per language field) and the
// text rows in the import format, an object whose "result" is an array of rows, each an array
// of strings:
//   cell 0 ID, 1 English, 2 translator's note (never read), 3 French, 4 Japanese,
//   5 Simplified Chinese, 6 Traditional Chinese, 7 Korean, 8 Indonesian, 9 German, 10 Spanish,
//   11 Italian, 12 Portuguese, 13 Russian; later cells are not read.
//
// Lookups build their maps on first use and never rebuild them; the first row of an ID wins.
// Returned references stay valid as long as the table lives.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/platform/SystemLanguage.h"
#include "game/presentation/LocEntry.h"

namespace engine {
class Resources;
}

namespace game {

class LocalizationData {
public:
    static constexpr const char* kResourceName = "LocalizationData";

    struct IdHash {
        using is_transparent = void;
        size_t operator()(std::string_view id) const { return std::hash<std::string_view>{}(id); }
    };
    template <class Row>
    using IdMap = std::unordered_map<std::string, Row, IdHash, std::equal_to<>>;

    // Font keys of engine::FontLibrary.
    std::string defaultFont = "latin";     // every language not listed below
    std::string chineseSFont = "sc";       // Simplified (and generic) Chinese
    std::string chineseTFont = "tc";       // Traditional Chinese
    std::string russianFont = "cyrillic";  // Russian
    std::string japaneseFont = "ja";       // Japanese
    std::string koreanFont = "ko";         // Korean
    std::string liberationSans = "latin";  // Portuguese, Spanish and German

    std::vector<LocSpriteEntry> locSpriteEntries;
    std::vector<LocEntry> locEntries;

    // The shipped table. A missing or malformed resource is logged and gives an empty table
    // with the default fonts.
    static LocalizationData Load(const engine::Resources& resources);
    // The table from its parsed document; `asset` names it in log lines.
    static LocalizationData FromJson(const nlohmann::json& document, std::string_view asset);

    // Replaces the text rows with those of an import document (see above). Rows whose cell 0
    // is missing or empty are skipped; a missing or null cell leaves that language empty.
    // Sprite rows and maps already built are left as they are. A malformed document is logged
    // and leaves no text rows.
    void ParseFromJSONString(std::string_view jsonString);

    // ID maps, built together on first use of either.
    IdMap<LocEntry>& entriesMap();
    IdMap<LocSpriteEntry>& SpriteEntriesMap();
    void _populateEntriesMap();

    // Text of `id` in the device language (or `language`); empty for an unknown ID.
    const std::string& Get(std::string_view id);
    const std::string& Get(std::string_view id, engine::Language language);
    // Sprite name of `id`; empty (no sprite) for an unknown ID.
    const std::string& GetSprite(std::string_view id);
    const std::string& GetSprite(std::string_view id, engine::Language language);
    // Whether a text row has this ID; sprite rows do not count.
    bool HasLoc(std::string_view id);
    // Font key for the device language (or `language`).
    const std::string& GetFont();
    const std::string& GetFont(engine::Language language);

    // The device language, read anew on every call: the current scene's platform language
    // (the --lang option wins there), Unknown without a scene.
    static engine::Language CurrentLanguage();

private:
    void ImportRows(const nlohmann::json& document, std::string_view asset);

    IdMap<LocEntry> m_entriesMap;
    IdMap<LocSpriteEntry> m_spriteEntriesMap;
    bool m_mapsBuilt = false;
    std::unordered_map<engine::Language, std::string> m_fontMapping;
};

}  // namespace game
