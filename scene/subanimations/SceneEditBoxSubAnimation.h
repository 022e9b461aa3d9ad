#pragma once

#include "scene/subanimations/SceneTextLabelSubAnimation.h"

namespace CorvaneEngine {
class GUIEditBox;
}

namespace SceneTools {

// The text label kind on a layer whose window is an edit box, plus the box's caret
// character, length limits and edit text (`text` sets both the label part and the edit
// text). A window that is no edit box leaves the sub-animation inactive.
class SceneEditBoxSubAnimation : public SceneTextLabelSubAnimation {
public:
    using SceneTextLabelSubAnimation::SceneTextLabelSubAnimation;

    // Attributes after the label's: cursor, max_text_character_count (the box holds at most
    // that many characters), max_text_length, max_visible_text_length, text.
    void Change(Node& element, float layerClock, float timeOffset, float delay) override;
};

}  // namespace SceneTools
