#pragma once
// One row of the localisation table: an ID and its text in each of the game's twelve languages.
#include <array>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/platform/SystemLanguage.h"

namespace game {

class LocEntry {
public:
    using Column = std::string LocEntry::*;
    struct ColumnInfo {
        std::string_view name;  // the field's name, also its member name in JSON rows
        Column column;
    };

    std::string ID;
    std::string English;
    std::string French;
    std::string Japanese;
    std::string ChineseSimplified;
    std::string ChineseTraditional;
    std::string Korean;
    std::string Indonesian;
    std::string German;
    std::string Spanish;
    std::string Italian;
    std::string Portuguese;
    std::string Russian;

    // The cell for `language`: a language without a column of its own reads English, and an
    // empty cell comes back empty. The reference lives as long as the row and its cell.
    const std::string& Get(engine::Language language);
    // Builds the language-to-column map; Get does it on first use.
    void PopulateMap();
    // Empties every language cell; the ID stays.
    void Clear();

    // The twelve language fields in declaration order, which is also the import order.
    static const std::array<ColumnInfo, 12>& Columns();

private:
    // Built on first use; member pointers, so a copied row stays consistent.
    std::unordered_map<engine::Language, Column> m_translationMap;
};

// A sprite row has the same shape: each language cell names a sprite of the engine's
// SpriteLibrary ("icon/coin", "flag/FR"); an empty cell is no sprite.
using LocSpriteEntry = LocEntry;

}  // namespace game
