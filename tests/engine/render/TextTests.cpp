// Text: the font table resolves per script (with the right faces of the CJK collection), the
// measurer agrees with what is drawn, unchanged text is rasterised once, missing fonts fall
// back with one log line, and wrapping breaks where each script allows.
#include "RenderFixture.h"
#include "engine/core/Log.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/TextMesh.h"
#include "engine/render/detail/TextWrap.h"

using namespace engine;

namespace {
int InkPixels(const ImagePtr& img) {
    int n = 0;
    for (uint32_t p : img->pixels) n += (p >> 24) > 128;
    return n;
}
}  // namespace

TEST(Text, EveryScriptKeyDrawsItsScript) {
    FontLibrary fonts;
    ASSERT_TRUE(fonts.available());
    struct Case {
        const char* key;
        const char* text;
    };
    // Each line uses characters only its own font has (a fallback face would draw boxes of one
    // width); Japanese kana and Hangul are outside Liberation Sans.
    const Case cases[] = {{"latin", "Play"},  {"cyrillic", "Играть"},   {"sc", "开始游戏"},
                          {"tc", "開始遊戲"}, {"ja", "ゲームを始める"}, {"ko", "게임 시작"}};
    for (const Case& c : cases) {
        ImagePtr img = fonts.RenderLine(c.text, c.key, 32, false);
        ASSERT_NE(img, nullptr) << c.key;
        EXPECT_GT(InkPixels(img), 60) << c.key;
        Vector2 size = fonts.Measure(c.text, c.key, 32, false);
        EXPECT_NEAR(size.x, img->width, 1.0f) << c.key;
        EXPECT_GT(fonts.LineHeight(c.key, 32), 30) << c.key;
    }
    // The CJK keys pick different faces of one collection: characters with regional forms
    // (直, 骨) come out differently per key.
    auto pixels = [&](const char* text, const char* key) {
        return fonts.RenderLine(text, key, 64, false)->pixels;
    };
    EXPECT_NE(pixels("直", "sc"), pixels("直", "ja"));
    EXPECT_NE(pixels("骨", "sc"), pixels("骨", "tc"));
    EXPECT_NE(pixels("直", "ko"), pixels("直", "sc"));

    // Bold is wider, bigger is wider, and a fractional size measures in between.
    EXPECT_GT(fonts.Measure("Settings", "latin", 30, true).x,
              fonts.Measure("Settings", "latin", 30, false).x);
    float w30 = fonts.Measure("Settings", "latin", 30, false).x,
          w40 = fonts.Measure("Settings", "latin", 40, false).x;
    float w35 = fonts.Measure("Settings", "latin", 35.4f, false).x;
    EXPECT_GT(w40, w30);
    EXPECT_GT(w35, w30);
    EXPECT_LT(w35, w40);
}

TEST(Text, EveryCharacterFindsAFaceAndWhatNoneHasIsReplaced) {
    FontLibrary fonts;
    ASSERT_TRUE(fonts.available());
    // A player's name mixing scripts, in labels of several languages.
    const std::string name = "Жора東京é";
    for (const char* key : {"latin", "cyrillic", "ja", "sc", "ko"}) {
        EXPECT_TRUE(fonts.MissingGlyphs(name, key).empty()) << key;
        ImagePtr img = fonts.RenderLine(name, key, 32, false);
        ASSERT_NE(img, nullptr) << key;
        EXPECT_NEAR(fonts.Measure(name, key, 32, false).x, img->width, 1.0f) << key;
    }
    // The CJK part of a Latin label is drawn by the CJK face, not as boxes of Liberation Sans.
    EXPECT_EQ(fonts.RenderLine("東京", "latin", 40, false)->pixels,
              fonts.RenderLine("東京", "sc", 40, false)->pixels);
    // Emoji draw in outline from the symbols face; joiners and skin tones are left out.
    EXPECT_TRUE(fonts.MissingGlyphs("GG 👍🏽 🙂 ❤️", "latin").empty());
    EXPECT_EQ(fonts.Measure("👍🏽", "latin", 32, false).x,
              fonts.Measure("👍", "latin", 32, false).x);
    // A character no face has is reported and drawn as one clear replacement mark.
    const std::string unknown = "a\U000EFFFFb";
    EXPECT_EQ(fonts.MissingGlyphs(unknown, "latin"), std::vector<char32_t>{0xEFFFF});
    EXPECT_EQ(fonts.Measure(unknown, "latin", 32, false).x,
              fonts.Measure("a\uFFFDb", "latin", 32, false).x);
    EXPECT_TRUE(fonts.MissingGlyphs("bad \xC3 byte", "latin").empty())
        << "broken UTF-8 is replaced, not lost";
}

TEST(Text, SameTextIsRasterisedOnceThenReused) {
    FontLibrary fonts;
    fonts.ResetTextCacheCounters();
    ImagePtr a = fonts.RenderLine("x3", "latin", 24, true);
    ImagePtr b = fonts.RenderLine("x3", "latin", 24, true);
    EXPECT_EQ(a, b);
    EXPECT_EQ(fonts.textCacheCounters().misses, 1u);
    EXPECT_EQ(fonts.textCacheCounters().hits, 1u);
    // Colour is not part of the key (tinted when drawn); size, weight and font are.
    fonts.RenderLine("x3", "latin", 25, true);
    fonts.RenderLine("x3", "latin", 24, false);
    EXPECT_EQ(fonts.textCacheCounters().misses, 3u);

    // A label drawn frame after frame costs one rasterisation.
    rendertest::RenderScene s;
    auto& go = s.scene.CreateGameObject("Gate label");
    auto& label = go.AddComponent<TextMesh>();
    label.SetText("+10");
    s.renderer->fonts().ResetTextCacheCounters();
    for (int i = 0; i < 5; ++i) {
        label.SetColor(i % 2 ? Color::red() : Color::white());
        s.Frame();
    }
    EXPECT_EQ(s.renderer->fonts().textCacheCounters().misses, 1u);
    EXPECT_EQ(s.renderer->fonts().textCacheCounters().hits, 4u);
}

TEST(Text, CacheIsBoundedLeastRecentlyUsedFirst) {
    FontLibrary fonts(FontLibrary::DefaultFaces(), 3);
    fonts.RenderLine("a", "latin", 20, false);
    fonts.RenderLine("b", "latin", 20, false);
    fonts.RenderLine("c", "latin", 20, false);
    fonts.RenderLine("a", "latin", 20, false);  // "a" is now the most recent
    fonts.RenderLine("d", "latin", 20, false);  // evicts "b"
    EXPECT_EQ(fonts.textCacheSize(), 3u);
    EXPECT_EQ(fonts.textCacheCounters().evictions, 1u);
    fonts.ResetTextCacheCounters();
    fonts.RenderLine("a", "latin", 20, false);
    fonts.RenderLine("b", "latin", 20, false);
    EXPECT_EQ(fonts.textCacheCounters().hits, 1u);
    EXPECT_EQ(fonts.textCacheCounters().misses, 1u);
}

TEST(Text, MissingFontFallsBackWithOneLogLine) {
    LogCapture log;
    auto faces = FontLibrary::DefaultFaces();
    for (FontFace& f : faces)
        if (f.key == "ja") f.regularPath = "/nonexistent/NoSuchFont.ttc";
    FontLibrary fonts(faces);
    ImagePtr a = fonts.RenderLine("Hello", "ja", 20, false);
    ImagePtr b = fonts.RenderLine("World", "ja", 20, false);
    EXPECT_NE(a, nullptr);
    EXPECT_NE(b, nullptr);
    EXPECT_GT(fonts.Measure("Hello", "ja", 20, false).x, 10);
    EXPECT_EQ(
        log.Count("Font for \"ja\" is missing (/nonexistent/NoSuchFont.ttc); using \"latin\""), 1);
    fonts.RenderLine("Hi", "klingon", 20, false);
    fonts.RenderLine("Hi", "klingon", 20, false);
    EXPECT_EQ(log.Count("Unknown font key \"klingon\"; using \"latin\""), 1);

    // No font at all: an estimate for layout, nothing drawn, one error.
    LogCapture none;
    FontLibrary empty({{"latin", "/nonexistent/a.ttf", "", 0}});
    EXPECT_GT(empty.Measure("Hello", "latin", 20, false).x, 0);
    EXPECT_EQ(empty.RenderLine("Hello", "latin", 20, false), nullptr);
    EXPECT_EQ(none.Count("No font file found; text will not be drawn"), 1);
}

TEST(Text, WrappingBreaksWhereTheScriptAllows) {
    // One unit per code point keeps the expectations readable.
    auto measure = [](std::string_view s) {
        float n = 0;
        for (size_t i = 0; i < s.size();) {
            render_detail::NextCodePoint(s, i);
            n += 1;
        }
        return n;
    };
    struct Case {
        const char* text;
        float width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"tap to fire balls", 8, {"tap to", "fire", "balls"}},
        {"short", 20, {"short"}},
        {"line one\nline two", 20, {"line one", "line two"}},
        {"unbreakable", 4, {"unbr", "eaka", "ble"}},
        {"开始游戏吧", 2, {"开始", "游戏", "吧"}},
        {"ok 开始", 4, {"ok 开", "始"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(render_detail::WrapText(c.text, c.width, measure), c.lines) << c.text;
    // Broken UTF-8 never crashes and still yields text.
    EXPECT_FALSE(render_detail::WrapText("\xff\xfe ab", 2, measure).empty());
}
