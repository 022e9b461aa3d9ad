/*
 * Edits a string by key presses and shows a window of it through the base label. An input step
 * takes at most one typed key, which changes the edit text, the caret or the first visible
 * character and marks the display dirty. A dirty display is cut to the visible width, given the
 * caret as mark-up and passed to the label, and then the caret's colour is set for the blink.
 * Scrolling and cutting both rest on widths measured with a temporary label, so they follow the
 * font and scale in use.
 */
#include "engine/gui/GUIEditBox.h"

#include "engine/core/Controls.h"
#include "engine/core/Timer.h"
#include "engine/core/TimerManager.h"
#include "engine/gui/GUIFont.h"
#include "engine/gui/GUIGlyph.h"
#include "engine/gui/GUISoundManager.h"

#include <algorithm>
#include <cmath>

namespace CorvaneEngine {
namespace {

constexpr char16_t kSpace = u' ';
// Refused with the punctuation filter on (with the space).
constexpr std::u16string_view kPunctuation = u"~!@#$%^&*()[]{};:-=+_|\\/><.,`\u2116?";
// Keys that type nothing.
constexpr uint16_t kSilentKeys[] = {GUIEditBox::kEnter,    GUIEditBox::kEscape,   GUIEditBox::kTab,
                                    GUIEditBox::kPageUp,   GUIEditBox::kPageDown, GUIEditBox::kUpArrow,
                                    GUIEditBox::kDownArrow};
// How many characters the view steps back when the caret reaches its first character.
constexpr int32_t kScrollStep = 5;

}  // namespace

GUIEditBox::GUIEditBox(const ShaderDescriptor* descriptor, const Model* model, GUISoundManager* sounds,
                       GUIFontManager* fonts, Camera* camera, const Vector2& position, const Vector2& size,
                       GUIWindow* parent)
    : GUITextLabel(position, size, fonts, nullptr, camera, model, descriptor, parent), sounds_(sounds) {}

// Measuring.

Transform GUIEditBox::MeasureText(const std::u16string& text) const {
    // Lays the text out on a throwaway label that has the same settings but no camera, model or
    // parent. A setting that affects layout must be copied here too, or the measured widths will
    // differ from what is shown. A query costs a whole label, so the searches below halve their
    // range instead of stepping through characters.
    GUITextLabel measure(GetPosition(), GetSize(), GetFontManager(), GetGroupManager(), nullptr, nullptr, nullptr,
                         nullptr);
    measure.SetMeasuring();
    measure.alignment_ = alignment_;
    measure.fitScale_ = fitScale_;
    measure.lineSpacing_ = lineSpacing_;
    measure.multiLine_ = multiLine_;
    measure.autoFit_ = autoFit_;
    measure.fontSize_ = fontSize_;
    measure.baseRule_.font = baseRule_.font;
    measure.baseRule_.scale = baseRule_.scale;
    measure.baseRule_.shiftRatio = baseRule_.shiftRatio;
    measure.baseRule_.color = baseRule_.font != nullptr ? baseRule_.font->color : baseRule_.color;
    measure.SetText(text);
    return measure.Refresh();
}

float GUIEditBox::Width(const std::u16string& text) const { return 2.0f * MeasureText(text).halfSize.x; }

float GUIEditBox::CaretSpanWidth(int32_t start) const {
    return Width(editText_.substr(static_cast<size_t>(start), static_cast<size_t>(caret_ - start)) + caretText_);
}

// Settings.

int32_t GUIEditBox::CaretAtEnd() const { return std::max(0, std::min(Length(), maxLength - 1)); }

void GUIEditBox::SetText(const std::u16string& text) {
    editText_ = text;
    caret_ = CaretAtEnd();
    // UpdateDisplay moves the view only forward, so it starts from 0 here and needs the new caret
    // already in place.
    firstVisible_ = 0;
    UpdateDisplay();
    displayDirty_ = true;
}

void GUIEditBox::SetMaxVisibleTextLength(float width) {
    visibleWidth_ = width;
    caret_ = CaretAtEnd();
    firstVisible_ = 0;
    UpdateDisplay();
    displayDirty_ = true;
}

void GUIEditBox::SetCursorChar(char16_t character) {
    caretCharacter_ = character;
    caretText_ = std::u16string(1, character);
    displayDirty_ = true;
}

void GUIEditBox::UpdateDisplay() {
    // Nothing moves while the span from the first visible character to the caret, caret included,
    // still fits.
    if (firstVisible_ >= caret_ || visibleWidth_ >= CaretSpanWidth(firstVisible_)) return;
    // The smallest start from which the text up to the caret, with the caret, is narrower.
    int32_t low = firstVisible_;
    int32_t high = caret_;
    // The start sought stays within low to high, as a later start gives a shorter span. With the
    // caret at 10 and 6 the first start that fits, mid runs 5, 8, 7, 6 and low ends at 6.
    while (low < high) {
        const int32_t mid = low + (high - low) / 2;
        if (CaretSpanWidth(mid) < visibleWidth_) {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    firstVisible_ = low;
}

bool GUIEditBox::CanInsert(char16_t character) const {
    if (!anyLetter && !allowedLetters.empty() && allowedLetters.find(character) == std::u16string::npos) return false;
    if (Length() >= maxLength - 1) return false;
    return maxTextWidth >= Width(editText_ + character);
}

// Input.

bool GUIEditBox::UpdateInput(const Vector2& pointer, bool held, bool pressed) {
    if (!GUITextLabel::UpdateInput(pointer, held, pressed)) {
        // A disabled box takes no input but shows its text without a caret.
        if (!IsEffectivelyEnabled()) ShowDisplay();
        return false;
    }
    const Controls* controls = Controls::Instance();
    const bool typing = controls != nullptr && !controls->typingBlocked;
    uint16_t key = 0;
    char16_t typed = 0;
    bool changed = false;
    if (typing && IsEffectivelyEnabled() && controls->GetTypedKey(key)) {
        controls->GetTypedChar(typed);
        changed = HandleKey(key, typed);
    }
    // Runs without a key press as well, because the caret blinks with time.
    ShowDisplay();
    if (changed && sounds_ != nullptr) sounds_->PlaySound(printSoundSet);
    return true;
}

// Returns true only when the edit text changed, which is what triggers the print sound; caret
// moves and the overwrite switch return false.
bool GUIEditBox::HandleKey(uint16_t key, char16_t typed) {
    switch (key) {
        case kInsert:
            overwrite = !overwrite;
            return false;
        case kDelete:
            if (caret_ >= Length()) return false;
            editText_.erase(static_cast<size_t>(caret_), 1);
            displayDirty_ = true;
            return true;
        case kBackspace:
            if (caret_ <= 0) return false;
            editText_.erase(static_cast<size_t>(caret_ - 1), 1);
            --caret_;
            // Must follow the caret's move, since it compares the new caret with the first visible
            // character.
            StepBackOnFirstVisible();
            displayDirty_ = true;
            return true;
        case kLeftArrow:
            if (caret_ > 0) {
                --caret_;
                StepBackOnFirstVisible();
                displayDirty_ = true;
            }
            return false;
        case kRightArrow:
            if (caret_ < Length()) {
                AdvanceCaret();
                displayDirty_ = true;
            }
            return false;
        case kHome:
            caret_ = 0;
            firstVisible_ = 0;
            displayDirty_ = true;
            return false;
        case kEnd:
            caret_ = CaretAtEnd();
            UpdateDisplay();
            displayDirty_ = true;
            return false;
        default:
            if (std::find(std::begin(kSilentKeys), std::end(kSilentKeys), key) != std::end(kSilentKeys)) return false;
            return Type(typed);
    }
}

bool GUIEditBox::IsTypeable(char16_t character) const {
    // GUIFont drops the space from its glyph table, so the space needs its own rule below.
    const GUIGlyph* glyph = baseRule_.font != nullptr ? baseRule_.font->FindGlyph(character) : nullptr;
    if (glyph != nullptr && glyph->flag != 0) return true;
    return character == kSpace && !punctuationFilter;
}

bool GUIEditBox::Type(char16_t character) {
    // Used without a null check because the one path here, from UpdateInput through HandleKey, has
    // already made it.
    const Controls* controls = Controls::Instance();
    if (controls->IsKeyDown("LALT") || controls->IsKeyDown("RALT")) return false;
    if (!IsTypeable(character)) return false;
    if (punctuationFilter && kPunctuation.find(character) != std::u16string_view::npos) return false;
    if (overwrite && caret_ < Length()) {
        editText_[static_cast<size_t>(caret_)] = character;
    } else {
        if (!CanInsert(character)) return false;
        editText_.insert(static_cast<size_t>(caret_), 1, character);
    }
    displayDirty_ = true;
    if (caret_ < Length()) AdvanceCaret();
    return true;
}

void GUIEditBox::StepBackOnFirstVisible() {
    if (caret_ != firstVisible_) return;
    // Shows some text to the left of the caret again, stopping at the start: 12 becomes 7, and 3
    // becomes 0. UpdateDisplay then moves forward if the caret no longer fits.
    firstVisible_ -= std::min(firstVisible_, kScrollStep);
    UpdateDisplay();
}

// Moves the caret one character right and scrolls by at most kScrollStep. It first puts the caret
// at the end to learn which start would show the end of the text; that start caps the scroll. The
// real caret and view are saved beforehand because this trial overwrites both.
void GUIEditBox::AdvanceCaret() {
    const int32_t from = caret_;
    const int32_t first = firstVisible_;
    caret_ = CaretAtEnd();
    firstVisible_ = 0;
    UpdateDisplay();
    const int32_t scrolled = firstVisible_;
    caret_ = std::max(0, std::min(from + 1, maxLength - 1));
    // Counts one character beyond the caret: with first at 0 and the caret now at 5, the span is
    // 6, so the character after the caret must fit too.
    const size_t span = static_cast<size_t>(std::max(0, caret_ - first + 1));
    // The start is held to the length because substr throws when it begins past the end.
    if (Width(editText_.substr(static_cast<size_t>(std::min(first, Length())), span)) > visibleWidth_) {
        firstVisible_ = std::min(scrolled, first + kScrollStep);
    } else {
        firstVisible_ = first;
    }
}

// Display.

void GUIEditBox::RebuildLabelText() {
    displayDirty_ = false;
    const int32_t first = std::clamp(firstVisible_, 0, Length());
    std::u16string shown = editText_.substr(static_cast<size_t>(first));
    if (Width(shown) > visibleWidth_) {
        // The largest count from the first visible character that is not wider.
        size_t low = 1;
        size_t high = shown.size();
        while (low < high) {
            // Rounds up because low takes mid itself: with low 1 and high 2, rounding down would
            // give 1 again and the loop would not end.
            const size_t mid = low + (high - low + 1) / 2;
            if (Width(shown.substr(0, mid)) <= visibleWidth_) {
                low = mid;
            } else {
                high = mid - 1;
            }
        }
        shown.resize(low);
    }
    // The caret may lie past the shown part: it is drawn at the part's end.
    caretIndex_ = static_cast<size_t>(std::clamp(caret_ - first, 0, static_cast<int32_t>(shown.size())));
    // The block counts as one label character, so caretIndex_ addresses the caret itself. "hello"
    // with the caret at 2 becomes "he{rule}{|}llo".
    shown.insert(caretIndex_, u"{rule}{" + caretText_ + u"}");
    // The base version must be named: this class's own SetText would store the mark-up as edit
    // text and reset the caret.
    GUITextLabel::SetText(shown);
}

void GUIEditBox::ShowDisplay() {
    // The rebuild comes first because it sets the caret index that the blink colours.
    if (displayDirty_) RebuildLabelText();
    BlinkCaret();
}

void GUIEditBox::BlinkCaret() {
    TimerManager* timers = TimerManager::Instance();
    if (IsEffectivelyEnabled() && timers != nullptr && timers->GetMainTimer() != nullptr) {
        const float time = timers->GetMainTimer()->GetTime();
        // The phase changes every half unit of timer time: 1.2 gives 2, which is even and shows
        // the caret, and 1.7 gives 3, which hides it.
        if (static_cast<int64_t>(std::trunc(2.0f * time)) % 2 == 0) {
            SetCharacterColor(caretIndex_, GetBaseRule()->color);
            return;
        }
    }
    // A hidden caret is made transparent, not removed, so the text around it keeps its place. A
    // disabled box or a missing timer ends here too.
    SetCharacterColor(caretIndex_, Color{0.0f, 0.0f, 0.0f, 0.0f});
}

}  // namespace CorvaneEngine
