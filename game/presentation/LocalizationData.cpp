/*
 * Reads the table's JSON into plain row lists, then answers lookups from hash maps built out of
 * those lists. Load parses the resource and hands it to FromJson, which fills fonts and sprite
 * rows and leaves the text rows to ImportRows. The first lookup copies the rows into the maps, so
 * rows have to be complete before it. Each failure is logged and narrowed to the smallest part: a
 * cell, a row, or the whole text list.
 */
#include "game/presentation/LocalizationData.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/serial/JsonFields.h"
#include "engine/storage/Resources.h"

namespace game {

namespace {

// Gives failed lookups something lasting to return a reference to.
const std::string kEmpty;
// U+FFFD, what malformed UTF-8 is repaired to.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Cell of each language field in an import row: English is cell 1, cell 2 is the translator's
// note, the others follow from cell 3 in field order.
constexpr size_t CellOf(size_t columnIndex) {
    // Index 0 (English) gives cell 1, index 1 (French) gives 3 and index 11 (Russian) gives 13;
    // cell 2 is never produced.
    return columnIndex == 0 ? 1 : columnIndex + 2;
}

std::string Where(std::string_view asset, size_t row, size_t cell) {
    return std::string(asset) + ": row " + std::to_string(row) + " cell " + std::to_string(cell);
}

// The text of a cell; missing and null cells are empty, other types are logged and empty.
std::string CellText(const nlohmann::json& row, size_t cell, std::string_view asset,
                     size_t rowIndex) {
    // The size test has to come first, because indexing a const JSON array past its end is
    // undefined. Short rows are therefore allowed.
    if (cell >= row.size() || row[cell].is_null()) return {};
    if (row[cell].is_string()) {
        const auto& text = row[cell].get_ref<const std::string&>();
        // This only warns; the text is still used with its replacement characters.
        if (text.find(kReplacement) != std::string::npos)
            engine::Log::Warning(Where(asset, rowIndex, cell) +
                                 " holds malformed or replaced UTF-8; shown with U+FFFD");
        return text;
    }
    engine::Log::Warning(Where(asset, rowIndex, cell) + " is " + row[cell].type_name() +
                         ", not text; left empty");
    return {};
}

}  // namespace

LocalizationData LocalizationData::Load(const engine::Resources& resources) {
    auto text = resources.LoadText(kResourceName);
    engine::JsonParseOptions options;
    // A bad byte in one translation must not empty every text of the game.
    options.repairUtf8 = true;
    // A resource that could not be loaded and one that does not parse both end as nullopt and
    // share the error below.
    auto document = text ? engine::ParseJson(*text, kResourceName, options) : std::nullopt;
    if (!document) {
        engine::Log::Error(std::string(kResourceName) +
                           ": the table could not be read; every localised text is empty");
        return {};
    }
    return FromJson(*document, kResourceName);
}

LocalizationData LocalizationData::FromJson(const nlohmann::json& document,
                                            std::string_view asset) {
    LocalizationData data;
    if (!document.is_object()) {
        engine::Log::Error(std::string(asset) + " is not a JSON object; the table is empty");
        return data;
    }
    engine::JsonReader r(document, std::string(asset));
    // A font member that is absent keeps the default from the class.
    r.Field("defaultFont", data.defaultFont);
    r.Field("chineseSFont", data.chineseSFont);
    r.Field("chineseTFont", data.chineseTFont);
    r.Field("russianFont", data.russianFont);
    r.Field("japaneseFont", data.japaneseFont);
    r.Field("koreanFont", data.koreanFont);
    r.Field("liberationSans", data.liberationSans);
    r.Objects("locSpriteEntries", data.locSpriteEntries,
              [](engine::JsonReader& element, LocSpriteEntry& row) {
                  element.Field("ID", row.ID);
                  for (const auto& info : LocEntry::Columns())
                      element.Field(info.name, row.*info.column);
              });
    // ImportRows touches only the text rows, so a bad "result" still leaves fonts and sprites
    // usable.
    data.ImportRows(document, asset);
    return data;
}

void LocalizationData::ParseFromJSONString(std::string_view jsonString) {
    // Cleared before parsing, so a document that fails to parse leaves no rows instead of the old
    // ones.
    locEntries.clear();
    auto document = engine::ParseJson(jsonString, kResourceName);
    if (document) ImportRows(*document, kResourceName);
}

void LocalizationData::ImportRows(const nlohmann::json& document, std::string_view asset) {
    locEntries.clear();
    // end() stands for both a document that is not an object and a missing member; it is tested
    // before the iterator is dereferenced.
    const auto result = document.is_object() ? document.find("result") : document.end();
    if (result == document.end() || !result->is_array()) {
        engine::Log::Error(std::string(asset) + ": no \"result\" array of rows; no texts");
        return;
    }
    const auto& columns = LocEntry::Columns();
    for (size_t i = 0; i < result->size(); ++i) {
        const nlohmann::json& row = (*result)[i];
        if (!row.is_array()) {
            engine::Log::Warning(std::string(asset) + ": row " + std::to_string(i) +
                                 " is not an array of cells; skipped");
            continue;
        }
        // Blank spreadsheet lines come through with an empty ID: skipped without a word.
        std::string id = CellText(row, 0, asset, i);
        if (id.empty()) continue;
        // The reference is used only within this pass, as the next emplace_back may move the rows.
        LocEntry& entry = locEntries.emplace_back();
        entry.ID = std::move(id);
        for (size_t c = 0; c < columns.size(); ++c)
            entry.*columns[c].column = CellText(row, CellOf(c), asset, i);
    }
}

void LocalizationData::_populateEntriesMap() {
    m_entriesMap.clear();
    m_spriteEntriesMap.clear();
    m_entriesMap.reserve(locEntries.size());
    m_spriteEntriesMap.reserve(locSpriteEntries.size());
    // Rows are copied, so later edits to the lists do not reach the maps. try_emplace keeps an
    // existing entry: of two rows with the same ID, the second is ignored.
    for (const auto& row : locEntries) m_entriesMap.try_emplace(row.ID, row);
    for (const auto& row : locSpriteEntries) m_spriteEntriesMap.try_emplace(row.ID, row);
    // A flag, not a test for empty maps, because a table without rows would otherwise be rebuilt
    // on each lookup.
    m_mapsBuilt = true;
}

LocalizationData::IdMap<LocEntry>& LocalizationData::entriesMap() {
    if (!m_mapsBuilt) _populateEntriesMap();
    return m_entriesMap;
}

LocalizationData::IdMap<LocSpriteEntry>& LocalizationData::SpriteEntriesMap() {
    if (!m_mapsBuilt) _populateEntriesMap();
    return m_spriteEntriesMap;
}

const std::string& LocalizationData::Get(std::string_view id) {
    return Get(id, CurrentLanguage());
}

const std::string& LocalizationData::Get(std::string_view id, engine::Language language) {
    auto& map = entriesMap();
    // The transparent hash and comparison let find take the string_view without building a
    // std::string.
    auto it = map.find(id);
    // Both branches are lvalues of the same type, so the result refers to the stored text and not
    // to a temporary.
    return it == map.end() ? kEmpty : it->second.Get(language);
}

const std::string& LocalizationData::GetSprite(std::string_view id) {
    return GetSprite(id, CurrentLanguage());
}

const std::string& LocalizationData::GetSprite(std::string_view id, engine::Language language) {
    auto& map = SpriteEntriesMap();
    auto it = map.find(id);
    return it == map.end() ? kEmpty : it->second.Get(language);
}

bool LocalizationData::HasLoc(std::string_view id) {
    return entriesMap().contains(id);
}

const std::string& LocalizationData::GetFont() {
    return GetFont(CurrentLanguage());
}

const std::string& LocalizationData::GetFont(engine::Language language) {
    using engine::Language;
    // The keys are copied on first use: changing a font field afterwards has no effect, except for
    // defaultFont, which is read on each call.
    if (m_fontMapping.empty()) {
        // Generic Chinese arrives as ChineseSimplified. English, French, Italian, Indonesian
        // and all others take defaultFont.
        m_fontMapping = {
            {Language::ChineseSimplified, chineseSFont},
            {Language::ChineseTraditional, chineseTFont},
            {Language::Russian, russianFont},
            {Language::Japanese, japaneseFont},
            {Language::Korean, koreanFont},
            {Language::Portuguese, liberationSans},
            {Language::Spanish, liberationSans},
            {Language::German, liberationSans},
        };
    }
    auto it = m_fontMapping.find(language);
    return it == m_fontMapping.end() ? defaultFont : it->second;
}

engine::Language LocalizationData::CurrentLanguage() {
    engine::Scene* scene = engine::Scene::Current();
    // Unknown has no column and no font entry, so without a scene lookups give English and
    // defaultFont.
    if (!scene) return engine::Language::Unknown;
    return scene->GetSystem<engine::Platform>().language().language;
}

}  // namespace game
