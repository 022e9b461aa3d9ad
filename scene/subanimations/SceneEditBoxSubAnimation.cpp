/*
 * Applies the label change first and then the settings of the edit box itself, such as its caret
 * character and length limits.
 */
#include "scene/subanimations/SceneEditBoxSubAnimation.h"

#include "engine/core/StringUtils.h"
#include "engine/gui/GUIEditBox.h"

namespace SceneTools {

void SceneEditBoxSubAnimation::Change(Node& element, float layerClock, float timeOffset, float delay) {
    SceneTextLabelSubAnimation::Change(element, layerClock, timeOffset, delay);
    auto* box = dynamic_cast<CorvaneEngine::GUIEditBox*>(GetLabel());
    if (box == nullptr) {
        SetInactive(true);
        return;
    }
    std::string cursor;
    if (ReadText(element, "cursor", cursor)) {
        const std::u16string caret = CorvaneEngine::ToWideString(std::string_view(cursor).substr(0, 1));
        // An empty attribute leaves the caret character as it was.
        if (!caret.empty()) box->SetCursorChar(caret.front());
    }
    uint32_t characters = 0;
    if (ReadUInt(element, "max_text_character_count", characters)) {
        // The box's limit is one above the number of characters allowed, so an attribute of 20
        // gives a maxLength of 21.
        box->maxLength = static_cast<int32_t>(characters + 1);
    }
    ReadFloat(element, "max_text_length", box->maxTextWidth);
    // Read into a local because the box takes this width through a setter, which is called only
    // when a value was read.
    float visibleWidth = 0.0f;
    if (ReadFloat(element, "max_visible_text_length", visibleWidth)) box->SetMaxVisibleTextLength(visibleWidth);
    std::string text;
    if (ReadText(element, "text", text)) box->SetText(ResolveText(text));
}

}  // namespace SceneTools
