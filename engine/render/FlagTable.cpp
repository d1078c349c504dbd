/*
 * Reads flag designs from JSON into a table that is searched by two-letter code or by index.
 * LoadDefault finds the file and caches the parsed table, Load reads one file, and FromJson passes
 * each entry to ReadFlag, which passes each emblem to ReadEmblem. The readers report failure by
 * returning nullopt with a reason phrased to finish the caller's log line. A bad emblem costs only
 * itself, while any other fault drops the whole flag; both add to the same rejected count.
 */
#include "engine/render/FlagTable.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/render/detail/AssetFiles.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// The match is exact and case-sensitive, so "Circle" is unknown.
std::optional<FlagEmblem::Type> EmblemType(const std::string& s) {
    using T = FlagEmblem::Type;
    static const std::pair<const char*, T> names[] = {
        {"circle", T::Circle},   {"ring", T::Ring},         {"star", T::Star},
        {"cross", T::Cross},     {"saltire", T::Saltire},   {"triangle", T::Triangle},
        {"rect", T::Rect},       {"diagonal", T::Diagonal}, {"crescent", T::Crescent},
        {"rhombus", T::Rhombus}, {"polygon", T::Polygon},   {"unionjack", T::UnionJack},
    };
    for (const auto& [name, t] : names)
        if (s == name) return t;
    return std::nullopt;
}

// Reads an optional number member; false (logged by the caller) when present but not a number.
bool Number(const Json& obj, const char* key, float& out) {
    // A missing key counts as success and leaves `out` alone, so the field keeps the default from
    // its struct.
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_number()) return false;
    out = it->get<float>();
    return true;
}

// On failure `why` holds a phrase such as "has no type", which ReadFlag places after the flag code
// and emblem index.
std::optional<FlagEmblem> ReadEmblem(const Json& e, std::string& why) {
    if (!e.is_object()) {
        why = "is not an object";
        return std::nullopt;
    }
    auto type = e.find("type");
    if (type == e.end() || !type->is_string()) {
        why = "has no type";
        return std::nullopt;
    }
    auto t = EmblemType(type->get<std::string>());
    if (!t) {
        why = fmt::format("has an unknown type \"{}\"", type->get<std::string>());
        return std::nullopt;
    }
    FlagEmblem em;
    em.type = *t;
    // These keys are checked for every type, so a non-number "cut" rejects even a circle. The
    // first pair fixes the element type that the braced ones convert to.
    for (auto [key, field] : {std::pair{"x", &em.x},
                              {"y", &em.y},
                              {"r", &em.r},
                              {"w", &em.w},
                              {"h", &em.h},
                              {"inner", &em.inner},
                              {"rotation", &em.rotation},
                              {"cut", &em.cut},
                              {"cutR", &em.cutR}}) {
        if (!Number(e, key, *field)) {
            why = fmt::format("has a non-number \"{}\"", key);
            return std::nullopt;
        }
    }
    if (em.type == FlagEmblem::Type::Star) {
        // For stars "points" counts the tips; for polygons it lists the corners.
        float points = 5;
        if (!Number(e, "points", points)) {
            why = "has a non-number \"points\"";
            return std::nullopt;
        }
        // The fraction is dropped before clamping: 5.9 gives 5 tips, 2 gives 3 and 100 gives 32.
        em.points = std::clamp(static_cast<int>(points), 3, 32);
    }
    // Only the string "down" clears the flag; any other value means up, as does a missing key.
    if (auto dir = e.find("dir"); dir != e.end())
        em.up = !(dir->is_string() && dir->get<std::string>() == "down");
    // A union jack needs no "color", so one that is given is not even parsed.
    if (em.type != FlagEmblem::Type::UnionJack) {
        auto col = e.find("color");
        auto c = col == e.end() ? std::nullopt : render_detail::ParseColor(*col);
        if (!c) {
            why = "has no valid colour";
            return std::nullopt;
        }
        em.color = *c;
    }
    if (em.type == FlagEmblem::Type::Polygon) {
        auto pts = e.find("points");
        if (pts == e.end() || !pts->is_array() || pts->size() < 3) {
            why = "needs at least three points";
            return std::nullopt;
        }
        for (const Json& p : *pts) {
            if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) {
                why = "has a point that is not [x, y]";
                return std::nullopt;
            }
            em.polygon.push_back({p[0].get<float>(), p[1].get<float>()});
        }
    }
    return em;
}

// Emblems come last, after every check that can reject the flag. `rejected` counts only the
// emblems dropped here; the caller counts a dropped flag.
std::optional<FlagDesign> ReadFlag(const Json& f, std::string& why, std::string_view source,
                                   int& rejected) {
    if (!f.is_object()) {
        why = "is not an object";
        return std::nullopt;
    }
    FlagDesign d;
    auto code = f.find("code");
    // IndexOf reads the first two characters of each stored code without checking its length, so
    // no other length may enter the table.
    if (code == f.end() || !code->is_string() || code->get<std::string>().size() != 2) {
        why = "has no two-letter code";
        return std::nullopt;
    }
    d.code = code->get<std::string>();
    // Stored in upper case because IndexOf upper-cases only the code it is asked for. The unsigned
    // char cast is needed since toupper is undefined for negative values other than EOF.
    for (char& c : d.code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto name = f.find("name");
    if (name == f.end() || !name->is_string()) {
        why = fmt::format("({}) has no name", d.code);
        return std::nullopt;
    }
    d.name = name->get<std::string>();
    auto layout = f.find("layout");
    if (layout != f.end()) {
        if (!layout->is_string() || (*layout != "horizontal" && *layout != "vertical")) {
            why =
                fmt::format("({}) has a layout other than \"horizontal\" or \"vertical\"", d.code);
            return std::nullopt;
        }
        d.vertical = *layout == "vertical";
    }
    auto colors = f.find("colors");
    if (colors == f.end() || !colors->is_array() || colors->empty()) {
        why = fmt::format("({}) has no colours", d.code);
        return std::nullopt;
    }
    for (const Json& c : *colors) {
        auto col = render_detail::ParseColor(c);
        if (!col) {
            why = fmt::format("({}) has a colour that is not \"#RRGGBB\"", d.code);
            return std::nullopt;
        }
        d.colors.push_back(*col);
    }
    // Without this key `weights` stays empty; otherwise it matches `colors` one to one, so users
    // must handle both cases.
    if (auto w = f.find("weights"); w != f.end()) {
        if (!w->is_array() || w->size() != d.colors.size()) {
            why = fmt::format("({}) needs one weight per colour", d.code);
            return std::nullopt;
        }
        for (const Json& v : *w) {
            if (!v.is_number() || v.get<float>() <= 0) {
                why = fmt::format("({}) has a weight that is not a positive number", d.code);
                return std::nullopt;
            }
            d.weights.push_back(v.get<float>());
        }
    }
    // A missing ratio keeps the default 1.5 and passes. Both limits are exclusive, so exactly 5 is
    // rejected.
    if (!Number(f, "ratio", d.ratio) || !(d.ratio > 0.2f && d.ratio < 5.0f)) {
        why = fmt::format("({}) has a ratio outside 0.2..5", d.code);
        return std::nullopt;
    }
    if (auto ems = f.find("emblems"); ems != f.end() && ems->is_array()) {
        for (size_t i = 0; i < ems->size(); ++i) {
            std::string reason;
            if (auto em = ReadEmblem((*ems)[i], reason)) {
                d.emblems.push_back(std::move(*em));
            } else {
                Log::Warning(
                    fmt::format("{}: flag {} emblem {} {}; left out", source, d.code, i, reason));
                ++rejected;
            }
        }
    }
    return d;
}

}  // namespace

// Skipped entries take no slot, so a flag's table index can be lower than its position in the
// JSON: if entry 1 is bad, entry 2 lands at index 1. Log lines give the JSON position.
FlagTable FlagTable::FromJson(const Json& json, std::string_view source) {
    FlagTable table;
    auto list = json.is_object() ? json.find("flags") : json.end();
    if (!json.is_object() || list == json.end() || !list->is_array()) {
        Log::Error(fmt::format("{}: expected {{\"flags\": [...]}}", source));
        return table;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        std::string why;
        auto flag = ReadFlag((*list)[i], why, source, table.m_rejected);
        if (!flag) {
            Log::Warning(fmt::format("{}: flag entry {} {}; skipped", source, i, why));
            ++table.m_rejected;
            continue;
        }
        // The first entry with a code wins. The check works on the upper-cased code, so "fr" after
        // "FR" is a duplicate.
        if (table.Find(flag->code)) {
            Log::Warning(fmt::format("{}: flag code {} appears twice; the second is skipped",
                                     source, flag->code));
            ++table.m_rejected;
            continue;
        }
        table.m_flags.push_back(std::move(*flag));
    }
    return table;
}

FlagTable FlagTable::Load(const std::filesystem::path& file) {
    auto json = render_detail::ReadJsonFile(file);
    if (!json) return {};
    // Log lines name the file without its folders.
    return FromJson(*json, file.filename().string());
}

FlagTable FlagTable::LoadDefault(const std::string& assetsDir) {
    auto file = render_detail::FindAssetFile("flags/flags.json", assetsDir);
    if (!file) {
        Log::Error("Flag table flags/flags.json not found; flags draw as blank");
        return {};
    }
    // A shipped file, read once per process: every game scene and renderer asks for it (the
    // simulator boots a game per match, on several threads).
    static std::mutex mutex;
    static std::map<std::filesystem::path, FlagTable> loaded;
    // Held through the load, so threads asking at the same time wait for one parse instead of each
    // doing their own.
    std::lock_guard<std::mutex> lock(mutex);
    auto it = loaded.find(*file);
    // Searching first avoids running Load for a path already present. Whatever Load returns is
    // kept for the rest of the process, an empty table included.
    if (it == loaded.end()) it = loaded.emplace(*file, Load(*file)).first;
    // Returns a copy, made while the lock is still held, so callers share nothing with the cache.
    return it->second;
}

// The pointer refers to this table's own vector, so it must not outlive the table.
const FlagDesign* FlagTable::Find(std::string_view code) const {
    int i = IndexOf(code);
    return i < 0 ? nullptr : &m_flags[static_cast<size_t>(i)];
}

// A linear scan that returns the table index, or -1 for an absent code or one that is not two
// characters long.
int FlagTable::IndexOf(std::string_view code) const {
    if (code.size() != 2) return -1;
    char up[2] = {static_cast<char>(std::toupper(static_cast<unsigned char>(code[0]))),
                  static_cast<char>(std::toupper(static_cast<unsigned char>(code[1])))};
    for (size_t i = 0; i < m_flags.size(); ++i)
        if (m_flags[i].code[0] == up[0] && m_flags[i].code[1] == up[1]) return static_cast<int>(i);
    return -1;
}

}  // namespace engine
