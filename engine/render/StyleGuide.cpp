/*
 * Builds the style in two layers: the constructor fills in every default, then Load writes the
 * usable entries of a JSON file over them. Each entry is checked by itself, so one bad value does
 * not discard its neighbours. Lookups by name then read the resulting maps; a missing colour is
 * logged once, while a missing size quietly gives zero.
 */
#include "engine/render/StyleGuide.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/render/detail/AssetFiles.h"

namespace engine {

StyleGuide::StyleGuide() {
    // Bright, saturated casual colours; the icons and flags reference these names.
    const std::pair<const char*, Color> colours[] = {
        {"sky", Color::FromBytes(0x5B, 0xC8, 0xF5)},
        {"skyDeep", Color::FromBytes(0x2E, 0x8B, 0xE6)},
        {"grass", Color::FromBytes(0x7E, 0xD9, 0x57)},
        {"grassDark", Color::FromBytes(0x3F, 0xA3, 0x3C)},
        {"gold", Color::FromBytes(0xFF, 0xC8, 0x3D)},
        {"goldDark", Color::FromBytes(0xE0, 0x8E, 0x0B)},
        {"goldLight", Color::FromBytes(0xFF, 0xE8, 0x8A)},
        {"orange", Color::FromBytes(0xFF, 0x8A, 0x3D)},
        {"red", Color::FromBytes(0xFF, 0x4D, 0x5E)},
        {"redDark", Color::FromBytes(0xC7, 0x25, 0x3E)},
        {"pink", Color::FromBytes(0xFF, 0x6F, 0xB5)},
        {"purple", Color::FromBytes(0x9B, 0x5D, 0xE5)},
        {"blue", Color::FromBytes(0x3D, 0x7B, 0xFF)},
        {"blueDark", Color::FromBytes(0x25, 0x4E, 0xC7)},
        {"cyan", Color::FromBytes(0x3D, 0xE0, 0xFF)},
        {"cyanDark", Color::FromBytes(0x1A, 0x9C, 0xD8)},
        {"cyanLight", Color::FromBytes(0xB8, 0xF4, 0xFF)},
        {"green", Color::FromBytes(0x4C, 0xD9, 0x64)},
        {"greenDark", Color::FromBytes(0x2A, 0x9D, 0x45)},
        {"white", Color::FromBytes(0xFF, 0xFF, 0xFF)},
        {"cream", Color::FromBytes(0xFF, 0xF6, 0xE0)},
        {"grey", Color::FromBytes(0xB8, 0xC2, 0xCC)},
        {"greyDark", Color::FromBytes(0x5A, 0x67, 0x78)},
        {"ink", Color::FromBytes(0x2B, 0x2D, 0x42)},
        {"playerTeam", Color::FromBytes(0x3D, 0x7B, 0xFF)},
        {"enemyTeam", Color::FromBytes(0xFF, 0x4D, 0x5E)},
    };
    // Each name holds its own copy of a colour. "playerTeam" starts out equal to "blue", but
    // changing "blue" in a file leaves "playerTeam" as it was.
    for (const auto& [name, c] : colours) m_palette.emplace(name, c);
    m_radii = {{"small", 12.0f}, {"medium", 24.0f}, {"large", 40.0f}, {"pill", 999.0f}};
    m_outlines = {{"thin", 3.0f}, {"medium", 5.0f}, {"thick", 8.0f}};
}

namespace {
void ReadSizes(const nlohmann::json& root, const char* member,
               std::map<std::string, float, std::less<>>& out, const std::string& file) {
    // An absent section is normal and leaves the defaults without a warning; a section of the
    // wrong type is logged and skipped whole.
    auto it = root.find(member);
    if (it == root.end()) return;
    if (!it->is_object()) {
        Log::Warning(fmt::format("{}: \"{}\" should be an object of numbers", file, member));
        return;
    }
    for (auto& [key, value] : it->items()) {
        if (value.is_number()) {
            // Overwrites a default or adds a new name. Whole numbers count too, so 12 is stored as
            // 12.0, but the string "12" is logged and ignored.
            out[key] = value.get<float>();
        } else {
            Log::Warning(fmt::format("{}: {}.{} should be a number", file, member, key));
        }
    }
}
}  // namespace

StyleGuide StyleGuide::Load(const std::filesystem::path& file) {
    // Starts from the full defaults, so each early return below still hands back a complete style.
    StyleGuide style;
    auto json = render_detail::ReadJsonFile(file);
    if (!json) return style;
    const std::string name = file.filename().string();
    if (!json->is_object()) {
        Log::Warning(fmt::format("{}: the style guide should be an object; using defaults", name));
        return style;
    }
    if (auto it = json->find("palette"); it != json->end() && it->is_object()) {
        for (auto& [key, value] : it->items()) {
            if (auto c = render_detail::ParseColor(value)) {
                // Names outside the built-in palette are added, so a file can introduce colours of
                // its own. A file holding just "gold" changes that one entry and keeps the others.
                style.m_palette[key] = *c;
            } else {
                Log::Warning(
                    fmt::format("{}: palette.{} is not a colour (\"#RRGGBB\")", name, key));
            }
        }
    }
    ReadSizes(*json, "cornerRadius", style.m_radii, name);
    ReadSizes(*json, "outlineWidth", style.m_outlines, name);
    if (auto it = json->find("shadow"); it != json->end() && it->is_object()) {
        if (auto off = it->find("offset"); off != it->end()) {
            // The array and size tests come before the indexing, so only elements that exist are
            // read. Both must be numbers, or the default offset stays whole instead of being half
            // replaced.
            if (off->is_array() && off->size() == 2 && (*off)[0].is_number() &&
                (*off)[1].is_number()) {
                style.m_shadowOffset = {(*off)[0].get<float>(), (*off)[1].get<float>()};
            } else {
                Log::Warning(fmt::format("{}: shadow.offset should be [x, y]", name));
            }
        }
        // Handled apart from the offset: a bad offset does not stop a good colour from being
        // applied, nor the reverse.
        if (auto col = it->find("color"); col != it->end()) {
            if (auto c = render_detail::ParseColor(*col)) {
                style.m_shadowColor = *c;
            } else {
                Log::Warning(fmt::format("{}: shadow.color is not a colour", name));
            }
        }
    }
    return style;
}

StyleGuide StyleGuide::LoadDefault(const std::string& assetsDir) {
    // With no file found there is nothing to overlay, so the plain defaults are returned.
    // Otherwise Load does the work and reports its own problems.
    auto file = render_detail::FindAssetFile("style/style.json", assetsDir);
    if (!file) {
        Log::Warning("Style guide style/style.json not found; using the built-in style");
        return StyleGuide();
    }
    return Load(*file);
}

Color StyleGuide::color(std::string_view name, Color fallback) const {
    auto it = m_palette.find(name);
    if (it != m_palette.end()) return it->second;
    // A failed lookup writes to the mutable m_warned even though the method is const, so threads
    // sharing one guide need their own locking. The default fallback is magenta, which makes a
    // missing name stand out on screen.
    if (m_warned.insert(std::string(name)).second)
        Log::Warning(fmt::format("Style guide has no colour \"{}\"", name));
    return fallback;
}

float StyleGuide::cornerRadius(std::string_view name) const {
    auto it = m_radii.find(name);
    // Zero means a square corner here and no outline width below, so callers can use the result
    // without testing whether the name exists.
    return it == m_radii.end() ? 0.0f : it->second;
}

float StyleGuide::outlineWidth(std::string_view name) const {
    auto it = m_outlines.find(name);
    return it == m_outlines.end() ? 0.0f : it->second;
}

}  // namespace engine
