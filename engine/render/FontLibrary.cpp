/*
 * Measures and draws UTF-8 text through SDL_ttf, picking a face for each character. Measure and
 * RenderLine follow one path: the key is resolved to a face, Segment cuts the text into runs along
 * the key's fallback chain, and FontByFace supplies the font that sizes or draws each run. Impl
 * remembers resolved keys, chains, glyph coverage, sizes and finished lines, all built on the face
 * list given to the constructor, so that list must not change afterwards. Even measuring fills
 * these maps, without a lock, so calls must not overlap between threads. When no font is
 * available, measuring returns an estimate and drawing returns null.
 */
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
// Symbola (fonts-symbola): monochrome outlines of emoji and symbols, drawn like any other text.
constexpr const char* kSymbols = "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf";
// Each size and weight of a face is a separate TTF_Font, so a few faces at many sizes reach this
// cap.
constexpr int kMaxOpenFonts = 48;
// Stands in both for malformed bytes and for characters that the chain cannot draw.
constexpr char32_t kReplacement = 0xFFFD;

// The next code point of `s` from `i` (advanced past it); an invalid sequence reads as one
// replacement character per byte.
char32_t NextCodePoint(std::string_view s, size_t& i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    // The high bits of the lead byte give the sequence length. A stray continuation byte
    // (10xxxxxx) or a byte from 0xF8 up matches no case and gives 0.
    const size_t n = c < 0x80           ? 1
                     : (c >> 5) == 0x6  ? 2
                     : (c >> 4) == 0xE  ? 3
                     : (c >> 3) == 0x1E ? 4
                                        : 0;
    // The size test also catches a sequence cut off by the end of the string, so the loop below
    // cannot read past it.
    if (n == 0 || i + n > s.size()) {
        ++i;
        return kReplacement;
    }
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
    // For E2 82 AC the value goes 0x2, 0x82, 0x20AC.
    char32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
        // Only one byte is skipped on failure, because the byte that broke the sequence may itself
        // start a valid character.
        if ((b(i + k) & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    i += n;
    return cp;
}

// The reverse of NextCodePoint: the lead byte carries the length and top bits, the later bytes six
// bits each. 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Joiners, variation selectors, tags and skin-tone modifiers shape emoji sequences our text
// stack cannot compose; left out, the base symbols still draw.
bool Ignorable(char32_t c) {
    // The first range also holds the zero width space and the two direction marks; 0x2060 is the
    // word joiner.
    return (c >= 0x200B && c <= 0x200F) || c == 0x2060 || (c >= 0xFE00 && c <= 0xFE0F) ||
           (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0000 && c <= 0xE007F);
}

bool IsAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Faces tried after a key's own, in order: Latin and Cyrillic, DejaVu's wider set, the CJK faces
// with the key's own region first, then symbols and emoji.
std::vector<std::string> FallbackKeys(const std::string& key) {
    // A list may name the key itself again; Chain drops such repeats. "sc", "latin" and unknown
    // keys share the last list.
    if (key == "ja") return {"latin", "dejavu", "ja", "sc", "tc", "ko", "symbols"};
    if (key == "ko") return {"latin", "dejavu", "ko", "ja", "sc", "tc", "symbols"};
    if (key == "tc") return {"latin", "dejavu", "tc", "sc", "ja", "ko", "symbols"};
    return {"latin", "dejavu", "sc", "tc", "ja", "ko", "symbols"};
}
}  // namespace

// Order matters here: when a key's own file is missing, Resolve takes the first entry whose file
// exists. The four CJK keys share one file per weight and differ only in face index, which is
// applied to the bold file too.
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
        {"symbols", kSymbols, "", 0},
    };
}

// The fonts and caches behind the public methods. The fonts in `open` are owned here, so callers
// must not close them.
struct FontLibrary::Impl {
    std::vector<FontFace> faces;
    bool ttfReady = false;
    // Open fonts by "<face>|<bold>|<size>", closed oldest first beyond kMaxOpenFonts.
    std::unordered_map<std::string, TTF_Font*> open;
    // Holds the same ids as `open`, in the order they were opened. A lookup does not move an id,
    // so eviction goes by age and not by last use.
    std::vector<std::string> openOrder;
    std::set<std::string> failedFiles;  // logged once each
    std::set<std::string> warnedKeys;
    std::unordered_map<std::string, int> resolved;  // key -> face index usable, -1 none
    bool warnedNoFont = false;
    render_detail::LruCache<ImagePtr> lines;
    // Sizes at whole pixel sizes, before Measure scales them to the fractional size asked for.
    std::unordered_map<std::string, Vector2> measures;
    std::unordered_map<std::string, std::vector<int>> chains;
    // Whether a face has a character, keyed by the face index in the high 32 bits and the code
    // point in the low ones.
    std::unordered_map<uint64_t, bool> provided;

    explicit Impl(size_t entries) : lines(entries) {}

    ~Impl() {
        // Fonts have to be closed while SDL_ttf is still running, so this comes before TTF_Quit,
        // which is called only to match a successful TTF_Init.
        for (auto& [k, f] : open) TTF_CloseFont(f);
        if (ttfReady) TTF_Quit();
    }

    static bool FileExists(const std::string& path) {
        std::error_code ec;
        // The error_code overload makes an unreadable path count as absent instead of throwing. An
        // empty path is absent too, which is how a face without a bold file is recognised.
        return !path.empty() && std::filesystem::is_regular_file(path, ec);
    }

    int FaceIndexOf(const std::string& key) const {
        for (size_t i = 0; i < faces.size(); ++i)
            if (faces[i].key == key) return static_cast<int>(i);
        return -1;
    }

    // The face to use for `key`: its own when its file exists, else the first that does.
    int Resolve(const std::string& key) {
        // Remembering the answer also limits the warnings below to one per key. A font file
        // installed later is not noticed for a key already resolved.
        if (auto it = resolved.find(key); it != resolved.end()) return it->second;
        int wanted = FaceIndexOf(key);
        // If the face list has no "latin" either, `wanted` stays -1 and the scan below takes the
        // first face with a file.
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
        // A result of -1 is stored as well, so the files are not searched again for this key.
        resolved[key] = chosen;
        return chosen;
    }

    TTF_Font* Font(const std::string& key, int sizePx, bool bold) {
        // Tested before Resolve, so a failed SDL_ttf start does not also log missing fonts.
        if (!ttfReady) return nullptr;
        return FontByFace(Resolve(key), sizePx, bold);
    }

    TTF_Font* FontByFace(int face, int sizePx, bool bold) {
        if (!ttfReady || face < 0) return nullptr;
        // Clamped before the id is built, so sizes that end up the same share one open font.
        sizePx = std::clamp(sizePx, 1, 512);
        const FontFace& f = faces[static_cast<size_t>(face)];
        bool ownBold = bold && FileExists(f.boldPath);
        std::string id = fmt::format("{}|{}|{}", face, bold ? 1 : 0, sizePx);
        if (auto it = open.find(id); it != open.end()) return it->second;
        const std::string& path = ownBold ? f.boldPath : f.regularPath;
        TTF_Font* font = TTF_OpenFontIndex(path.c_str(), sizePx, f.faceIndex);
        if (!font) {
            // The insert succeeds only the first time a path fails, which limits the log to one
            // line per file. The failure itself is not stored, so the next call tries to open the
            // file again.
            if (failedFiles.insert(path).second)
                Log::Error(fmt::format("Cannot open font {} (face {}): {}", path, f.faceIndex,
                                       TTF_GetError()));
            return nullptr;
        }
        // Without a bold file the regular face is thickened by SDL_ttf. The style stays on this
        // TTF_Font, which is why the id tells bold from regular.
        if (bold && !ownBold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
        // Room is made before the new font is added, so at most kMaxOpenFonts are open. Both
        // containers must lose the same id, or their contents drift apart.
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

    // The key's face, then every fallback face whose file is there.
    const std::vector<int>& Chain(const std::string& key) {
        // The returned reference survives later insertions, since unordered_map does not move its
        // elements, and chains are not erased.
        if (auto it = chains.find(key); it != chains.end()) return it->second;
        std::vector<int> chain;
        // Resolve may already have substituted another face. With all default files present, "ja"
        // gives 4, 0, 6, 2, 3, 5, 7: its own face, latin, dejavu, sc, tc, ko, symbols.
        if (const int own = Resolve(key); own >= 0) chain.push_back(own);
        for (const std::string& k : FallbackKeys(key)) {
            const int i = FaceIndexOf(k);
            if (i >= 0 && FileExists(faces[static_cast<size_t>(i)].regularPath) &&
                std::find(chain.begin(), chain.end(), i) == chain.end())
                chain.push_back(i);
        }
        return chains.emplace(key, std::move(chain)).first->second;
    }

    bool Provides(int face, char32_t cp) {
        const uint64_t id = (static_cast<uint64_t>(face) << 32) | cp;
        if (auto it = provided.find(id); it != provided.end()) return it->second;
        // Coverage does not depend on size, so one small regular font answers for all sizes, and
        // its answer is used for bold text too. A font that fails to open counts as lacking the
        // character.
        TTF_Font* font = FontByFace(face, 16, false);
        const bool yes = font && TTF_GlyphIsProvided32(font, static_cast<Uint32>(cp)) != 0;
        // Emptied whole when it grows too large; the entries are simply looked up again.
        if (provided.size() > 65536) provided.clear();
        provided.emplace(id, yes);
        return yes;
    }

    struct Run {
        int face;
        std::string text;
    };

    // `text` cut into runs of one face each: every character goes to the first face of the
    // chain that has it; one that none has becomes a replacement character (and is listed in
    // `missing`).
    std::vector<Run> Segment(std::string_view text, const std::string& key,
                             std::vector<char32_t>* missing) {
        const std::vector<int>& chain = Chain(key);
        // Face -1 makes FontByFace return null, so a caller gets its text back but no font to draw
        // it with.
        if (chain.empty()) return {{-1, std::string(text)}};
        // Every face of the chain starts with a full ASCII set.
        if (IsAscii(text)) return {{chain.front(), std::string(text)}};
        std::vector<Run> runs;
        for (size_t i = 0; i < text.size();) {
            char32_t cp = NextCodePoint(text, i);
            // Text made only of such characters yields no runs at all, which callers have to allow
            // for.
            if (Ignorable(cp)) continue;
            auto face =
                std::find_if(chain.begin(), chain.end(), [&](int f) { return Provides(f, cp); });
            if (face == chain.end()) {
                if (missing) missing->push_back(cp);
                // The replacement mark goes through the chain like any character, since the first
                // face may lack it. If no face has it, the first face draws a question mark.
                cp = kReplacement;
                face = std::find_if(chain.begin(), chain.end(),
                                    [&](int f) { return Provides(f, cp); });
                if (face == chain.end()) {
                    cp = '?';
                    face = chain.begin();
                }
            }
            // Only neighbours are merged. If U+4E2D is found only in a later face, "A", U+4E2D,
            // "B" makes three runs, which keeps the text in order.
            if (runs.empty() || runs.back().face != *face) runs.push_back({*face, {}});
            AppendUtf8(runs.back().text, cp);
        }
        return runs;
    }
};

FontLibrary::FontLibrary(std::vector<FontFace> faces, size_t cacheEntries)
    : m_impl(std::make_unique<Impl>(cacheEntries)) {
    m_impl->faces = std::move(faces);
    // A failed start leaves the object usable: Font then returns null, and the methods fall back
    // to estimates or null images.
    if (TTF_Init() != 0) {
        Log::Error(fmt::format("SDL_ttf failed to start: {}", TTF_GetError()));
    } else {
        m_impl->ttfReady = true;
    }
}

// Defined here because destroying the unique_ptr needs the complete Impl type, which the header
// only declares.
FontLibrary::~FontLibrary() = default;

bool FontLibrary::available() {
    // "latin" may resolve to a substitute face, so true does not mean that Liberation Sans is
    // installed.
    return m_impl->Font("latin", 16, false) != nullptr;
}

Vector2 FontLibrary::Measure(const std::string& text, const std::string& fontKey, float fontSizePx,
                             bool bold) {
    // Written as a negated comparison so that NaN is rejected along with zero and negative sizes.
    if (!(fontSizePx > 0)) return {};
    const int px = std::max(1, static_cast<int>(std::lround(fontSizePx)));
    // Fonts are opened at whole sizes and the result is scaled: 13.4 px is measured at 13 and
    // multiplied by about 1.031. Sizes that round alike share one cache entry.
    const float k = fontSizePx / static_cast<float>(px);
    std::string id = fmt::format("{}|{}|{}|{}", fontKey, px, bold ? 1 : 0, text);
    if (auto it = m_impl->measures.find(id); it != m_impl->measures.end()) return it->second * k;
    Vector2 size;
    if (TTF_Font* font = m_impl->Font(fontKey, px, bold)) {
        int total = 0;
        for (const auto& run : m_impl->Segment(text, fontKey, nullptr)) {
            int w = 0, h = 0;
            TTF_Font* runFont = m_impl->FontByFace(run.face, px, bold);
            if (runFont && !run.text.empty()) TTF_SizeUTF8(runFont, run.text.c_str(), &w, &h);
            total += w;
        }
        // The height comes from the key's own font, so fallback characters do not change it.
        // Widths are summed by run.
        size = {static_cast<float>(total), static_cast<float>(TTF_FontHeight(font))};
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
    // Uses the regular face, whatever weight the text is drawn in.
    TTF_Font* font = m_impl->Font(fontKey, px, false);
    float h = font ? static_cast<float>(TTF_FontLineSkip(font)) : 1.2f * static_cast<float>(px);
    return h * fontSizePx / static_cast<float>(px);
}

float FontLibrary::Ascent(const std::string& fontKey, float fontSizePx) {
    const int px = std::max(1, static_cast<int>(std::lround(fontSizePx)));
    TTF_Font* font = m_impl->Font(fontKey, px, false);
    return font ? static_cast<float>(TTF_FontAscent(font)) : 0.9f * static_cast<float>(px);
}

namespace {

// A rendered run as white, premultiplied pixels; null when SDL_ttf drew nothing.
ImagePtr WhiteImage(TTF_Font* font, const std::string& text) {
    SDL_Surface* rendered =
        TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!rendered) return nullptr;
    // Converting to a known format guarantees that alpha sits in the top byte read below.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (!argb) return nullptr;
    auto image = std::make_shared<Image>(argb->w, argb->h);
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y) {
        // Rows are stepped by pitch, in bytes, because SDL may pad them beyond the width.
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(argb->pixels) + static_cast<size_t>(y) * argb->pitch);
        uint32_t* out = image->pixels.data() + static_cast<size_t>(y) * image->width;
        for (int x = 0; x < argb->w; ++x) {
            // Alpha holds the glyph's coverage. Premultiplied white has colour equal to alpha, so
            // half coverage 0x80 becomes 0x80808080.
            uint32_t a = row[x] >> 24;
            out[x] = render_detail::PackArgb(a, a, a, a);  // white, premultiplied
        }
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    return image;
}

}  // namespace

ImagePtr FontLibrary::RenderLine(std::string_view text, const std::string& fontKey, int sizePx,
                                 bool bold) {
    if (text.empty() || sizePx <= 0) return nullptr;
    std::string key = fmt::format("{}|{}|{}|", fontKey, sizePx, bold ? 1 : 0);
    key.append(text);
    // Tests whether an entry exists, not whether it holds an image, so a stored null is returned
    // as it is.
    if (ImagePtr* hit = m_impl->lines.Find(key)) return *hit;
    TTF_Font* font = m_impl->Font(fontKey, sizePx, bold);
    if (!font) return nullptr;
    const auto runs = m_impl->Segment(text, fontKey, nullptr);
    // A single run needs no composing, so its image is used directly.
    if (runs.size() == 1) {
        TTF_Font* runFont = m_impl->FontByFace(runs.front().face, sizePx, bold);
        return m_impl->lines.Insert(key, WhiteImage(runFont ? runFont : font, runs.front().text));
    }

    // Runs of several faces side by side on one baseline.
    struct Piece {
        ImagePtr image;
        int ascent;
    };
    std::vector<Piece> pieces;
    int width = 0, ascent = 0;
    for (const auto& run : runs) {
        TTF_Font* runFont = m_impl->FontByFace(run.face, sizePx, bold);
        ImagePtr image = runFont ? WhiteImage(runFont, run.text) : nullptr;
        // A run that gave no image takes no width, and the others close up.
        if (!image) continue;
        pieces.push_back({image, TTF_FontAscent(runFont)});
        width += image->width;
        ascent = std::max(ascent, TTF_FontAscent(runFont));
    }
    int height = 0;
    // Each piece is lowered until its baseline meets the deepest one. With ascents 18 and 22 and
    // heights 24 and 30, the first starts at row 4 and needs 28 rows, so the line is 30 high.
    for (const Piece& p : pieces) height = std::max(height, ascent - p.ascent + p.image->height);
    // Reached when the text held only ignorable characters or no run could be drawn.
    if (width <= 0 || height <= 0) return m_impl->lines.Insert(key, nullptr);
    auto line = std::make_shared<Image>(width, height);
    int x0 = 0;
    for (const Piece& p : pieces) {
        const int y0 = ascent - p.ascent;
        for (int y = 0; y < p.image->height; ++y) {
            const uint32_t* src = p.image->pixels.data() + static_cast<size_t>(y) * p.image->width;
            uint32_t* dst = line->pixels.data() + static_cast<size_t>(y + y0) * width + x0;
            // A plain copy is enough, since the pieces cover separate columns of an image that
            // starts transparent.
            std::copy(src, src + p.image->width, dst);
        }
        x0 += p.image->width;
    }
    return m_impl->lines.Insert(key, std::move(line));
}

std::vector<char32_t> FontLibrary::MissingGlyphs(std::string_view text,
                                                 const std::string& fontKey) {
    std::vector<char32_t> missing;
    // Without a font the list stays empty instead of naming the whole text. A character is listed
    // once per occurrence, and pure ASCII text is not checked.
    if (m_impl->Font(fontKey, 16, false)) m_impl->Segment(text, fontKey, &missing);
    return missing;
}

std::vector<std::string> FontLibrary::WrapLines(std::string_view text, const std::string& fontKey,
                                                float sizePx, bool bold, float maxWidth) {
    return render_detail::WrapText(text, maxWidth, [&](std::string_view piece) {
        return Measure(std::string(piece), fontKey, sizePx, bold).x;
    });
}

// These four cover the rendered line images only; the sizes kept by Measure have their own limit.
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
