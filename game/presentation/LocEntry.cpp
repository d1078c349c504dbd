/*
 * Maps languages to the text fields of a row through pointers to members, so one table serves all
 * rows. Two tables exist for two purposes: kLanguageColumns answers lookups by language, while
 * Columns() gives names and order to the importers and to Clear.
 */
#include "game/presentation/LocEntry.h"

namespace game {

namespace {

using engine::Language;

struct LanguageColumn {
    Language language;
    LocEntry::Column column;
};

// Generic Chinese ("zh") already arrives as ChineseSimplified from the platform; every language
// not listed reads English.
constexpr std::array<LanguageColumn, 12> kLanguageColumns{{
    {Language::English, &LocEntry::English},
    {Language::French, &LocEntry::French},
    {Language::German, &LocEntry::German},
    {Language::Spanish, &LocEntry::Spanish},
    {Language::Italian, &LocEntry::Italian},
    {Language::Portuguese, &LocEntry::Portuguese},
    {Language::ChineseSimplified, &LocEntry::ChineseSimplified},
    {Language::ChineseTraditional, &LocEntry::ChineseTraditional},
    {Language::Indonesian, &LocEntry::Indonesian},
    {Language::Russian, &LocEntry::Russian},
    {Language::Japanese, &LocEntry::Japanese},
    {Language::Korean, &LocEntry::Korean},
}};

}  // namespace

// The order is part of the import format: LocalizationData computes a cell number from the index
// here, so moving an entry would put texts in the wrong language.
const std::array<LocEntry::ColumnInfo, 12>& LocEntry::Columns() {
    static const std::array<ColumnInfo, 12> columns{{
        {"English", &LocEntry::English},
        {"French", &LocEntry::French},
        {"Japanese", &LocEntry::Japanese},
        {"ChineseSimplified", &LocEntry::ChineseSimplified},
        {"ChineseTraditional", &LocEntry::ChineseTraditional},
        {"Korean", &LocEntry::Korean},
        {"Indonesian", &LocEntry::Indonesian},
        {"German", &LocEntry::German},
        {"Spanish", &LocEntry::Spanish},
        {"Italian", &LocEntry::Italian},
        {"Portuguese", &LocEntry::Portuguese},
        {"Russian", &LocEntry::Russian},
    }};
    return columns;
}

void LocEntry::PopulateMap() {
    m_translationMap.clear();
    m_translationMap.reserve(kLanguageColumns.size());
    for (const auto& entry : kLanguageColumns)
        m_translationMap.emplace(entry.language, entry.column);
}

const std::string& LocEntry::Get(engine::Language language) {
    // An empty map marks a row not looked up yet, which is why Get cannot be const.
    if (m_translationMap.empty()) PopulateMap();
    auto it = m_translationMap.find(language);
    // Only an unlisted language falls back to English; a listed one with an empty cell returns
    // that empty cell.
    return this->*(it != m_translationMap.end() ? it->second : &LocEntry::English);
}

void LocEntry::Clear() {
    for (const auto& info : Columns()) (this->*info.column).clear();
}

}  // namespace game
