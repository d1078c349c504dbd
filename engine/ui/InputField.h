#pragma once
// A one-line text entry. It takes focus when tapped (down and up on it) and loses it on submit,
// on a tap elsewhere or when disabled, raising onEndEdit. The runner feeds SDL's text input as
// UTF-8 through EventSystem::OnTextInput (or straight to the field); input is ignored while the
// field is not focused. Control characters and malformed UTF-8 are dropped; the character limit
// counts code points and never splits a sequence.
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class Graphic;
class Text;

class InputField final : public Selectable, public IPointerClickHandler, public ISelectHandler {
public:
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    const std::string& text() const { return m_text; }
    // Cleaned and cut to the limit like typed input; raises onValueChanged when it changed.
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);
    // In code points; 0 = no limit. Lowering it cuts the current text.
    int characterLimit() const { return m_characterLimit; }
    void SetCharacterLimit(int limit);

    // Shows the text (and the caret while focused).
    Text* textComponent() const { return m_textComponent.get(); }
    void SetTextComponent(Text* text);
    // Shown while the text is empty.
    Graphic* placeholder() const { return m_placeholder.get(); }
    void SetPlaceholder(Graphic* graphic);

    bool isFocused() const { return m_focused; }
    // Selects the field in the EventSystem (as a tap on it does), or gives the selection up.
    void Focus();
    void Unfocus();

    // Caret position in code points, 0..length.
    int caretPosition() const { return m_caret; }
    void SetCaretPosition(int codePoints);
    // Blinks per second (0 = steady), width in canvas units.
    void SetCaretStyle(float blinkRate, float width, Color color);

    // Inserts at the caret, as much as the limit allows.
    void OnTextInput(const std::string& utf8);
    // Deletes the code point before the caret.
    void OnBackspace();
    // Ends editing (Enter on a keyboard, Done on a phone's).
    void OnSubmit();

    void OnPointerClick(const PointerEventData& e) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Assign(std::string text, bool notify);
    void EndEdit();
    void RefreshDisplay();

    std::string m_text;
    int m_characterLimit = 0;
    int m_caret = 0;  // code points
    bool m_focused = false;
    Ref<Text> m_textComponent;
    Ref<Graphic> m_placeholder;
    float m_blinkRate = 0.85f;
    float m_caretWidth = 4;
    Color m_caretColor = Color::black();
    float m_blinkStart = 0;  // real time the caret was last reset
};

}  // namespace engine::ui
