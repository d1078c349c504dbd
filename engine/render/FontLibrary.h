#pragma once
// Fonts through SDL_ttf, one family per script, found in Debian's font packages: the UI's text
// measurer and the renderer's source of text images.
//
// Font keys: "latin" and "cyrillic" (Liberation Sans), "sc", "tc", "ja", "ko" (the Noto Sans
// CJK collection, faces 2, 3, 0 and 1: SC, TC, JP, KR), "dejavu" and "symbols" (Symbola: emoji
// and symbols in outline). A key whose file is missing logs once and uses the first face that
// opens; an unknown key logs once and uses "latin". With no font at all, measuring falls back
// to an estimate and text draws nothing; nothing crashes.
//
// Each character is drawn by the first face that has it: the key's own, then Latin/Cyrillic,
// DejaVu, the CJK faces (the key's region first) and the symbols, so a Japanese name in an
// English label draws. A character no face has becomes a replacement mark; emoji sequences
// draw their base symbols (joiners and modifiers are left out).
//
// Text images are white (colour comes from the draw's tint) and cached by (text, font, pixel
// size, bold) in a bounded least-recently-used cache, so unchanged text costs no rasterising.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/detail/LruCache.h"
#include "engine/ui/DrawList.h"

namespace engine {

struct FontFace {
    std::string key;
    std::string regularPath;
    std::string boldPath;  // empty: the regular face made bold
    int faceIndex = 0;     // face in a collection (.ttc)
};

class FontLibrary final : public ui::TextMeasurer {
public:
    static std::vector<FontFace> DefaultFaces();

    explicit FontLibrary(std::vector<FontFace> faces = DefaultFaces(), size_t cacheEntries = 512);
    ~FontLibrary() override;
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // False when not a single font could be opened.
    bool available();

    // ui::TextMeasurer. Sizes are pixels (the em size).
    Vector2 Measure(const std::string& text, const std::string& fontKey, float fontSizePx,
                    bool bold) override;
    float LineHeight(const std::string& fontKey, float fontSizePx) override;
    // Pixels from the top of a line to its baseline.
    float Ascent(const std::string& fontKey, float fontSizePx);

    // One line of text as a white image; null for empty text or when no font opens.
    ImagePtr RenderLine(std::string_view text, const std::string& fontKey, int sizePx, bool bold);
    // The characters of `text` that no face of `fontKey`'s chain can draw.
    std::vector<char32_t> MissingGlyphs(std::string_view text, const std::string& fontKey);
    // Lines of `text` that fit `maxWidth` pixels (see TextWrap); no limit when maxWidth <= 0.
    std::vector<std::string> WrapLines(std::string_view text, const std::string& fontKey,
                                       float sizePx, bool bold, float maxWidth);

    const render_detail::CacheCounters& textCacheCounters() const;
    void ResetTextCacheCounters();
    size_t textCacheSize() const;
    void SetTextCacheLimit(size_t entries);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
