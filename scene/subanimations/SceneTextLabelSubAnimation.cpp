/*
 * Drives a text label control from scene elements: Change applies an element's styling and text,
 * and Update then turns the label and reveals its characters. Typing is shared between them
 * through typingTime_ and typingElapsed_, where a time above zero makes Update work on the
 * character colours. The label is looked up anew on each use, and its absence is tolerated
 * throughout. The helpers at the top are also used by ApplyTextLabelAttributes, which styles a
 * sprite without any sub-animation object.
 */
#include "scene/subanimations/SceneTextLabelSubAnimation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/Matrix4.h"
#include "engine/core/StringUtils.h"
#include "engine/core/TimerManager.h"
#include "engine/gui/GUITextLabel.h"
#include "scene/SceneLayer.h"
#include "scene/SceneSubstituteVariables.h"
#include "scene/SceneVariableReaders.h"
#include "scene/subanimations/SceneTextLabelSubAnimationState.h"
#include "tools/GUITextTool.h"
#include "tools/Sprite2D.h"

namespace SceneTools {

namespace {

using CorvaneEngine::GUITextLabel;
using Node = GameTools::XMLNode<char>;

// An angle no larger than this in either direction counts as no turn, so the label goes without a
// matrix of its own.
constexpr float kSmallestTurn = 0.0001f;

// Matches anywhere in the text, so a longer value such as "top left" still holds "left".
bool Holds(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

// 'text' in single quotes, at least the two quotes long.
bool IsQuoted(std::string_view value) { return value.size() >= 2 && value.front() == '\'' && value.back() == '\''; }

// Call only after IsQuoted: the size of at least 2 keeps the substring in range. A value of just
// two quotes gives substr(1, 0), an empty text.
std::u16string Unquoted(std::string_view value) {
    return CorvaneEngine::ToWideString(value.substr(1, value.size() - 2));
}

// Without a timer manager the step is zero, so typing stands still.
float EngineFrameTime() {
    const CorvaneEngine::TimerManager* timers = CorvaneEngine::TimerManager::Instance();
    return timers != nullptr ? timers->GetFrameTime() : 0.0f;
}

// Runs `apply` on the attribute's value (variables resolved) when the element has it.
template <typename Apply>
void WithValue(Node& element, std::string_view name, const SceneVariableManager* variables, Apply apply) {
    if (const char* value = element.GetAttribute(name)) apply(ResolveVariableText(variables, value));
}

// Change calls this for each element, even one that names no alignment, so equal flags return
// early and spare the label a new layout.
void ApplyAlignment(GUITextLabel& label, uint32_t flags) {
    if (flags == label.GetAlignment()) return;
    label.InvalidateGroup();
    label.SetAlignment(flags);
    label.UpdateLayout();
}

void ApplyFont(GUITextLabel& label, Node& element, const SceneVariableManager* variables) {
    WithValue(element, "font", variables, [&](const std::string& name) {
        label.InvalidateGroup();
        label.SetFont(name, label.GetBaseRule());
    });
    WithValue(element, "text_color", variables, [&](const std::string& value) {
        label.SetRuleColor(ParseColorValue(nullptr, value), label.GetBaseRule());
    });
}

void ApplyAutoFit(GUITextLabel& label, bool on) {
    if (on != label.IsAutoFit()) label.SetAutoFit(on);
}

// The rows after typing_time up to font_size.
void ApplyLayout(GUITextLabel& label, Node& element, const SceneVariableManager* variables) {
    // WithValue has already resolved the variables, so the parsers in these lambdas get a null
    // registry.
    WithValue(element, "multilined", variables, [&](const std::string& value) {
        const bool on = ParseBoolValue(nullptr, value);
        if (on == label.IsMultiLine()) return;
        label.InvalidateGroup();
        label.SetMultiLine(on);
    });
    WithValue(element, "line_spacing", variables,
              [&](const std::string& value) { label.SetLineSpacing(ParseFloatValue(nullptr, value)); });
    WithValue(element, "inscribable_in_bounds", variables,
              [&](const std::string& value) { ApplyAutoFit(label, ParseBoolValue(nullptr, value)); });
    WithValue(element, "intersymbol_factor", variables,
              [&](const std::string& value) { label.SetTextScale(ParseFloatValue(nullptr, value)); });
    // Must come after inscribable_in_bounds: a non-empty group turns auto-fit on even when that
    // attribute has just turned it off. An empty group name changes nothing.
    WithValue(element, "inscribable_in_bounds_group", variables, [&](const std::string& group) {
        if (group.empty()) return;
        ApplyAutoFit(label, true);
        label.SetGroup(group);
    });
    WithValue(element, "font_size", variables,
              [&](const std::string& value) { label.SetFontSize(ParseFloatValue(nullptr, value)); });
}

}  // namespace

SceneTextLabelSubAnimation::SceneTextLabelSubAnimation(SceneLayer* layer, GameTools::DataKeeper* resources,
                                                       SceneVariableManager* variables, GUITools::GUITextTool* texts)
    : SceneSubAnimation(layer, resources, variables), texts_(texts) {
    // Only a number other than zero turns storing on: "1" does, while "true" parses as 0 and does
    // not.
    if (const char* store = layer->GetElement()->GetAttribute("store_text_in_state")) {
        storeTextInState_ = std::strtol(store, nullptr, 10) != 0;
    }
}

// One horizontal and one vertical flag are added together: "left" with "center" gives kLeft +
// kCentreY. A text with no known word adds nothing, so two empty texts give 0.
uint32_t SceneTextLabelSubAnimation::AlignmentFlags(std::string_view horizontal, std::string_view vertical) {
    uint32_t flags = 0;
    if (Holds(horizontal, "left")) {
        flags = GUITextLabel::kLeft;
    } else if (Holds(horizontal, "right")) {
        flags = GUITextLabel::kRight;
    } else if (Holds(horizontal, "center")) {
        flags = GUITextLabel::kCentreX;
    }
    if (Holds(vertical, "top")) {
        flags += GUITextLabel::kTop;
    } else if (Holds(vertical, "bottom")) {
        flags += GUITextLabel::kBottom;
    } else if (Holds(vertical, "center")) {
        flags += GUITextLabel::kCentreY;
    }
    return flags;
}

GUITextLabel* SceneTextLabelSubAnimation::GetLabel() const {
    const GameTools::Sprite2D* sprite = GetLayer()->GetSprite();
    return sprite != nullptr ? dynamic_cast<GUITextLabel*>(sprite->GetControl()) : nullptr;
}

// A key with no text tool to look it up gives an empty text. Substitution runs on literals and
// database texts alike, with the layer's path passed along.
std::u16string SceneTextLabelSubAnimation::ResolveText(std::string_view value) const {
    std::u16string text;
    if (IsQuoted(value)) {
        text = Unquoted(value);
    } else if (texts_ != nullptr) {
        text = texts_->GetText(std::string(value));
    }
    SubstituteVariables(text, GetVariables(), GetLayer()->GetPath());
    return text;
}

// The three timing arguments are ignored, because typing counts its own time from the moment of
// the change.
void SceneTextLabelSubAnimation::Change(Node& element, float, float, float) {
    BeginChange();
    GUITextLabel* label = GetLabel();
    if (label == nullptr) {
        SetInactive(true);
        return;
    }
    // Both words live in members, so an element that gives only alignment_h is combined with the
    // vertical word of an earlier change.
    ReadText(element, "alignment_h", horizontalAlignment_);
    ReadText(element, "alignment_v", verticalAlignment_);
    ApplyAlignment(*label, AlignmentFlags(horizontalAlignment_, verticalAlignment_));
    ReadFloat(element, "angle", angle_);
    ApplyFont(*label, element, GetVariables());
    // Each element decides typing afresh: one with typing_time restarts the reveal from zero, and
    // one without it ends any typing still under way.
    if (ReadFloat(element, "typing_time", typingTime_)) {
        typingElapsed_ = 0.0f;
        SetPlaying(true);
    } else {
        typingTime_ = 0.0f;
        SetPlaying(false);
    }
    ApplyLayout(*label, element, GetVariables());
    std::string text;
    // An element without a text leaves the label's present text in place, so a change can restyle
    // it alone.
    if (ReadText(element, "text", text)) label->SetText(ResolveText(text));
}

void SceneTextLabelSubAnimation::Update(float layerClock) {
    SceneSubAnimation::Update(layerClock);
    GUITextLabel* label = GetLabel();
    if (label == nullptr) return;
    // Done on every update because the matrix contains the label's absolute position, which may
    // have moved since the last one.
    ApplyTurn(*label);
    if (typingTime_ > 0.0f) Type(*label);
}

void SceneTextLabelSubAnimation::ApplyTurn(GUITextLabel& label) const {
    if (std::fabs(angle_) <= kSmallestTurn) {
        label.usesOwnMatrix = false;
        return;
    }
    const CorvaneEngine::Vector2& size = label.GetSize();
    const CorvaneEngine::Vector2 place = label.GetAbsolutePosition();
    // The centre is half the size, relative to the label's own corner. A 100 by 40 label placed at
    // (10, 20) has its centre at (50, 20), which lands at (60, 40) whatever the angle.
    const CorvaneEngine::Vector3 centre{size.x / 2.0f, size.y / 2.0f, 0.0f};
    const CorvaneEngine::Matrix4 turn =
        CorvaneEngine::MultiplyMatrix4(CorvaneEngine::MakeRotationMatrix({0.0f, 0.0f, 1.0f}, angle_),
                                       CorvaneEngine::MakeTranslationMatrix({-centre.x, -centre.y, 0.0f}));
    const CorvaneEngine::Matrix4 back = CorvaneEngine::MultiplyMatrix4(
        CorvaneEngine::MakeTranslationMatrix({place.x, place.y, 0.0f}), CorvaneEngine::MakeTranslationMatrix(centre));
    label.usesOwnMatrix = true;
    // Order matters: the centre is moved to the origin, the turn applied, and then centre and
    // place are added back. Turning before the first shift would swing the label about its corner.
    label.ownMatrix = CorvaneEngine::MultiplyMatrix4(back, turn);
}

void SceneTextLabelSubAnimation::Type(GUITextLabel& label) {
    // The clamp keeps the fraction below from passing 1. The division needs typingTime_ above
    // zero, which Update checks before calling.
    typingElapsed_ = std::clamp(typingElapsed_ + EngineFrameTime(), 0.0f, typingTime_);
    // The character count comes from the parsed text, so a pending parse has to run first.
    if (label.IsParsePending()) label.ParseText();
    const size_t count = label.GetCharacters().size();
    // The cast rounds down: with 10 characters, a time of 2 and 0.5 elapsed, 0.25 * 10 = 2.5 shows
    // 2.
    const auto shown = static_cast<size_t>(typingElapsed_ / typingTime_ * static_cast<float>(count));
    for (size_t i = 0; i < label.GetAppearances().size(); ++i) {
        CorvaneEngine::Color color = label.GetAppearances()[i].color;
        // Only alpha is replaced, so colours given by the font rules survive the reveal.
        color.a = i < shown ? 1.0f : 0.0f;
        label.SetCharacterColor(i, color);
    }
    // At the full time the fraction is exactly 1 and every character shows. An empty text has 0 of
    // 0 shown and so finishes on the first update.
    SetPlaying(shown != count);
}

std::unique_ptr<SceneSubAnimationState> SceneTextLabelSubAnimation::CreateState(uint32_t kind) const {
    auto state = std::make_unique<SceneTextLabelSubAnimationState>();
    // The base Load compares this id with the file's, so it has to be set before the state is
    // read.
    state->kind = static_cast<int32_t>(kind);
    return state;
}

void SceneTextLabelSubAnimation::SaveState(SceneSubAnimationState& state) const {
    SceneSubAnimation::SaveState(state);
    // For an inactive sub-animation the label fields of the state are left as they were. Otherwise
    // the state must be one made by CreateState here, or the cast throws.
    if (IsInactive()) return;
    auto& saved = dynamic_cast<SceneTextLabelSubAnimationState&>(state);
    saved.storeText = storeTextInState_;
    const GUITextLabel* label = GetLabel();
    // The text is taken from the label, not from the element, so it is saved with its key and
    // variables already resolved.
    if (storeTextInState_ && label != nullptr) saved.text = label->GetText();
    saved.typingTime = typingTime_;
    saved.typingElapsed = typingElapsed_;
}

void SceneTextLabelSubAnimation::LoadState(const SceneSubAnimationState& state) {
    SceneSubAnimation::LoadState(state);
    if (IsInactive()) return;
    const auto& saved = dynamic_cast<const SceneTextLabelSubAnimationState&>(state);
    // The saved flag replaces the one read from the layer's element, and later saves follow it.
    storeTextInState_ = saved.storeText;
    GUITextLabel* label = GetLabel();
    if (storeTextInState_ && label != nullptr) label->SetText(saved.text);
    // Typing resumes from the saved moment. The angle and the alignment words are not in the
    // state, so this method leaves them alone.
    typingTime_ = saved.typingTime;
    typingElapsed_ = saved.typingElapsed;
}

void ApplyTextLabelAttributes(GameTools::Sprite2D& sprite, GameTools::XMLNode<char>& element) {
    auto* label = dynamic_cast<GUITextLabel*>(sprite.GetControl());
    if (label == nullptr) return;
    const char* horizontal = element.GetAttribute("alignment_h");
    const char* vertical = element.GetAttribute("alignment_v");
    ApplyAlignment(*label, SceneTextLabelSubAnimation::AlignmentFlags(horizontal != nullptr ? horizontal : "",
                                                                      vertical != nullptr ? vertical : ""));
    ApplyFont(*label, element, nullptr);
    ApplyLayout(*label, element, nullptr);
    if (const char* value = element.GetAttribute("text")) {
        // There is no text database here, so an unquoted value is shown as written instead of
        // being used as a key.
        std::u16string text = IsQuoted(value) ? Unquoted(value) : CorvaneEngine::ToWideString(value);
        SubstituteVariables(text, nullptr);
        label->SetText(text);
    }
}

}  // namespace SceneTools
