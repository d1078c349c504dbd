/*
 * Finds and reads data files under one Resources folder, by names that may leave out the
 * extension. Locate picks the folder once; the single-file loaders then share one path, in which
 * the name is checked, resolved against the root by trying extensions in order, and read with a
 * size limit. LoadAllJson instead walks a whole subfolder and skips the files it cannot use. An
 * object without a root can still be called and finds nothing.
 */
#include "engine/storage/Resources.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/FileText.h"
#include "engine/core/Log.h"
#include "engine/serial/JsonFields.h"
#include "engine/storage/DataPaths.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kTextExtensions = {".txt", ".json", ".bytes"};
const std::vector<std::string> kBytesExtensions = {".bytes", ".txt", ".json"};
const std::vector<std::string> kJsonExtensions = {".json", ".txt"};

// Control characters (a NUL above all) shown as \xNN so the log line stays one readable line.
std::string Printable(std::string_view s) {
    std::string out;
    for (char c : s) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and count as
        // control characters; with it, UTF-8 text passes through unchanged.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            out += fmt::format("\\x{:02x}", static_cast<unsigned char>(c));
        else
            out += c;
    }
    return out;
}

// Names are relative, '/'-separated and never step out of the folder.
bool SafeName(std::string_view name) {
    // System calls take C strings, so a NUL would cut the name short and the file opened would not
    // be the one checked.
    if (name.find('\0') != std::string_view::npos) return false;
    if (name.find('\\') != std::string_view::npos) return false;
    if (fs::path(std::string(name)).has_root_path()) return false;
    size_t start = 0;
    // Whole parts are compared, so "a..b/c" passes while "a/../b" is refused. An empty name passes
    // as well; Resolve turns it away itself.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

bool CheckName(std::string_view name) {
    if (SafeName(name)) return true;
    Log::Error(
        fmt::format("Resources: refused \"{}\": a resource name must stay inside the "
                    "resources folder",
                    Printable(name)));
    return false;
}

std::optional<std::string> ReadFile(const fs::path& file) {
    std::string error;
    auto text = ReadFileText(file, kMaxAssetFileBytes, error);
    if (!text) Log::Error(fmt::format("Resources: cannot read \"{}\" ({})", file.string(), error));
    return text;
}

bool HasResourcesFolder(const fs::path& assets) {
    std::error_code ec;
    return !assets.empty() && fs::is_directory(assets / "Resources", ec);
}

}  // namespace

Resources::Resources(fs::path root) : m_root(std::move(root)) {}

// An explicit folder is final: when it has no Resources subfolder, nothing else is tried. The
// environment variable only warns and falls through to the folders near the executable.
Resources Resources::Locate(const std::string& assetsDir) {
    auto use = [](const fs::path& assets) {
        Log::Info(fmt::format("Resources: reading \"{}\"", (assets / "Resources").string()));
        return Resources(assets / "Resources");
    };
    if (!assetsDir.empty()) {
        if (HasResourcesFolder(assetsDir)) return use(assetsDir);
        Log::Error(fmt::format("Resources: \"{}\" has no Resources folder", assetsDir));
        return Resources(fs::path());
    }
    if (const char* env = std::getenv("CC_ASSETS_DIR"); env && *env) {
        if (HasResourcesFolder(env)) return use(env);
        Log::Warning(fmt::format("Resources: CC_ASSETS_DIR \"{}\" has no Resources folder", env));
    }
    std::vector<fs::path> candidates;
    if (fs::path exe = DataPaths::ExecutableFolder(); !exe.empty()) {
        // For an executable in /opt/game/bin this tries /opt/game/bin/assets, then
        // /opt/game/assets.
        candidates.push_back(exe / "assets");
        candidates.push_back(exe.parent_path() / "assets");
    }
#ifdef CC_SOURCE_ASSETS_DIR
    candidates.emplace_back(CC_SOURCE_ASSETS_DIR);
#endif
    for (const fs::path& c : candidates)
        if (HasResourcesFolder(c)) return use(c);
    Log::Error(
        "Resources: no assets folder found (set CC_ASSETS_DIR to the folder holding "
        "Resources/)");
    return Resources(fs::path());
}

// Asks the disk on each call, so the answer can change if the folder is removed later.
bool Resources::valid() const {
    std::error_code ec;
    return !m_root.empty() && fs::is_directory(m_root, ec);
}

std::optional<fs::path> Resources::Resolve(std::string_view name,
                                           const std::vector<std::string>& extensions) const {
    // An empty name is turned away because adding an extension to the root would look for a file
    // called just ".json".
    if (!CheckName(name) || name.empty() || m_root.empty()) return std::nullopt;
    const fs::path base = m_root / fs::path(std::string(name));
    std::error_code ec;
    if (fs::is_regular_file(base, ec)) return base;
    for (const std::string& ext : extensions) {
        fs::path candidate = base;
        // Appended rather than replaced, so dots in a name survive: "level.1" becomes
        // "level.1.json".
        candidate += ext;
        if (fs::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

std::optional<fs::path> Resources::Find(std::string_view name,
                                        const std::vector<std::string>& extensions) const {
    // Resolve refuses the name again and logs why; returning here avoids a second, misleading "no
    // resource" warning.
    if (!SafeName(name)) return Resolve(name, extensions);  // logs the refusal
    auto file = Resolve(name, extensions);
    if (!file) Log::Warning(fmt::format("Resources: no resource \"{}\"", Printable(name)));
    return file;
}

std::optional<std::string> Resources::LoadText(std::string_view name) const {
    auto file = Find(name, kTextExtensions);
    return file ? ReadFile(*file) : std::nullopt;
}

std::optional<std::vector<std::uint8_t>> Resources::LoadBytes(std::string_view name) const {
    auto file = Find(name, kBytesExtensions);
    if (!file) return std::nullopt;
    auto text = ReadFile(*file);
    if (!text) return std::nullopt;
    return std::vector<std::uint8_t>(text->begin(), text->end());
}

std::optional<nlohmann::json> Resources::LoadJson(std::string_view name) const {
    auto file = Find(name, kJsonExtensions);
    if (!file) return std::nullopt;
    auto text = ReadFile(*file);
    if (!text) return std::nullopt;
    return ParseJson(*text, name);
}

std::map<std::string, nlohmann::json> Resources::LoadAllJson(std::string_view folder) const {
    std::map<std::string, nlohmann::json> out;
    // An empty folder name is allowed here and means the whole root.
    if (!CheckName(folder) || m_root.empty()) return out;
    const fs::path dir = m_root / fs::path(std::string(folder));
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        Log::Warning(fmt::format("Resources: no resource folder \"{}\"", Printable(folder)));
        return out;
    }
    fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec);
    // A listing failure ends the loop through ec instead of throwing, and what was loaded before
    // it is still returned.
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path& file = it->path();
        if (file.extension() != ".json" || !it->is_regular_file(ec)) continue;
        // Keys are paths below the folder, without the extension and with '/' on every platform:
        // for folder "levels", the file levels/a/1.json gets the key "a/1" and is parsed under the
        // name "levels/a/1".
        fs::path rel = file.lexically_relative(dir);
        rel.replace_extension();
        std::string key = rel.generic_string();
        std::string assetName = folder.empty() ? key : fmt::format("{}/{}", folder, key);
        auto text = ReadFile(file);
        if (!text) continue;
        if (auto json = ParseJson(*text, assetName)) out.emplace(std::move(key), std::move(*json));
    }
    if (ec)
        Log::Error(fmt::format("Resources: cannot list \"{}\": {}", dir.string(), ec.message()));
    return out;
}

}  // namespace engine
