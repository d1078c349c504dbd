#pragma once
// Finding the render module's data files (style guide, flag table) under the assets folder,
// and the JSON colour notation they share.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"

namespace engine::render_detail {

// `relative` is one of the module's own fixed names ("style/style.json"). Looks in
// `assetsDir` when not empty (and only there), else CC_ASSETS_DIR, assets/ beside the
// executable or one folder up, then the source tree's assets.
std::optional<std::filesystem::path> FindAssetFile(std::string_view relative,
                                                   const std::string& assetsDir);

// Reads and parses a JSON file; logs and gives nullopt when unreadable or malformed.
std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& path);

// "#RRGGBB" or "#RRGGBBAA" (case-insensitive), or [r, g, b(, a)] in 0..1.
std::optional<Color> ParseColor(const nlohmann::json& value);

}  // namespace engine::render_detail
