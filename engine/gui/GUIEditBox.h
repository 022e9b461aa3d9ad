#pragma once

#include "engine/gui/GUITextLabel.h"

#include <cstdint>
#include <string>

namespace CorvaneEngine {

class GUISoundManager;

// A one-line text entry on a text label: it keeps an edit text with a caret and a first
// visible character, turns typed characters and editing keys into changes of the text, shows
// the part that fits its visible width with a blinking caret character (a mark-up block of
// the label), and plays its print sound for every change. Every enabled box takes typing
// while it takes part in the input step: there is no focus. Made by GUIManager::CreateEditBox.
class GUIEditBox : public GUITextLabel {
public:
    // Virtual-key codes of the editing keys.
    static constexpr uint16_t kBackspace = 8;
    static constexpr uint16_t kTab = 9;
    static constexpr uint16_t kEnter = 13;
    static constexpr uint16_t kEscape = 27;
    static constexpr uint16_t kPageUp = 33;
    static constexpr uint16_t kPageDown = 34;
    static constexpr uint16_t kEnd = 35;
    static constexpr uint16_t kHome = 36;
    static constexpr uint16_t kLeftArrow = 37;
    static constexpr uint16_t kUpArrow = 38;
    static constexpr uint16_t kRightArrow = 39;
    static constexpr uint16_t kDownArrow = 40;
    static constexpr uint16_t kInsert = 45;
    static constexpr uint16_t kDelete = 46;

    GUIEditBox(const ShaderDescriptor* descriptor, const Model* model, GUISoundManager* sounds, GUIFontManager* fonts,
               Camera* camera, const Vector2& position, const Vector2& size, GUIWindow* parent);

    // The typing and editing step, then the shown text and the caret's blink.
    bool UpdateInput(const Vector2& pointer, bool held, bool pressed) override;

    // The edit text becomes the text, with the caret at its end.
    void SetText(const std::u16string& text);
    void SetMaxVisibleTextLength(float width);
    void SetCursorChar(char16_t character);
    // Moves the first visible character so that the caret shows.
    void UpdateDisplay();
    bool CanInsert(char16_t character) const;
    // The bounds the box's label settings would give the text.
    Transform MeasureText(const std::u16string& text) const;

    const std::u16string& GetEditText() const { return editText_; }
    int32_t GetCaret() const { return caret_; }
    int32_t GetFirstVisible() const { return firstVisible_; }
    char16_t GetCursorChar() const { return caretCharacter_; }
    // The caret's index among the label's characters.
    size_t GetCaretIndex() const { return caretIndex_; }
    float GetVisibleWidth() const { return visibleWidth_; }

    // Set directly by callers.
    // The text holds at most this minus one characters.
    int32_t maxLength = 1024;
    // A character is refused when the text with it would be wider.
    float maxTextWidth = 1024.0f;
    bool overwrite = false;
    // When not empty, only these characters can be typed (unless anyLetter is set).
    std::u16string allowedLetters;
    bool anyLetter = false;
    // Refuses 32 punctuation characters and the space.
    bool punctuationFilter = false;
    std::string printSoundSet = "gui_default_edit_box_print";

private:
    float Width(const std::u16string& text) const;
    // The width of the edit text from start to the caret, with the caret.
    float CaretSpanWidth(int32_t start) const;
    int32_t Length() const { return static_cast<int32_t>(editText_.size()); }
    int32_t CaretAtEnd() const;
    bool HandleKey(uint16_t key, char16_t typed);
    bool IsTypeable(char16_t character) const;
    bool Type(char16_t character);
    void StepBackOnFirstVisible();
    void AdvanceCaret();
    void RebuildLabelText();
    // The label text when the display changed, and the caret's colour.
    void ShowDisplay();
    void BlinkCaret();

    GUISoundManager* sounds_ = nullptr;
    char16_t caretCharacter_ = u'|';
    std::u16string caretText_ = u"|";
    float visibleWidth_ = 1024.0f;
    int32_t caret_ = 0;
    int32_t firstVisible_ = 0;
    std::u16string editText_;
    bool displayDirty_ = true;
    size_t caretIndex_ = 0;
};

}  // namespace CorvaneEngine
