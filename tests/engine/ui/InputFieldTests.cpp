/*
 * Exercises a text field through direct calls and through pointer and text events sent to the
 * event system. A shared fixture builds one field with a label and a placeholder, and records the
 * change and end-of-edit callbacks in two lists. The tests compare those lists, the field's text
 * and the draw list, which pins down how often a callback fires as well as its value. Text has to
 * be typed while the field is focused, since input without focus is dropped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/core/Log.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

using namespace uitest;

namespace {

// Code points of a valid UTF-8 string.
size_t CodePoints(const std::string& s) {
    // Counts the bytes that do not have the form 10xxxxxx, since each code point has exactly one
    // such byte. "é" is C3 A9: C3 counts and A9 does not, giving 1.
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

class InputFieldTest : public UiFixture {
protected:
    void SetUp() override {
        Canvas& canvas = MakeCanvas();
        RectTransform& rt = Box(canvas, {100, 100, 600, 100}, "Name");
        AddImage(rt);
        field = &rt.gameObject().AddComponent<InputField>();
        label = &Box(rt, {10, 0, 580, 100}, "Label").gameObject().AddComponent<Text>();
        // The label and the hint lie over the field's image; as non-targets they let a tap reach
        // the field itself.
        label->SetRaycastTarget(false);
        hint = &Box(rt, {10, 0, 580, 100}, "Hint").gameObject().AddComponent<Text>();
        hint->SetText("Your name");
        hint->SetRaycastTarget(false);
        field->SetTextComponent(label);
        field->SetPlaceholder(hint);
        field->onValueChanged.Add([this](const std::string& s) { changes.push_back(s); });
        field->onEndEdit.Add([this](const std::string& s) { ends.push_back(s); });
    }
    // The scene's teardown still ends a focused edit; the lists are gone by then.
    void TearDown() override {
        field->onValueChanged.Clear();
        field->onEndEdit.Clear();
    }

    InputField* field = nullptr;
    Text* label = nullptr;
    Text* hint = nullptr;
    std::vector<std::string> changes, ends;
};

TEST_F(InputFieldTest, LimitCountsCodePointsAndNeverSplitsASequence) {
    struct Case {
        int limit;
        const char* before;
        const char* typed;
        const char* after;
    };
    const Case cases[] = {
        {3, "", "héllo", "hél"},            // 2-byte é
        {4, "日本", "語です", "日本語で"},  // 3-byte CJK
        {2, "", "😀😀😀", "😀😀"},               // 4-byte emoji
        {5, "abc", "é😀x", "abcé😀"},         // mixed widths
        {1, "a", "b", "a"},                 // already full
        {0, "", "日本語😀", "日本語😀"},      // no limit
    };
    for (const Case& c : cases) {
        // The limit goes first, so that the previous row's limit cannot cut the new starting text:
        // "abc" follows a row limited to 2.
        field->SetCharacterLimit(c.limit);
        field->SetTextWithoutNotify(c.before);
        field->Focus();
        // Only the room that is left gets filled. With limit 4 and "日本" present, two of the three
        // typed characters fit.
        field->OnTextInput(c.typed);
        EXPECT_EQ(field->text(), c.after) << c.typed;
        EXPECT_EQ(label->text(), c.after) << c.typed;
        // A limit of 0 means unlimited, so there is no bound to check.
        if (c.limit > 0) {
            EXPECT_LE(CodePoints(field->text()), static_cast<size_t>(c.limit));
        }
        field->Unfocus();
    }
    // Lowering the limit or setting a longer text cuts at a code point, too.
    field->SetCharacterLimit(0);
    field->SetText("ñandú😀");
    // The text holds six code points; the first four stay, which is five bytes because ñ takes
    // two.
    field->SetCharacterLimit(4);
    EXPECT_EQ(field->text(), "ñand");
    field->SetText("😀😀😀😀😀");
    EXPECT_EQ(field->text(), "😀😀😀😀");
}

TEST_F(InputFieldTest, EditsAtTheCaretByWholeCodePoints) {
    field->Focus();
    field->OnTextInput("a😀");
    field->OnBackspace();
    EXPECT_EQ(field->text(), "a");
    field->OnTextInput("c");
    field->SetCaretPosition(1);
    field->OnTextInput("日");
    EXPECT_EQ(field->text(), "a日c");
    // The caret counts code points, not bytes: after "a日" it is 2, although those take four bytes.
    EXPECT_EQ(field->caretPosition(), 2);
    field->OnBackspace();
    field->OnBackspace();
    field->OnBackspace();  // nothing left before the caret
    EXPECT_EQ(field->text(), "c");
    // Seven edits give six entries, because the backspace at the start changes nothing and so does
    // not notify.
    EXPECT_EQ(changes, (std::vector<std::string>{"a😀", "a", "ac", "a日c", "ac", "c"}));
}

TEST_F(InputFieldTest, MalformedAndControlInputIsDropped) {
    LogCapture log;
    field->Focus();
    // The literal is split because a hex escape takes in every hex digit after it; "\xffb" would
    // be read as one escape.
    field->OnTextInput(
        "a\xff"
        "b\n\t");
    field->OnTextInput("\xe6\x97");  // a CJK character cut short
    field->OnTextInput(
        "\xc0\xaf"
        "c");                            // an overlong '/'
    field->OnTextInput("\xed\xa0\x80");  // a lone surrogate
    EXPECT_EQ(field->text(), "abc");
    // Each of the four calls logs once, even when it holds several bad bytes. The good characters
    // around them are kept.
    EXPECT_EQ(log.Count("InputField 'Name': dropped invalid UTF-8"), 4);
}

TEST_F(InputFieldTest, FocusComesFromATapAndEndsOnSubmitOrATapElsewhere) {
    field->OnTextInput("ignored");  // not focused yet
    EXPECT_EQ(field->text(), "");
    EXPECT_FALSE(events.wantsTextInput());

    events.ProcessPointer({200, 150}, true);
    EXPECT_FALSE(field->isFocused());  // a press alone does not focus
    events.ProcessPointer({200, 150}, false);
    EXPECT_TRUE(field->isFocused());
    EXPECT_TRUE(events.wantsTextInput());
    // These calls go to the event system, which passes them to the focused field. "Ann" less one
    // character is submitted as "An".
    events.OnTextInput("Ann");
    events.OnBackspace();
    events.OnSubmit();
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"An"}));
    events.OnTextInput("x");  // no field focused: dropped
    EXPECT_EQ(field->text(), "An");

    Tap({200, 150});
    // A second tap must not end and restart the edit; otherwise the list checked below would hold
    // an extra "An".
    Tap({200, 150});  // tapping the focused field keeps it
    EXPECT_TRUE(field->isFocused());
    Tap({900, 1500});  // empty screen
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"An", "An"}));

    Tap({200, 150});
    // Disabling a focused field ends its edit, so the end callback fires a third time and the
    // selection is cleared.
    field->SetEnabled(false);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends.size(), 3u);
    EXPECT_EQ(events.currentSelectedGameObject(), nullptr);

    // Enabled again first, so that only the interactable flag can be what refuses the focus.
    field->SetEnabled(true);
    field->SetInteractable(false);
    Tap({200, 150});
    EXPECT_FALSE(field->isFocused());
}

TEST_F(InputFieldTest, PlaceholderAndCaretShowInTheDrawList) {
    const auto texts = [&] {
        std::vector<std::string> out;
        for (const DrawCommand& c : Frame().commands())
            out.push_back(c.kind == DrawCommand::Kind::Text ? c.text : "rect");
        return out;
    };
    // The empty label adds no command, leaving the field's image and the hint.
    EXPECT_EQ(texts(), (std::vector<std::string>{"rect", "Your name"}));
    field->SetCaretStyle(0, 4, Color::black());  // steady caret
    field->Focus();
    EXPECT_EQ(texts(), (std::vector<std::string>{"rect", "rect", "Your name"}));  // caret first
    field->OnTextInput("Bo");
    EXPECT_EQ(texts(), (std::vector<std::string>{"rect", "Bo", "rect"}));

    // The caret sits at the end of the centred text, as tall as a line.
    const DrawCommand& caret = ui.drawList().commands().back();
    const DrawCommand& text = ui.drawList().commands()[1];
    // Centred text starts at (box - width) / 2 and ends at (box + width) / 2. In the 580-wide
    // label, text 60 wide would end at 320.
    const float width = ui.textMeasurer().Measure("Bo", text.fontKey, text.fontSizePx, false).x;
    EXPECT_NEAR(caret.rect.x, text.rect.x + (text.rect.width + width) / 2, 1e-3f);
    EXPECT_FLOAT_EQ(caret.rect.height, ui.textMeasurer().LineHeight(text.fontKey, text.fontSizePx));

    field->Unfocus();
    EXPECT_EQ(texts(), (std::vector<std::string>{"rect", "Bo"}));
}

TEST_F(InputFieldTest, CaretBlinksOnRealTime) {
    field->SetCaretStyle(1, 4, Color::black());  // on for half a second, off for half
    field->Focus();
    int shown = 0;
    // A frame with the caret has three commands: image, caret and hint. Without it there are two.
    // The tolerance of 1 allows for a frame that falls on the switch.
    for (int i = 0; i < 60; ++i) shown += Frame().size() == 3u ? 1 : 0;
    EXPECT_NEAR(shown, 30, 1);
}
