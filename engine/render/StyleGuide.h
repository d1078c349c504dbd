#pragma once
// The look of the game's procedural art: a palette of named colours, corner radii, outline
// widths and the drop shadow, read from assets/style/style.json at start. Every value has a
// default in code, so a missing or partly broken file still gives the full style.
//
// style.json: {"palette": {"gold": "#FFC83D", ...}, "cornerRadius": {"small": 12, ...},
//              "outlineWidth": {"thin": 3, ...}, "shadow": {"offset": [0, 6], "color":
//              "#00000040"}}
// Sizes are pixels at the 1080x1920 reference resolution.
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

class StyleGuide {
public:
    // The built-in defaults.
    StyleGuide();
    // Defaults overlaid with `file`; a missing file or bad value is logged and keeps its default.
    static StyleGuide Load(const std::filesystem::path& file);
    // assets/style/style.json from the assets folder (see Resources for the search order).
    static StyleGuide LoadDefault(const std::string& assetsDir = {});

    // A palette colour; an unknown name is logged once and gives `fallback`.
    Color color(std::string_view name, Color fallback = Color::FromBytes(255, 0, 255)) const;
    bool HasColor(std::string_view name) const { return m_palette.find(name) != m_palette.end(); }
    void SetColor(std::string name, Color c) { m_palette[std::move(name)] = c; }
    const std::map<std::string, Color, std::less<>>& palette() const { return m_palette; }

    // Named sizes ("small", "medium", "large"; "thin", "thick"); unknown names give 0.
    float cornerRadius(std::string_view name) const;
    float outlineWidth(std::string_view name) const;
    Vector2 shadowOffset() const { return m_shadowOffset; }
    Color shadowColor() const { return m_shadowColor; }

private:
    std::map<std::string, Color, std::less<>> m_palette;
    std::map<std::string, float, std::less<>> m_radii;
    std::map<std::string, float, std::less<>> m_outlines;
    Vector2 m_shadowOffset{0, 6};
    Color m_shadowColor{0, 0, 0, 0.25f};
    mutable std::set<std::string, std::less<>> m_warned;
};

}  // namespace engine
