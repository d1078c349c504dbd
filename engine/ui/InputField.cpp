/*
 * Edits one line of UTF-8 text with a caret counted in code points, and mirrors it into a Text and
 * a placeholder. Focus follows the EventSystem's selection: a click asks for the selection,
 * OnSelect starts the edit, and EndEdit closes it whichever way focus is lost. Text set by code
 * goes through Assign, while typed input is spliced in at the caret; both update the display
 * before raising onValueChanged, so listeners see the finished state.
 */
#include "engine/ui/InputField.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/detail/Utf8.h"

namespace engine::ui {

namespace {
int CodePoints(const std::string& s) {
    return static_cast<int>(detail::CountCodePoints(s));
}
}  // namespace

void InputField::SetText(std::string text) {
    Assign(std::move(text), true);
}

void InputField::SetTextWithoutNotify(std::string text) {
    Assign(std::move(text), false);
}

// Shared path of both setters and of a lowered limit: clean, cut, then compare. The comparison
// uses the cleaned text, so input that differs only in dropped characters raises no event and
// leaves the caret alone.
void InputField::Assign(std::string text, bool notify) {
    bool invalid = false;
    std::string clean = detail::SanitizeUtf8(text, true, false, &invalid);
    if (invalid) Log::Warning(fmt::format("InputField '{}': dropped invalid UTF-8", name()));
    if (m_characterLimit > 0)
        clean = detail::TruncateCodePoints(clean, static_cast<size_t>(m_characterLimit));
    if (clean == m_text) return;
    m_text = std::move(clean);
    // The old caret might lie beyond the new text, so it moves to the end.
    m_caret = CodePoints(m_text);
    RefreshDisplay();
    if (notify) onValueChanged.Invoke(m_text);
}

void InputField::SetCharacterLimit(int limit) {
    if (limit < 0) {
        Log::Warning(
            fmt::format("InputField '{}': character limit {} taken as none", name(), limit));
        limit = 0;
    }
    m_characterLimit = limit;
    // Text already within the new limit is left alone; a longer one is cut and listeners are told.
    if (limit > 0 && CodePoints(m_text) > limit) Assign(m_text, true);
}

void InputField::SetTextComponent(Text* text) {
    // A caret of -1 hides it, so the Text being replaced does not keep a stale one.
    if (Text* old = m_textComponent.get()) old->SetCaret(-1, m_caretWidth, m_caretColor);
    m_textComponent = text;
    RefreshDisplay();
}

void InputField::SetPlaceholder(Graphic* graphic) {
    m_placeholder = graphic;
    RefreshDisplay();
}

void InputField::Focus() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    eventSystem().SetSelectedGameObject(&gameObject());
}

void InputField::Unfocus() {
    // End the edit here: while this field is being disabled it no longer hears OnDeselect.
    EndEdit();
    EventSystem& es = eventSystem();
    if (es.currentSelectedGameObject() == &gameObject()) es.SetSelectedGameObject(nullptr);
}

void InputField::SetCaretPosition(int codePoints) {
    m_caret = Mathf::Clamp(codePoints, 0, CodePoints(m_text));
    // Restarting the blink shows the caret at once after a move.
    m_blinkStart = time().realtimeSinceStartup();
    RefreshDisplay();
}

void InputField::SetCaretStyle(float blinkRate, float width, Color color) {
    // A rate of zero means steady, which also keeps RefreshDisplay from dividing by it.
    m_blinkRate = std::isfinite(blinkRate) && blinkRate > 0 ? blinkRate : 0.0f;
    m_caretWidth = std::isfinite(width) && width > 0 ? width : 1.0f;
    m_caretColor = color;
    RefreshDisplay();
}

void InputField::OnTextInput(const std::string& utf8) {
    if (!m_focused || !IsInteractable()) return;
    bool invalid = false;
    std::string clean = detail::SanitizeUtf8(utf8, true, false, &invalid);
    if (invalid) Log::Warning(fmt::format("InputField '{}': dropped invalid UTF-8", name()));
    if (m_characterLimit > 0) {
        // With a limit of 10 and 8 code points present, room is 2, so a paste of 5 keeps its first
        // 2.
        const int room = m_characterLimit - CodePoints(m_text);
        if (room <= 0) return;
        clean = detail::TruncateCodePoints(clean, static_cast<size_t>(room));
    }
    if (clean.empty()) return;
    // The caret counts code points but insert wants bytes: in "é1" caret 1 is byte offset 2.
    m_text.insert(detail::ByteOffsetOfCodePoint(m_text, static_cast<size_t>(m_caret)), clean);
    m_caret += CodePoints(clean);
    m_blinkStart = time().realtimeSinceStartup();
    RefreshDisplay();
    onValueChanged.Invoke(m_text);
}

void InputField::OnBackspace() {
    if (!m_focused || !IsInteractable() || m_caret <= 0) return;
    const size_t end = detail::ByteOffsetOfCodePoint(m_text, static_cast<size_t>(m_caret));
    // Stepping back a whole code point removes all its bytes, so the text stays valid UTF-8.
    const size_t start = detail::PreviousCodePointStart(m_text, end);
    m_text.erase(start, end - start);
    --m_caret;
    m_blinkStart = time().realtimeSinceStartup();
    RefreshDisplay();
    onValueChanged.Invoke(m_text);
}

void InputField::OnSubmit() {
    if (m_focused) Unfocus();
}

void InputField::OnPointerClick(const PointerEventData& /*e*/) {
    Focus();
}

void InputField::OnSelect() {
    if (m_focused || !IsInteractable()) return;
    m_focused = true;
    m_caret = CodePoints(m_text);
    m_blinkStart = time().realtimeSinceStartup();
    RefreshDisplay();
}

void InputField::OnDeselect() {
    EndEdit();
}

// The flag is cleared before the event is raised. Unfocus gets here first and then drops the
// selection, whose OnDeselect comes back here and returns early, so onEndEdit fires once per edit.
void InputField::EndEdit() {
    if (!m_focused) return;
    m_focused = false;
    RefreshDisplay();
    onEndEdit.Invoke(m_text);
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    RefreshDisplay();
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    if (m_focused) Unfocus();
}

void InputField::Update() {
    RefreshDisplay();
}  // the caret blinks

void InputField::RefreshDisplay() {
    if (Text* text = m_textComponent.get()) {
        text->SetText(m_text);
        bool caretOn = m_focused;
        if (caretOn && m_blinkRate > 0) {
            const float period = 1.0f / m_blinkRate;
            // Visible for the first half of each period: at 0.85 blinks a second the period is
            // about 1.18 s, so the caret shows for about 0.59 s.
            const float phase = std::fmod(time().realtimeSinceStartup() - m_blinkStart, period);
            caretOn = phase < period * 0.5f;
        }
        const size_t caretByte =
            detail::ByteOffsetOfCodePoint(m_text, static_cast<size_t>(m_caret));
        text->SetCaret(caretOn ? static_cast<int>(caretByte) : -1, m_caretWidth, m_caretColor);
    }
    if (Graphic* placeholder = m_placeholder.get()) placeholder->SetEnabled(m_text.empty());
}

}  // namespace engine::ui
