/*
 * Builds small canvases, runs a frame and inspects the draw commands that come out: their order,
 * colours, clip rectangles, pixel sizes and text. Images carry a tag as sprite name, so the order
 * of drawing can be read as a list of strings. Text layout is checked against a measurer with
 * fixed proportions, which makes font sizes and line breaks simple arithmetic.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ImmediateLabel.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

using namespace uitest;
using Kind = DrawCommand::Kind;

namespace {

// Every code point half an em wide, lines one em tall: easy sizes to reason about.
class GridMeasurer final : public TextMeasurer {
public:
    // Width is half the font size per code point and height is one font size, whatever the text
    // holds: "AAAA" at 20 px measures 40 by 20. Line breaks are not treated specially.
    Vector2 Measure(const std::string& text, const std::string& /*fontKey*/, float px,
                    bool /*bold*/) override {
        float n = 0;
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so counting the others counts
        // code points. A three-byte Japanese character adds 1.
        for (unsigned char c : text)
            if ((c & 0xC0) != 0x80) n += 1;
        return {n * 0.5f * px, px};
    }
    float LineHeight(const std::string& /*fontKey*/, float px) override { return px; }
};

// The sprite names of the sprite commands, in order: tags for what was drawn.
std::vector<std::string> Tags(const DrawList& list) {
    // Rect and Text commands leave no entry, so tests that rely on the tags give their images a
    // sprite.
    std::vector<std::string> out;
    for (const DrawCommand& c : list.commands()) {
        if (c.kind == Kind::Sprite) out.push_back(c.sprite);
        if (c.kind == Kind::PushClip) out.push_back("push");
        if (c.kind == Kind::PopClip) out.push_back("pop");
    }
    return out;
}

}  // namespace

class DrawListTest : public UiFixture {
protected:
    // Uses the tag both as object name and as sprite name, which is what lets Tags report it
    // later.
    Image& Tagged(RectTransform& parent, const std::string& tag, Rect r = {0, 0, 100, 100}) {
        Image& image = AddImage(Box(parent, r, tag));
        image.SetSprite(tag);
        return image;
    }
    Image& Tagged(Canvas& canvas, const std::string& tag, Rect r = {0, 0, 100, 100}) {
        return Tagged(canvas.rectTransform(), tag, r);
    }
    static RectTransform& RectOf(Image& image) { return image.rectTransform(); }
};

// Drawing goes depth first, with a parent before its children and siblings in order. Canvases go
// by their sort number, not by creation: "Top" is made first but has the higher number and is
// drawn last.
TEST_F(DrawListTest, BackToFrontAcrossCanvasesAndTheHierarchy) {
    Canvas& top = MakeCanvas(1, "Top");
    Canvas& bottom = MakeCanvas(0, "Bottom");
    Tagged(top, "top");
    RectTransform& p = RectOf(Tagged(bottom, "p"));
    RectTransform& a = RectOf(Tagged(p, "p.a"));
    Tagged(a, "p.a.x");
    Tagged(p, "p.b");
    // Two ways to be left out: an inactive object, and an active one whose image component is
    // disabled.
    Tagged(p, "hidden").gameObject().SetActive(false);
    Tagged(p, "disabled").SetEnabled(false);
    Tagged(bottom, "q");
    EXPECT_EQ(Tags(Frame()), (std::vector<std::string>{"p", "p.a", "p.a.x", "p.b", "q", "top"}));

    // Moving a node among its siblings takes its subtree along, so p.a.x follows p.a behind p.b.
    a.transform().SetAsLastSibling();
    EXPECT_EQ(Tags(Frame()), (std::vector<std::string>{"p", "p.b", "p.a", "p.a.x", "q", "top"}));
}

TEST_F(DrawListTest, CanvasGroupAlphaMultipliesDownTheTree) {
    struct Case {
        const char* name;
        float outer, inner;
        bool innerIgnoresParents, innerEnabled;
        float expected;  // image alpha 0.5 under both groups
    };
    const Case cases[] = {
        {"both", 0.5f, 0.4f, false, true, 0.1f},
        {"inner starts afresh", 0.5f, 0.4f, true, true, 0.2f},
        {"disabled inner group", 0.5f, 0.4f, false, false, 0.25f},
        {"opaque groups", 1, 1, false, true, 0.5f},
    };
    for (const Case& c : cases) {
        Scene s;
        Canvas& canvas = Canvas::Create(s, "Canvas");
        RectTransform& outer = RectTransform::Create(s, "Outer", &canvas.rectTransform());
        outer.gameObject().AddComponent<CanvasGroup>().SetAlpha(c.outer);
        RectTransform& inner = RectTransform::Create(s, "Inner", &outer);
        CanvasGroup& group = inner.gameObject().AddComponent<CanvasGroup>();
        group.SetAlpha(c.inner);
        group.SetIgnoreParentGroups(c.innerIgnoresParents);
        group.SetEnabled(c.innerEnabled);
        RectTransform& leaf = RectTransform::Create(s, "Leaf", &inner);
        leaf.gameObject().AddComponent<Image>().SetColor({1, 0.5f, 0.25f, 0.5f});
        Image& outline =
            RectTransform::Create(s, "Ring", &inner).gameObject().AddComponent<Image>();
        // The fill is invisible but the outline is not, so this image must still yield a command.
        outline.SetColor(Color::clear());
        outline.SetOutline(4, {0, 0, 0, 1});
        RectTransform& textRt = RectTransform::Create(s, "Label", &inner);
        textRt.gameObject().AddComponent<Text>().SetText("x");
        s.Step(kFrame);

        const auto& cmds = s.GetSystem<UISystem>().drawList().commands();
        // Stops here if the count is wrong, because the lines below index into the list.
        ASSERT_EQ(cmds.size(), 3u) << c.name;
        EXPECT_NEAR(cmds[0].color.a, c.expected, 1e-6f) << c.name;
        EXPECT_EQ(cmds[0].color.r, 1) << c.name;  // only alpha fades
        // Outline and text have an alpha of 1 of their own against the image's 0.5, so they come
        // out at twice the expected image value.
        EXPECT_NEAR(cmds[1].outlineColor.a, c.expected * 2, 1e-6f) << c.name;
        EXPECT_EQ(cmds[2].kind, Kind::Text);
        EXPECT_NEAR(cmds[2].color.a, c.expected * 2, 1e-6f) << c.name;
    }
}

// Covers three causes of invisibility: the graphic's own colour, a group on the same object, and a
// fill amount of zero on an otherwise opaque image. None of them may leave a command behind.
TEST_F(DrawListTest, FullyTransparentGraphicsAreLeftOut) {
    Canvas& canvas = MakeCanvas();
    Tagged(canvas, "clear").SetColor(Color::clear());
    Image& faded = Tagged(canvas, "faded");
    RectOf(faded).gameObject().AddComponent<CanvasGroup>().SetAlpha(0);
    Image& empty = Tagged(canvas, "empty fill");
    empty.SetFillMethod(FillMethod::Radial360);
    empty.SetFillAmount(0);
    Tagged(canvas, "opaque");
    EXPECT_EQ(Tags(Frame()), (std::vector<std::string>{"opaque"}));
}

// Each push needs its pop after the children have been drawn, so that "after" is not clipped. The
// card stands before its own push because a mask cuts the children and not the image on the same
// object.
TEST_F(DrawListTest, ScrollViewportsAndMasksPushClipRects) {
    Canvas& canvas = MakeCanvas();
    RectTransform& list = Box(canvas, {100, 200, 400, 600}, "List");
    // The list gets a fully transparent image, which adds no tag to the expected order.
    AddImage(list, Color::clear());
    ScrollRect& scroll = list.gameObject().AddComponent<ScrollRect>();
    RectTransform& content = Box(list, {0, 0, 400, 1000}, "Content");
    scroll.SetContent(&content);
    Tagged(content, "item");
    // Inside the content the card starts at (300, 100), which is (400, 300) on screen. It would
    // reach x = 700, but the viewport ends at 500, so the nested clip is 100 wide.
    RectTransform& card = RectOf(Tagged(content, "card", {300, 100, 300, 100}));
    card.gameObject().AddComponent<RectMask>();
    Tagged(card, "badge");
    Tagged(canvas, "after");

    const DrawList& drawn = Frame();
    EXPECT_EQ(Tags(drawn), (std::vector<std::string>{"push", "item", "card", "push", "badge", "pop",
                                                     "pop", "after"}));
    std::vector<Rect> clips;
    for (const DrawCommand& c : drawn.commands())
        if (c.kind == Kind::PushClip) clips.push_back(c.rect);
    ASSERT_EQ(clips.size(), 2u);
    ExpectRect(clips[0], {100, 200, 400, 600});
    ExpectRect(clips[1], {400, 300, 100, 100});  // the card, cut by the viewport
}

// At this screen size the canvas scale is one half. Positions, sizes, corner radius and outline
// width are halved, while the fill amount, the fill origin and the angle are passed on as they
// are.
TEST_F(DrawListTest, ImagesScaleTheirSizesWithTheCanvas) {
    ui.SetScreenSize({540, 960});
    Canvas& canvas = MakeCanvas();
    Image& image = Tagged(canvas, "icon/coin", {100, 200, 300, 100});
    image.SetCornerRadius(20);
    image.SetOutline(6, {0, 0, 1, 1});
    image.SetFillMethod(FillMethod::Horizontal);
    image.SetFillAmount(0.75f);
    image.SetFillOrigin(1);
    image.SetPreserveAspect(true);
    // Moving the pivot to the centre would shift the box, so the position is set again to the
    // centre of the original rectangle: 100 + 150 = 250 across and 200 + 50 = 250 down, negative
    // because y points up.
    RectOf(image).SetPivot({0.5f, 0.5f});
    RectOf(image).SetAnchoredPosition({250, -250});
    RectOf(image).transform().SetLocalEulerAngles({0, 0, -30});  // clockwise on screen

    const DrawCommand& c = Frame().commands().at(0);
    EXPECT_EQ(c.kind, Kind::Sprite);
    EXPECT_EQ(c.sprite, "icon/coin");
    // The rectangle is given before rotation. A renderer has to turn it by the angle around the
    // pivot, which is in screen pixels too: 250 halved is 125.
    ExpectRect(c.rect, {50, 100, 150, 50});
    EXPECT_NEAR(c.rotationDeg, 30, 1e-3f);
    EXPECT_NEAR(c.pivot.x, 125, 1e-3f);
    EXPECT_NEAR(c.pivot.y, 125, 1e-3f);
    EXPECT_FLOAT_EQ(c.cornerRadius, 10);
    EXPECT_FLOAT_EQ(c.outlineWidth, 3);
    EXPECT_EQ(c.outlineColor, (Color{0, 0, 1, 1}));
    EXPECT_EQ(c.fillMethod, FillMethod::Horizontal);
    EXPECT_FLOAT_EQ(c.fillAmount, 0.75f);
    EXPECT_EQ(c.fillOrigin, 1);
    EXPECT_TRUE(c.preserveAspect);
}

// The font key is looked up by language: "en" has no entry and gets "latin", and "zh-TW" falls
// back to the entry for "zh". A key set on the text itself wins over the language.
TEST_F(DrawListTest, TextFontFollowsTheLanguageAndSizeTheCanvas) {
    ui.SetScreenSize({540, 960});
    ui.SetFontForLanguage("ja", "ja");
    ui.SetFontForLanguage("zh", "sc");
    Canvas& canvas = MakeCanvas();
    Text& text = Box(canvas, {0, 0, 600, 100}, "Title").gameObject().AddComponent<Text>();
    text.SetText("スタート");
    text.SetFontSize(60);
    text.SetBold(true);
    text.SetAlignment(HAlign::Left, VAlign::Bottom);
    Text& fixed = Box(canvas, {0, 100, 600, 100}, "Digits").gameObject().AddComponent<Text>();
    fixed.SetText("123");
    fixed.SetFontKey("latin");

    struct Case {
        const char* language;
        const char* font;
    };
    for (const Case& c : {Case{"en", "latin"}, Case{"ja", "ja"}, Case{"zh-TW", "sc"}}) {
        // The language changes while the texts already exist, so the font must be resolved again
        // for the next frame instead of being kept from creation.
        ui.SetLanguage(c.language);
        const DrawList& list = Frame();
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list.commands()[0].fontKey, c.font) << c.language;
        EXPECT_EQ(list.commands()[1].fontKey, "latin") << c.language;
    }
    const DrawCommand& c = ui.drawList().commands()[0];
    EXPECT_EQ(c.text, "スタート");
    EXPECT_FLOAT_EQ(c.fontSizePx, 30);
    EXPECT_TRUE(c.bold);
    EXPECT_EQ(c.hAlign, HAlign::Left);
    EXPECT_EQ(c.vAlign, VAlign::Bottom);
    ExpectRect(c.rect, {0, 0, 300, 50});

    LogCapture log;
    // The byte 0xFF cannot occur in UTF-8. It is replaced when the text is set, so the getter
    // already returns U+FFFD without a frame having run.
    fixed.SetText("12\xff");
    EXPECT_EQ(fixed.text(), "12\uFFFD");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Text 'Digits': invalid UTF-8 replaced"));
}

// Best fit picks the largest size within its limits at which the text fits the box in both
// directions. The limits here are 10 and 40, and 10 is used even when the text is too long for it.
TEST_F(DrawListTest, BestFitAndWrappingUseTheMeasurer) {
    GridMeasurer measurer;
    ui.SetTextMeasurer(&measurer);
    Canvas& canvas = MakeCanvas();
    struct Case {
        const char* name;
        const char* text;
        float width, height;
        bool wrap;
        float expectedSize;
        const char* expectedText;
    };
    // Unwrapped, nine code points take 4.5 em, and 100 / 4.5 is about 22.2, which gives 22.
    // Wrapped at 40, each word is 80 wide and two lines are 80 tall, so both fit in 100.
    const Case cases[] = {
        // 10 code points need 5 em: the width allows 40, the height 50.
        {"width bound", "ABCDEFGHIJ", 200, 50, false, 40, "ABCDEFGHIJ"},
        {"height bound", "ABCDEFGHIJ", 1000, 30, false, 30, "ABCDEFGHIJ"},
        {"multi-byte counts by code point", "日本語日本語日本語日", 200, 50, false, 40,
         "日本語日本語日本語日"},
        {"clamped to the minimum", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 50, 50, false, 10,
         "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
        // Wrapped, two lines of 40 fit where one line only fits at 22.
        {"wrapped onto lines", "AAAA BBBB", 100, 100, true, 40, "AAAA\nBBBB"},
        {"not wrapped", "AAAA BBBB", 100, 100, false, 22, "AAAA BBBB"},
    };
    for (const Case& c : cases) {
        Text& text =
            Box(canvas, {0, 0, c.width, c.height}, c.name).gameObject().AddComponent<Text>();
        text.SetText(c.text);
        text.SetWrap(c.wrap);
        text.SetBestFit(true, 10, 40);
        // The size can be asked for before a frame has been drawn, and it has to agree with the
        // one in the draw command below.
        EXPECT_FLOAT_EQ(text.resolvedFontSize(), c.expectedSize) << c.name;
        const DrawList& list = Frame();
        EXPECT_EQ(list.commands().back().text, c.expectedText) << c.name;
        EXPECT_FLOAT_EQ(list.commands().back().fontSizePx, c.expectedSize) << c.name;
        // Removing the text leaves the next case as the sole text on the canvas.
        scene.DestroyImmediate(&text.gameObject());
    }
    // The measurer is a local and goes away before the fixture does, so the UI must let go of its
    // pointer first.
    ui.SetTextMeasurer(nullptr);
}

// A line takes as many words as fit and drops the space it breaks at. Wide characters may break
// between any two shown here, and a word longer than a line is cut at the limit.
TEST_F(DrawListTest, WrappingBreaksAtSpacesAroundWideCharactersAndInsideLongWords) {
    GridMeasurer measurer;
    ui.SetTextMeasurer(&measurer);
    Canvas& canvas = MakeCanvas();
    Text& text = Box(canvas, {0, 0, 100, 500}).gameObject().AddComponent<Text>();
    text.SetFontSize(20);  // 10 px per code point: 10 fit on a line
    text.SetWrap(true);
    struct Case {
        const char* text;
        const char* lines;
    };
    // Lines of exactly ten code points still fit, as in "three four" and "tight 1234". The
    // 16-letter word splits into 10 and 6, and an empty line in the source stays empty.
    const Case cases[] = {
        {"one two three four", "one two\nthree four"},
        {"abcdefghijklmnop", "abcdefghij\nklmnop"},
        {"日本語の文章を折り返します", "日本語の文章を折り返\nします"},
        {"first\n\nthird line here", "first\n\nthird line\nhere"},
        {"tight 1234", "tight 1234"},
    };
    for (const Case& c : cases) {
        text.SetText(c.text);
        EXPECT_EQ(Frame().commands().back().text, c.lines) << c.text;
    }
    ui.SetTextMeasurer(nullptr);
}

// An immediate label has to be requested again in each frame in which it should show. It is drawn
// above ordinary canvases, even one with a sort number of 100.
TEST_F(DrawListTest, ImmediateLabelsLastOneFrameAndDrawOnTop) {
    struct Fps : Behaviour {
        int framesLeft = 1;
        void Update() override {
            // The first Update draws and brings the counter to 0; later calls find it at 0 or
            // below and draw nothing.
            if (framesLeft-- > 0) {
                LabelStyle style;
                style.background = {0, 0, 0, 0.5f};
                ImmediateLabel::Draw(scene(), "60 FPS", {10, 10}, style);
            }
        }
    };
    Canvas& canvas = MakeCanvas(100);
    Tagged(canvas, "panel");
    scene.CreateGameObject("Counter").AddComponent<Fps>();

    const DrawList& first = Frame();
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first.commands()[0].sprite, "panel");
    EXPECT_EQ(first.commands()[1].kind, Kind::Rect);  // the label's backdrop
    const DrawCommand& label = first.commands()[2];
    EXPECT_EQ(label.kind, Kind::Text);
    EXPECT_EQ(label.text, "60 FPS");
    EXPECT_EQ(label.rect.x, 10);
    EXPECT_EQ(label.rect.y, 10);
    EXPECT_GT(label.rect.width, 0);
    // The second frame makes no request, so the backdrop and the text are both gone and just the
    // panel is left.
    EXPECT_EQ(Frame().size(), 1u);
}
