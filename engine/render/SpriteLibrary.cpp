/*
 * Turns a sprite name and a requested size into an image, drawing it on first use and serving it
 * from the cache afterwards. Get rounds the size, looks up name and size together, then tries the
 * registered painters before the three built-in prefixes. Register refuses those prefixes, so a
 * painter and a built-in never compete for a name. Has follows the same order without drawing.
 */
#include "engine/render/SpriteLibrary.h"

#include <algorithm>
#include <charconv>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/render/detail/SpriteArt.h"

namespace engine {

namespace {
constexpr std::string_view kIcon = "icon/", kShape = "shape/", kFlag = "flag/";

bool StartsWith(std::string_view s, std::string_view prefix) {
    // substr stops at the end of a shorter string, so "ic" simply compares unequal to "icon/".
    return s.substr(0, prefix.size()) == prefix;
}

bool IsIcon(std::string_view id) {
    // These alternative ids are accepted before the id list is searched; IconNames reports only
    // what is in that list.
    if (id == "gear" || id == "x" || id == "camera") return true;
    const auto& ids = render_detail::IconIds();
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool IsShape(std::string_view id) {
    const auto& ids = render_detail::ShapeIds();
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}
}  // namespace

// A null style or flag table is replaced by a default-built one, so the rest of the class
// dereferences both pointers without checking.
SpriteLibrary::SpriteLibrary(std::shared_ptr<const StyleGuide> style,
                             std::shared_ptr<const FlagTable> flags, size_t cacheEntries)
    : m_style(style ? std::move(style) : std::make_shared<StyleGuide>()),
      m_flags(flags ? std::move(flags) : std::make_shared<FlagTable>()),
      m_cache(cacheEntries) {}

std::vector<std::string> SpriteLibrary::IconNames() {
    std::vector<std::string> out;
    for (const auto& id : render_detail::IconIds()) out.push_back(std::string(kIcon) + id);
    return out;
}

std::vector<std::string> SpriteLibrary::ShapeNames() {
    std::vector<std::string> out;
    for (const auto& id : render_detail::ShapeIds()) out.push_back(std::string(kShape) + id);
    return out;
}

int SpriteLibrary::QuantizeSize(int px) {
    px = std::clamp(px, 1, 2048);
    // The step grows with the size, which limits how many versions of a sprite fill the cache. The
    // division rounds up: 33 has step 8, and (33 + 7) / 8 * 8 gives 40. Zero and negative sizes
    // are clamped to 1 and come out as 4.
    int step = px <= 32 ? 4 : px <= 128 ? 8 : px <= 512 ? 16 : 32;
    return std::min(2048, (px + step - 1) / step * step);
}

const FlagDesign* SpriteLibrary::FlagFor(std::string_view id) const {
    if (id.empty()) return nullptr;
    // A leading digit commits the id to being a table index, with no later search by code. The
    // whole id must parse, so "12a" gives null, as does a number that overflows or lies past the
    // table's end.
    if (id[0] >= '0' && id[0] <= '9') {
        size_t index = 0;
        auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), index);
        if (ec != std::errc() || end != id.data() + id.size() || index >= m_flags->size())
            return nullptr;
        return &m_flags->at(index);
    }
    return m_flags->Find(id);
}

void SpriteLibrary::Register(std::string name, SpritePainter painter) {
    if (!painter || name.empty()) return;
    if (StartsWith(name, kIcon) || StartsWith(name, kShape) || StartsWith(name, kFlag)) {
        Log::Warning(fmt::format("Sprite \"{}\" is built in; not replaced", name));
        return;
    }
    // Must be read before the assignment below, which creates the entry. A first registration
    // needs no clearing, because Get caches nothing for a name it could not draw.
    const bool replaced = m_painters.count(name) != 0;
    m_painters[name] = std::move(painter);
    // Drawings of the old painter must not be served again.
    if (replaced) m_cache.Clear();
    m_warned.erase(name);
}

bool SpriteLibrary::Has(std::string_view name) const {
    if (m_painters.find(name) != m_painters.end()) return true;
    if (StartsWith(name, kIcon)) return IsIcon(name.substr(kIcon.size()));
    if (StartsWith(name, kShape)) return IsShape(name.substr(kShape.size()));
    if (StartsWith(name, kFlag)) return FlagFor(name.substr(kFlag.size())) != nullptr;
    return false;
}

float SpriteLibrary::NaturalAspect(std::string_view name) const {
    if (StartsWith(name, kFlag))
        if (const FlagDesign* f = FlagFor(name.substr(kFlag.size()))) return f->ratio;
    return 1.0f;
}

ImagePtr SpriteLibrary::Get(std::string_view name, int width, int height) {
    const int w = QuantizeSize(width), h = QuantizeSize(height);
    const std::string key = fmt::format("{}@{}x{}", name, w, h);
    if (ImagePtr* hit = m_cache.Find(key)) return *hit;

    render_detail::VectorCanvas canvas(w, h);
    bool ok = false;
    if (auto painter = m_painters.find(name); painter != m_painters.end()) {
        // Painters work in 100 by 100 design units whatever the pixel size, which agrees with the
        // aspect of 1 that NaturalAspect gives them.
        canvas.FitDesign(100, 100);
        SpriteCanvas surface(canvas);
        painter->second(surface);
        ok = true;
    } else if (StartsWith(name, kIcon)) {
        ok = render_detail::DrawIcon(name.substr(kIcon.size()), canvas, *m_style);
    } else if (StartsWith(name, kShape)) {
        ok = render_detail::DrawShape(name.substr(kShape.size()), canvas);
    } else if (StartsWith(name, kFlag)) {
        if (const FlagDesign* f = FlagFor(name.substr(kFlag.size()))) {
            render_detail::DrawFlag(*f, canvas);
            ok = true;
        }
    }
    if (!ok) {
        // insert reports true only for a name not yet in the set, which keeps a sprite requested
        // every frame from flooding the log.
        if (m_warned.insert(std::string(name)).second)
            Log::Warning(fmt::format("Unknown sprite \"{}\"", name));
        return nullptr;
    }
    ImagePtr image = canvas.Finish();
    return m_cache.Insert(key, image);
}

}  // namespace engine
