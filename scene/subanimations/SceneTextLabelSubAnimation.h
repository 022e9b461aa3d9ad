#pragma once

#include <string>

#include "scene/subanimations/SceneSubAnimation.h"

namespace CorvaneEngine {
class GUITextLabel;
}
namespace GameTools {
class Sprite2D;
}
namespace GUITools {
class GUITextTool;
}

namespace SceneTools {

// Sets up a layer whose window is a text label: its text (a literal in single quotes, or a
// key of the text database, with #NAME# pieces filled in from the scene variables), font,
// colour, alignment (kept across changes), line breaking, auto-fit and label group; turns
// the label about its centre; and can reveal the text character by character over a time
// (typing). Typing runs on the engine's frame time and ignores pausing. A window of another
// class leaves the sub-animation inactive.
class SceneTextLabelSubAnimation : public SceneSubAnimation {
public:
    // `store_text_in_state` of the layer's element decides whether the label's text is saved
    // with the scene state.
    SceneTextLabelSubAnimation(SceneLayer* layer, GameTools::DataKeeper* resources, SceneVariableManager* variables,
                               GUITools::GUITextTool* texts);

    void Update(float layerClock) override;
    void Change(Node& element, float layerClock, float timeOffset, float delay) override;
    std::unique_ptr<SceneSubAnimationState> CreateState(uint32_t kind) const override;
    void SaveState(SceneSubAnimationState& state) const override;
    void LoadState(const SceneSubAnimationState& state) override;

    // The alignment flags the words of two alignment texts give: horizontal "left", "right"
    // or "center", vertical "top", "bottom" or "center" (the first found in that order).
    static uint32_t AlignmentFlags(std::string_view horizontal, std::string_view vertical);

protected:
    // The layer's window as a text label (an edit box is one), or null.
    CorvaneEngine::GUITextLabel* GetLabel() const;
    // The text a `text` value stands for: the characters between single quotes, or the
    // database's text of the key; #NAME# pieces filled in.
    std::u16string ResolveText(std::string_view value) const;

private:
    void ApplyTurn(CorvaneEngine::GUITextLabel& label) const;
    void Type(CorvaneEngine::GUITextLabel& label);

    GUITools::GUITextTool* texts_;
    std::string horizontalAlignment_;
    std::string verticalAlignment_;
    float angle_ = 0.0f;
    bool storeTextInState_ = false;
    float typingTime_ = 0.0f;
    float typingElapsed_ = 0.0f;
};

// Styles a sprite's text label from an element as the text label kind does, without scene
// variables, turn or typing: the alignment comes from the element's own alignment_h and
// alignment_v only (absent ones count as empty), and `text` is always literal (single
// quotes removed) with its "#" pieces removed. A sprite whose control is not a text label
// is left alone.
void ApplyTextLabelAttributes(GameTools::Sprite2D& sprite, GameTools::XMLNode<char>& element);

}  // namespace SceneTools
