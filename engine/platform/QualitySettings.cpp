/*
 * Keeps a list of quality presets and the index of the one in force, and replaces the list from
 * JSON on request. LoadFromFile passes its text to LoadFromJson, which reads the presets one by
 * one through ReadPreset and ReadMember and swaps them in only once at least one is usable. The
 * rule that holds it together is that the list is never empty and m_level is a valid index into
 * it, because current() indexes without a check. Clamp enforces the index part, and levelChanged
 * is raised after the new state is stored.
 */
#include "engine/platform/QualitySettings.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <type_traits>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {

namespace {

using nlohmann::json;

// A member of the wrong type is reported and the field keeps its value.
template <class T>
void ReadMember(const json& obj, const char* name, T& out, std::string_view where) {
    auto it = obj.find(name);
    if (it == obj.end()) return;
    constexpr bool isBool = std::is_same_v<T, bool>, isFloat = std::is_floating_point_v<T>;
    // A float field also takes a whole number such as 1, but an integer field refuses 2.0, which
    // JSON parsing stores as floating point.
    bool ok = isBool ? it->is_boolean() : isFloat ? it->is_number() : it->is_number_integer();
    if (!ok) {
        Log::Warning(fmt::format("Quality presets ({}.{}): expected {}, got {}; skipped", where,
                                 name,
                                 isBool    ? "true or false"
                                 : isFloat ? "a number"
                                           : "an integer",
                                 it->type_name()));
        return;
    }
    out = it->get<T>();
}

std::optional<QualityPreset> ReadPreset(const json& p, const std::string& where) {
    // The order matters: operator[] on a const json value needs an object that has the key, and
    // get_ref needs a string, so each test guards the next.
    if (!p.is_object() || !p.contains("name") || !p["name"].is_string() ||
        p["name"].get_ref<const std::string&>().empty()) {
        Log::Warning(fmt::format("Quality presets ({}): a preset needs a name; skipped", where));
        return std::nullopt;
    }
    QualityPreset preset;
    preset.name = p["name"].get<std::string>();
    ReadMember(p, "trails", preset.trails, where);
    ReadMember(p, "particleBudget", preset.particleBudget, where);
    ReadMember(p, "antiAliasing", preset.antiAliasing, where);
    ReadMember(p, "outlineDetail", preset.outlineDetail, where);
    ReadMember(p, "shadowDetail", preset.shadowDetail, where);
    ReadMember(p, "trailLength", preset.trailLength, where);
    ReadMember(p, "renderScale", preset.renderScale, where);
    // Counts have a lower bound only: -5 becomes 0, while a large number is kept as given.
    preset.particleBudget = std::max(preset.particleBudget, 0);
    preset.antiAliasing = std::max(preset.antiAliasing, 0);
    // The finite test comes first because clamp would let a NaN through. A value of 1.5 becomes 1,
    // and a non-finite one falls back to the full length.
    preset.trailLength =
        std::isfinite(preset.trailLength) ? std::clamp(preset.trailLength, 0.0f, 1.0f) : 1.0f;
    // Below a quarter the picture turns to mush; above 1 it would cost without showing more.
    preset.renderScale =
        std::isfinite(preset.renderScale) ? std::clamp(preset.renderScale, 0.25f, 1.0f) : 1.0f;
    return preset;
}

}  // namespace

QualitySettings::QualitySettings() : m_presets(DefaultPresets()), m_level(DefaultLevel()) {}

QualitySettings::QualitySettings(std::vector<QualityPreset> presets, int level)
    : m_presets(std::move(presets)) {
    // The list must be filled before Clamp runs, which takes count() - 1 as the top level and
    // reads a preset's name for its warning.
    if (m_presets.empty()) {
        Log::Warning("Quality settings need at least one preset; using the default presets");
        m_presets = DefaultPresets();
    }
    m_level = Clamp(level);
}

std::vector<QualityPreset> QualitySettings::DefaultPresets() {
    // name, trails, particles, AA samples, outlines, shadows, trail length, render scale.
    return {
        {"Very Low", false, 32, 0, 0, 0, 0.0f, 0.5f},  {"Low", false, 96, 0, 1, 0, 0.0f, 0.75f},
        {"Medium", true, 192, 2, 1, 1, 0.5f, 1.0f},    {"High", true, 384, 2, 2, 1, 1.0f, 1.0f},
        {"Very High", true, 768, 4, 2, 2, 1.0f, 1.0f}, {"Ultra", true, 1536, 8, 2, 2, 1.0f, 1.0f},
    };
}

// With six presets the top is 5, so 9 gives 5 and -2 gives 0, both with a warning; a level in
// range passes silently.
int QualitySettings::Clamp(int level) const {
    int top = count() - 1;
    if (level >= 0 && level <= top) return level;
    int clamped = std::clamp(level, 0, top);
    Log::Warning(fmt::format("Quality level {} is out of range 0..{}; using {} ({})", level, top,
                             clamped, m_presets[static_cast<size_t>(clamped)].name));
    return clamped;
}

// The level is clamped before it is compared, so asking for 9 while at 5 warns but raises no
// event. m_level is stored first, so a handler that reads current() sees the new preset.
void QualitySettings::SetQualityLevel(int level) {
    int next = Clamp(level);
    if (next == m_level) return;
    m_level = next;
    levelChanged.Invoke(m_level);
}

std::vector<std::string> QualitySettings::names() const {
    std::vector<std::string> out;
    out.reserve(m_presets.size());
    for (const auto& p : m_presets) out.push_back(p.name);
    return out;
}

bool QualitySettings::LoadFromJson(std::string_view jsonText, std::string_view source) {
    json root = json::parse(jsonText, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded() || !root.is_object() || !root.contains("presets") ||
        !root["presets"].is_array()) {
        Log::Warning(fmt::format(
            "Quality presets ({}): expected an object with a \"presets\" array; keeping the "
            "current presets",
            source));
        return false;
    }
    // Presets gather in a separate list, so a refusal further down leaves the current ones
    // untouched. Skipped entries close up: if presets[0] has no name, presets[1] becomes level 0,
    // and "default" counts in that shortened list.
    std::vector<QualityPreset> loaded;
    const json& list = root["presets"];
    for (size_t i = 0; i < list.size(); ++i)
        if (auto p = ReadPreset(list[i], fmt::format("{} presets[{}]", source, i)))
            loaded.push_back(std::move(*p));
    if (loaded.empty()) {
        Log::Warning(
            fmt::format("Quality presets ({}): no usable preset; keeping the current "
                        "presets",
                        source));
        return false;
    }
    // Without a usable "default" the current level number is carried over and fitted to the new
    // list: level 3 with two presets loaded becomes 1.
    int wanted = m_level;
    if (auto it = root.find("default"); it != root.end()) {
        if (it->is_number_integer())
            wanted = it->get<int>();
        else
            Log::Warning(
                fmt::format("Quality presets ({}.default): expected an integer, got {}; "
                            "skipped",
                            source, it->type_name()));
    }
    int before = m_level;
    m_presets = std::move(loaded);
    // Clamp measures against m_presets, so the new list has to be in place by now. The event
    // depends on the index alone; new presets at the same index raise nothing.
    m_level = Clamp(wanted);
    if (m_level != before) levelChanged.Invoke(m_level);
    return true;
}

bool QualitySettings::LoadFromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Warning(
            fmt::format("Quality presets: cannot read '{}'; keeping the current presets", path));
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return LoadFromJson(text.str(), path);
}

}  // namespace engine
