/*
 * Locates a data file by trying folders in a fixed order, parses JSON from disk, and turns a JSON
 * value into a colour. The functions keep no state between calls and report failure as nullopt. Of
 * the three only the JSON reader logs, so a caller of the other two has to report a miss itself.
 */
#include "engine/render/detail/AssetFiles.h"

#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine::render_detail {

namespace fs = std::filesystem;

std::optional<fs::path> FindAssetFile(std::string_view relative, const std::string& assetsDir) {
    // With an error_code the check answers false for a path it cannot examine instead of throwing,
    // so the search goes on.
    std::error_code ec;
    auto hit = [&](const fs::path& dir) -> std::optional<fs::path> {
        fs::path p = dir / fs::path(std::string(relative));
        if (fs::is_regular_file(p, ec)) return p;
        return std::nullopt;
    };
    if (!assetsDir.empty()) return hit(assetsDir);
    if (const char* env = std::getenv("CC_ASSETS_DIR"); env && *env) {
        if (auto p = hit(env)) return p;
    }
    if (char* base = SDL_GetBasePath()) {
        fs::path exeDir(base);
        SDL_free(base);
        if (auto p = hit(exeDir / "assets")) return p;
        // The base path ends in a separator, which the first parent_path strips; the second climbs
        // a folder: "/game/bin/" gives "/game/bin", then "/game".
        if (auto p = hit(exeDir.parent_path().parent_path() / "assets")) return p;
    }
#ifdef CC_RENDER_SOURCE_ASSETS_DIR
    if (auto p = hit(CC_RENDER_SOURCE_ASSETS_DIR)) return p;
#endif
    return std::nullopt;
}

std::optional<nlohmann::json> ReadJsonFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error(fmt::format("Cannot read {}", path.string()));
        return std::nullopt;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    try {
        return nlohmann::json::parse(buffer.str());
    } catch (const nlohmann::json::parse_error& e) {
        Log::Error(fmt::format("{} is not valid JSON: {}", path.string(), e.what()));
        return std::nullopt;
    }
}

std::optional<Color> ParseColor(const nlohmann::json& value) {
    if (value.is_string()) {
        const std::string& s = value.get_ref<const std::string&>();
        if (s.size() != 7 && s.size() != 9) return std::nullopt;
        return Color::FromHtml(s);
    }
    if (value.is_array() && (value.size() == 3 || value.size() == 4)) {
        // Alpha starts at 1, so three numbers give an opaque colour: [2, 0.5, 0] becomes (1, 0.5,
        // 0, 1).
        float c[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < value.size(); ++i) {
            if (!value[i].is_number()) return std::nullopt;
            c[i] = Mathf::Clamp01(value[i].get<float>());
        }
        return Color{c[0], c[1], c[2], c[3]};
    }
    return std::nullopt;
}

}  // namespace engine::render_detail
