#include "engine/render/FontLibrary.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <unordered_map>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/render/detail/Pixel.h"
#include "engine/render/detail/TextWrap.h"

namespace engine {

namespace {
constexpr const char* kLiberation =
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
constexpr const char* kLiberationBold =
    "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf";
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr const char* kCjkBold = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";
constexpr int kMaxOpenFonts = 48;
}  // namespace

std::vector<FontFace> FontLibrary::DefaultFaces() {
    // Face order in NotoSansCJK-*.ttc (fc-query): 0 JP, 1 KR, 2 SC, 3 TC, 4 HK.
    return {
        {"latin", kLiberation, kLiberationBold, 0},
        {"cyrillic", kLiberation, kLiberationBold, 0},
        {"sc", kCjk, kCjkBold, 2},
        {"tc", kCjk, kCjkBold, 3},
        {"ja", kCjk, kCjkBold, 0},
        {"ko", kCjk, kCjkBold, 1},
        {"dejavu", kDejaVu, kDejaVuBold, 0},
    };
}

struct FontLibrary::Impl {
    std::vector<FontFace> faces;
    bool ttfReady = false;
    // Open fonts by "<face>|<bold>|<size>", closed oldest first beyond kMaxOpenFonts.
    std::unordered_map<std::string, TTF_Font*> open;
    std::vector<std::string> openOrder;
    std::set<std::string> failedFiles;  // logged once each
    std::set<std::string> warnedKeys;
    std::unordered_map<std::string, int> resolved;  // key -> face index usable, -1 none
    bool warnedNoFont = false;
    render_detail::LruCache<ImagePtr> lines;
    std::unordered_map<std::string, Vector2> measures;

    explicit Impl(size_t entries) : lines(entries) {}

    ~Impl() {
        for (auto& [k, f] : open) TTF_CloseFont(f);
        if (ttfReady) TTF_Quit();
    }

    static bool FileExists(const std::string& path) {
        std::error_code ec;
        return !path.empty() && std::filesystem::is_regular_file(path, ec);
    }

    int FaceIndexOf(const std::string& key) const {
        for (size_t i = 0; i < faces.size(); ++i)
            if (faces[i].key == key) return static_cast<int>(i);
        return -1;
    }

    // The face to use for `key`: its own when its file exists, else the first that does.
    int Resolve(const std::string& key) {
        if (auto it = resolved.find(key); it != resolved.end()) return it->second;
        int wanted = FaceIndexOf(key);
        if (wanted < 0) {
            Log::Warning(fmt::format("Unknown font key \"{}\"; using \"latin\"", key));
            wanted = FaceIndexOf("latin");
        }
        int chosen = -1;
        if (wanted >= 0 && FileExists(faces[static_cast<size_t>(wanted)].regularPath))
            chosen = wanted;
        if (chosen < 0) {
            for (size_t i = 0; i < faces.size() && chosen < 0; ++i)
                if (FileExists(faces[i].regularPath)) chosen = static_cast<int>(i);
            std::string missing =
                wanted >= 0 ? faces[static_cast<size_t>(wanted)].regularPath : std::string("?");
            if (chosen >= 0) {
                Log::Warning(fmt::format("Font for \"{}\" is missing ({}); using \"{}\"", key,
                                         missing, faces[static_cast<size_t>(chosen)].key));
            } else if (!warnedNoFont) {
                warnedNoFont = true;
                Log::Error("No font file found; text will not be drawn");
            }
        }
        resolved[key] = chosen;
        return chosen;
    }

    TTF_Font* Font(const std::string& key, int sizePx, bool bold) {
        if (!ttfReady) return nullptr;
        int face = Resolve(key);
        if (face < 0) return nullptr;
        sizePx = std::clamp(sizePx, 1, 512);
        const FontFace& f = faces[static_cast<size_t>(face)];
        bool ownBold = bold && FileExists(f.boldPath);
        std::string id = fmt::format("{}|{}|{}", face, bold ? 1 : 0, sizePx);
        if (auto it = open.find(id); it != open.end()) return it->second;
        const std::string& path = ownBold ? f.boldPath : f.regularPath;
        TTF_Font* font = TTF_OpenFontIndex(path.c_str(), sizePx, f.faceIndex);
        if (!font) {
            if (failedFiles.insert(path).second)
                Log::Error(fmt::format("Cannot open font {} (face {}): {}", path, f.faceIndex,
                                       TTF_GetError()));
            return nullptr;
        }
        if (bold && !ownBold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
        if (static_cast<int>(openOrder.size()) >= kMaxOpenFonts) {
            auto oldest = open.find(openOrder.front());
            if (oldest != open.end()) {
                TTF_CloseFont(oldest->second);
                open.erase(oldest);
            }
            openOrder.erase(openOrder.begin());
        }
        open.emplace(id, font);
        openOrder.push_back(id);
        return font;
    }
};

FontLibrary::FontLibrary(std::vector<FontFace> faces, size_t cacheEntries)
    : m_impl(std::make_unique<Impl>(cacheEntries)) {
    m_impl->faces = std::move(faces);
    if (TTF_Init() != 0) {
        Log::Error(fmt::format("SDL_ttf failed to start: {}", TTF_GetError()));
    } else {
        m_impl->ttfReady = true;
    }
}

FontLibrary::~FontLibrary() = default;

bool FontLibrary::available() {
    return m_impl->Font("latin", 16, false) != nullptr;
}

Vector2 FontLibrary::Measure(const std::string& text, const std::string& fontKey, float fontSizePx,
                             bool bold) {
    if (!(fontSizePx > 0)) return {};
    const int px = std::max(1, static_cast<int>(std::lround(fontSizePx)));
    const float k = fontSizePx / static_cast<float>(px);
    std::string id = fmt::format("{}|{}|{}|{}", fontKey, px, bold ? 1 : 0, text);
    if (auto it = m_impl->measures.find(id); it != m_impl->measures.end()) return it->second * k;
    Vector2 size;
    if (TTF_Font* font = m_impl->Font(fontKey, px, bold)) {
        int w = 0, h = 0;
        if (!text.empty()) TTF_SizeUTF8(font, text.c_str(), &w, &h);
        size = {static_cast<float>(w), static_cast<float>(TTF_FontHeight(font))};
    } else {
        // No font: a rough estimate keeps layout usable.
        size = {0.55f * static_cast<float>(px) * static_cast<float>(text.size()),
                1.2f * static_cast<float>(px)};
    }
    if (m_impl->measures.size() > 8192) m_impl->measures.clear();
    m_impl->measures.emplace(std::move(id), size);
    return size * k;
}

float FontLibrary::LineHeight(const std::string& fontKey, float fontSizePx) {
    if (!(fontSizePx > 0)) return 0;
    const int px = std::max(1, static_cast<int>(std::lround(fontSizePx)));
    TTF_Font* font = m_impl->Font(fontKey, px, false);
    float h = font ? static_cast<float>(TTF_FontLineSkip(font)) : 1.2f * static_cast<float>(px);
    return h * fontSizePx / static_cast<float>(px);
}

float FontLibrary::Ascent(const std::string& fontKey, float fontSizePx) {
    const int px = std::max(1, static_cast<int>(std::lround(fontSizePx)));
    TTF_Font* font = m_impl->Font(fontKey, px, false);
    return font ? static_cast<float>(TTF_FontAscent(font)) : 0.9f * static_cast<float>(px);
}

ImagePtr FontLibrary::RenderLine(std::string_view text, const std::string& fontKey, int sizePx,
                                 bool bold) {
    if (text.empty() || sizePx <= 0) return nullptr;
    std::string key = fmt::format("{}|{}|{}|", fontKey, sizePx, bold ? 1 : 0);
    key.append(text);
    if (ImagePtr* hit = m_impl->lines.Find(key)) return *hit;
    TTF_Font* font = m_impl->Font(fontKey, sizePx, bold);
    if (!font) return nullptr;
    std::string str(text);
    SDL_Surface* rendered =
        TTF_RenderUTF8_Blended(font, str.c_str(), SDL_Color{255, 255, 255, 255});
    if (!rendered) return m_impl->lines.Insert(key, nullptr);
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (!argb) return nullptr;
    auto image = std::make_shared<Image>(argb->w, argb->h);
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(argb->pixels) + static_cast<size_t>(y) * argb->pitch);
        uint32_t* out = image->pixels.data() + static_cast<size_t>(y) * image->width;
        for (int x = 0; x < argb->w; ++x) {
            uint32_t a = row[x] >> 24;
            out[x] = render_detail::PackArgb(a, a, a, a);  // white, premultiplied
        }
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    return m_impl->lines.Insert(key, std::move(image));
}

std::vector<std::string> FontLibrary::WrapLines(std::string_view text, const std::string& fontKey,
                                                float sizePx, bool bold, float maxWidth) {
    return render_detail::WrapText(text, maxWidth, [&](std::string_view piece) {
        return Measure(std::string(piece), fontKey, sizePx, bold).x;
    });
}

const render_detail::CacheCounters& FontLibrary::textCacheCounters() const {
    return m_impl->lines.counters();
}
void FontLibrary::ResetTextCacheCounters() {
    m_impl->lines.ResetCounters();
}
size_t FontLibrary::textCacheSize() const {
    return m_impl->lines.size();
}
void FontLibrary::SetTextCacheLimit(size_t entries) {
    m_impl->lines.SetLimit(entries);
}

}  // namespace engine
