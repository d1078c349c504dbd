// Procedural art: the flag table is complete and parses cleanly, every icon and flag draws
// something recognisable, and the style guide keeps its defaults against bad data.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/render/FlagTable.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/StyleGuide.h"
#include "support/TempDir.h"

using namespace engine;

namespace {
const std::string kAssets = CC_TEST_ASSETS_DIR;

struct Ink {
    double covered = 0;  // share of pixels at least half opaque
    bool touchesAllEdges = false;
};

Ink Measure(const Image& img) {
    int n = 0;
    bool top = false, bottom = false, left = false, right = false;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            if (img.AlphaAt(x, y) < 128) continue;
            ++n;
            top = top || y == 0;
            bottom = bottom || y == img.height - 1;
            left = left || x == 0;
            right = right || x == img.width - 1;
        }
    return {static_cast<double>(n) / (img.width * img.height), top && bottom && left && right};
}

Color Pixel(const Image& img, float fx, float fy) {
    uint32_t p = img.At(static_cast<int>(fx * img.width), static_cast<int>(fy * img.height));
    float a = (p >> 24) / 255.0f;
    return a > 0 ? Color((p >> 16 & 255) / 255.0f / a, (p >> 8 & 255) / 255.0f / a,
                         (p & 255) / 255.0f / a, a)
                 : Color::clear();
}

bool Near(Color a, Color b) {
    return std::fabs(a.r - b.r) < 0.06f && std::fabs(a.g - b.g) < 0.06f &&
           std::fabs(a.b - b.b) < 0.06f;
}
}  // namespace

TEST(Flags, TableIsCompleteAndEveryEntryParses) {
    LogCapture log;
    FlagTable table = FlagTable::LoadDefault(kAssets);
    EXPECT_TRUE(log.entries().empty()) << log.entries().front().message;
    EXPECT_EQ(table.rejected(), 0);
    ASSERT_GE(table.size(), 251u);

    std::ifstream in(kAssets + "/flags/flags.json");
    auto json = nlohmann::json::parse(in);
    EXPECT_EQ(json["flags"].size(), table.size());  // nothing skipped

    std::set<std::string> codes;
    for (const FlagDesign& f : table.flags()) {
        EXPECT_TRUE(f.code.size() == 2 && std::isupper(f.code[0]) && std::isupper(f.code[1]))
            << f.code;
        EXPECT_FALSE(f.name.empty()) << f.code;
        EXPECT_FALSE(f.colors.empty()) << f.code;
        codes.insert(f.code);
    }
    EXPECT_EQ(codes.size(), table.size());
    for (const char* c : {"FR", "DE", "JP", "US", "GB", "CN", "BR", "IN", "KR", "RU", "ZA", "XK"})
        EXPECT_TRUE(codes.count(c)) << c;
    EXPECT_EQ(table.Find("fr")->name, "France");
    EXPECT_EQ(table.IndexOf("ZZ"), -1);
}

TEST(Flags, DesignsDrawTheirColoursWhereTheyBelong) {
    auto flags = std::make_shared<FlagTable>(FlagTable::LoadDefault(kAssets));
    SpriteLibrary sprites(std::make_shared<StyleGuide>(), flags);
    // Vertical and horizontal stripes, a centred disc, a hoist triangle.
    ImagePtr fr = sprites.Get("flag/FR", 96, 64);
    EXPECT_TRUE(Near(Pixel(*fr, 0.15f, 0.5f), Color::FromBytes(0x00, 0x23, 0x95)));
    EXPECT_TRUE(Near(Pixel(*fr, 0.5f, 0.5f), Color::white()));
    EXPECT_TRUE(Near(Pixel(*fr, 0.85f, 0.5f), Color::FromBytes(0xED, 0x29, 0x39)));
    ImagePtr de = sprites.Get("flag/DE", 96, 64);
    EXPECT_TRUE(Near(Pixel(*de, 0.5f, 0.15f), Color::black()));
    EXPECT_TRUE(Near(Pixel(*de, 0.5f, 0.85f), Color::FromBytes(0xFF, 0xCE, 0x00)));
    ImagePtr jp = sprites.Get("flag/JP", 96, 64);
    EXPECT_TRUE(Near(Pixel(*jp, 0.5f, 0.5f), Color::FromBytes(0xBC, 0x00, 0x2D)));
    EXPECT_TRUE(Near(Pixel(*jp, 0.1f, 0.5f), Color::white()));
    ImagePtr cz = sprites.Get("flag/CZ", 96, 64);
    EXPECT_TRUE(Near(Pixel(*cz, 0.1f, 0.5f), Color::FromBytes(0x11, 0x45, 0x7E)));
    // By table index, the same image as by code; every flag fills its box.
    int fr_index = flags->IndexOf("FR");
    EXPECT_EQ(sprites.Get("flag/" + std::to_string(fr_index), 96, 64)->pixels, fr->pixels);
    for (size_t i = 0; i < flags->size(); ++i) {
        const FlagDesign& f = flags->at(i);
        if (f.code == "NP") continue;  // the one flag that is not a rectangle
        ImagePtr img = sprites.Get("flag/" + std::to_string(i), 48, 32);
        ASSERT_NE(img, nullptr) << f.code;
        Ink ink = Measure(*img);
        EXPECT_GT(ink.covered, 0.95) << f.code;
    }
    EXPECT_FLOAT_EQ(sprites.NaturalAspect("flag/CH"), 1.0f);
    EXPECT_EQ(sprites.Get("flag/999", 48, 32), nullptr);
}

TEST(Sprites, EveryIconDrawsAShapeNotABox) {
    SpriteLibrary sprites(std::make_shared<StyleGuide>(), std::make_shared<FlagTable>());
    auto names = SpriteLibrary::IconNames();
    ASSERT_GE(names.size(), 18u);
    for (const std::string& name : names) {
        ImagePtr img = sprites.Get(name, 64, 64);
        ASSERT_NE(img, nullptr) << name;
        Ink ink = Measure(*img);
        EXPECT_GT(ink.covered, 0.12) << name;
        EXPECT_LT(ink.covered, 0.85) << name;
        EXPECT_FALSE(ink.touchesAllEdges) << name;
    }
    for (const char* alias : {"icon/gear", "icon/x", "icon/camera"})
        EXPECT_TRUE(sprites.Has(alias)) << alias;
    // Coloured icons keep their colours; glyph icons are white for tinting.
    EXPECT_TRUE(
        Near(Pixel(*sprites.Get("icon/coin", 64, 64), 0.3f, 0.6f), StyleGuide().color("gold")));
    EXPECT_TRUE(Near(Pixel(*sprites.Get("icon/pause", 64, 64), 0.34f, 0.5f), Color::white()));
}

TEST(Sprites, SizesAreQuantisedAndCachedAndUnknownNamesLoggedOnce) {
    SpriteLibrary sprites(std::make_shared<StyleGuide>(), std::make_shared<FlagTable>());
    ImagePtr a = sprites.Get("icon/star", 61, 61);
    ImagePtr b = sprites.Get("icon/star", 63, 64);
    EXPECT_EQ(a, b);  // both draw at 64x64
    EXPECT_EQ(a->width, 64);
    EXPECT_EQ(SpriteLibrary::QuantizeSize(130), 144);
    EXPECT_EQ(sprites.cacheCounters().misses, 1u);
    LogCapture log;
    EXPECT_EQ(sprites.Get("icon/unicorn", 32, 32), nullptr);
    EXPECT_EQ(sprites.Get("icon/unicorn", 32, 32), nullptr);
    EXPECT_EQ(log.Count("Unknown sprite \"icon/unicorn\""), 1);
}

TEST(Style, FileOverridesDefaultsAndBadValuesKeepThem) {
    StyleGuide shipped = StyleGuide::LoadDefault(kAssets);
    EXPECT_EQ(shipped.color("gold"), Color::FromBytes(0xFF, 0xC8, 0x3D));
    EXPECT_FLOAT_EQ(shipped.cornerRadius("medium"), 24);

    cctest::TempDir dir;
    {
        std::ofstream out(dir.path() / "style.json");
        out << R"({"palette": {"gold": "#102030", "sky": "blue", "mint": [0.5, 1, 0.8]},
                   "cornerRadius": {"small": "big"}, "shadow": {"offset": [1, 2, 3]}})";
    }
    LogCapture log;
    StyleGuide s = StyleGuide::Load(dir.path() / "style.json");
    EXPECT_EQ(s.color("gold"), Color::FromBytes(0x10, 0x20, 0x30));
    EXPECT_EQ(s.color("sky"), StyleGuide().color("sky"));
    EXPECT_EQ(s.color("mint"), Color(0.5f, 1, 0.8f));
    EXPECT_FLOAT_EQ(s.cornerRadius("small"), 12);
    EXPECT_EQ(s.shadowOffset(), StyleGuide().shadowOffset());
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "style.json: palette.sky is not a colour (\"#RRGGBB\")"));
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "style.json: cornerRadius.small should be a number"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "style.json: shadow.offset should be [x, y]"));
    EXPECT_EQ(s.color("nope", Color::black()), Color::black());
    s.color("nope");
    EXPECT_EQ(log.Count("Style guide has no colour \"nope\""), 1);

    LogCapture missing;
    StyleGuide fallback = StyleGuide::Load(dir.path() / "absent.json");
    EXPECT_EQ(fallback.color("gold"), StyleGuide().color("gold"));
    EXPECT_EQ(missing.entries().size(), 1u);
}

TEST(Flags, BadEntriesAreSkippedWithAReason) {
    auto json = nlohmann::json::parse(R"({"flags": [
        {"code": "AA", "name": "Good", "colors": ["#FF0000"]},
        {"code": "BB", "name": "No colours"},
        {"code": "AA", "name": "Twice", "colors": ["#FF0000"]},
        {"code": "CC", "name": "Bad emblem", "colors": ["#FF0000"],
         "emblems": [{"type": "dragon", "color": "#000000"}]},
        {"code": "DDD", "name": "Long code", "colors": ["#FF0000"]}
    ]})");
    LogCapture log;
    FlagTable t = FlagTable::FromJson(json, "test.json");
    EXPECT_EQ(t.size(), 2u);
    EXPECT_EQ(t.rejected(), 4);
    EXPECT_TRUE(log.Contains("test.json: flag entry 1 (BB) has no colours; skipped"));
    EXPECT_TRUE(log.Contains("test.json: flag code AA appears twice; the second is skipped"));
    EXPECT_TRUE(
        log.Contains("test.json: flag CC emblem 0 has an unknown type \"dragon\"; left out"));
    EXPECT_TRUE(log.Contains("test.json: flag entry 4 has no two-letter code; skipped"));
}
