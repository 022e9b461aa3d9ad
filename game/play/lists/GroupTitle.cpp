/*
 * Shows one group's title as a text label with a cross-out picture over it, both inside
 * container_. Two things run side by side: the staged text change begun by StartCrossOut, and the
 * picture, which Update starts once the group has no unfound items. Each update copies color_ and
 * titleText_, lets the current stage alter the copies and passes them to the label, so the stored
 * values outlast the effect. crossed_ keeps the picture from being started twice, and stageTime_
 * is the 0 to 1 progress shared by the stages.
 */
#include "game/play/lists/GroupTitle.h"

#include <algorithm>

#include "engine/core/MathUtils.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/Shader.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextLabel.h"
#include "quest/Group.h"
#include "scene/SceneVariableManager.h"
#include "tools/DataKeeper.h"
#include "tools/SoundLibrary.h"
#include "tools/Sprite2D.h"

namespace TheGame {

namespace {

constexpr float kCrossOutWidth = 128.0f;
constexpr float kCrossOutHeight = 32.0f;
constexpr float kCrossOutShift = 2.0f;
constexpr float kCrossOutFramesPerSecond = 40.0f;
constexpr int32_t kCrossOutLayer = 100;
constexpr CorvaneEngine::Color kCrossOutColor{0.0f, 0.0f, 0.0f, 0.6f};
constexpr float kLabelStyleScale = 0.85f;
constexpr float kStageSpeed = 1.7f;
// Slightly below 1, so that rounding in the progress cannot keep a stage from ending.
constexpr float kStageEnd = 1.0f - 0.0001f;
constexpr float kMotionOffset = 32.0f;
constexpr float kMotionFadeRate = 9.0f;
constexpr int32_t kSettledLayer = 1;
constexpr int32_t kFrontContainerLayer = 10;
constexpr int32_t kFrontLabelLayer = 20;
constexpr float kSoundFadeTime = 0.2f;
// A red below this marks a group colour as not set; the small margin keeps a red of 0, as in
// black, counted as set.
constexpr float kUnsetColor = -0.0001f;

}  // namespace

GroupTitle::GroupTitle(Ostrel::Group* group, CorvaneEngine::GUIWindow* titlesArea,
                       const CorvaneEngine::Vector2& position, const CorvaneEngine::Vector2& size,
                       GameTools::DataKeeper* interfaceData, GameTools::SoundLibrary* sounds)
    : GroupTitleBase(group, titlesArea, position, size, sounds) {
    container_ = CorvaneEngine::GUIManager::Instance()->CreateWindow(titlesArea);
    container_->SetPosition(position);
    container_->visible = true;
    container_->UpdateVisible();
    CreateCrossOutPicture(interfaceData);
    CreateLabel();
    color_ = group->GetDefaultColor();
    // A group already complete when its title is created appears crossed out at once, without
    // sound or stages. Setting crossed_ keeps Update from playing the animation later.
    if (!HasUnfoundItems()) {
        color_.a = kDoneAlpha;
        crossOutStage_ = kCrossedOut;
        crossed_ = 1;
        if (CorvaneEngine::AnimationControl* frames = crossOut_->GetFrameAnimation()) {
            // Shows the last frame: 8 frames give time 7, and an empty animation gives 0.
            frames->time = static_cast<float>(frames->frameCount > 0 ? frames->frameCount - 1 : 0);
            frames->complete = true;
        }
        crossOut_->GetControl()->visible = true;
        crossOut_->GetControl()->UpdateVisible();
    }
    label_->SetRuleColor(color_, label_->GetBaseRule());
}

GroupTitle::~GroupTitle() {
    CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance();
    // The label and the picture sit inside the container, so they go before it.
    if (gui != nullptr) gui->DeleteTextLabel(label_);
    crossOut_.reset();
    DeleteGUIWindow(container_);
}

void GroupTitle::CreateCrossOutPicture(GameTools::DataKeeper* interfaceData) {
    CorvaneEngine::ShaderDescriptor* material =
        interfaceData != nullptr ? interfaceData->GetShader(kCrossOutMaterial) : nullptr;
    // Centres the picture and then shifts it by 2 each way: a 200 by 40 title puts it at (38, 6).
    // In a title narrower than the picture the corner can be negative, which lets it stick out on
    // both sides.
    const CorvaneEngine::Vector2 corner{(size_.x - kCrossOutWidth) * 0.5f + kCrossOutShift,
                                        (size_.y - kCrossOutHeight) * 0.5f + kCrossOutShift};
    crossOut_ = std::make_unique<GameTools::Sprite2D>(
        material, corner, CorvaneEngine::Vector2{kCrossOutWidth, kCrossOutHeight}, CorvaneEngine::Vector2{1.0f, 1.0f});
    crossOut_->SetParent(container_);
    crossOut_->SetColor(kCrossOutColor);
    if (CorvaneEngine::AnimationControl* frames = crossOut_->GetFrameAnimation()) {
        frames->speed = kCrossOutFramesPerSecond;
        frames->time = 0.0f;
        frames->playing = false;
        frames->loop = false;
    }
    CorvaneEngine::GUIWindow* control = crossOut_->GetControl();
    control->SetLayer(kCrossOutLayer);
    control->visible = false;
    control->UpdateVisible();
}

void GroupTitle::CreateLabel() {
    label_ = CorvaneEngine::GUIManager::Instance()->CreateTextLabel({0.0f, 0.0f}, size_, nullptr, nullptr, container_);
    const std::string& font = group_->GetGroupFont();
    label_->SetFont(font.empty() ? kDefaultFont : font, label_->GetBaseRule());
    label_->SetAutoFit(false);
    label_->SetMultiLine(false);
    label_->SetAlignment(CorvaneEngine::GUITextLabel::kCentreX | CorvaneEngine::GUITextLabel::kCentreY);
    label_->SetRuleScale(label_->GetBaseRule(), kLabelStyleScale);
    label_->visible = true;
    label_->UpdateVisible();
    // The text is kept as a copy, so a change in the group's count or wording does not show until
    // the stages bring it in.
    titleText_ = group_->GetTitleText();
    label_->SetText(titleText_);
}

bool GroupTitle::IsCrossOutPlaying() const {
    const CorvaneEngine::AnimationControl* frames = crossOut_->GetFrameAnimation();
    return frames != nullptr && frames->playing;
}

void GroupTitle::StartCrossOutPicture() {
    CorvaneEngine::GUIWindow* control = crossOut_->GetControl();
    control->visible = true;
    control->UpdateVisible();
    if (CorvaneEngine::AnimationControl* frames = crossOut_->GetFrameAnimation()) {
        frames->time = 0.0f;
        frames->loop = false;
        frames->complete = false;
        frames->playing = true;
    }
    if (sounds_ != nullptr) sounds_->PlaySound("sounds/ho_item_cross_out", false, kSoundFadeTime);
    crossed_ = 1;
}

void GroupTitle::Update(bool hidden) {
    container_->visible = !hidden;
    container_->UpdateVisible();
    // This does not depend on the text stages, so the picture can start while the label is still
    // growing or fading.
    if (!HasUnfoundItems() && !IsCrossOutPlaying() && crossed_ == 0) StartCrossOutPicture();
    // At 1.7 per second a stage lasts about 0.59 seconds and all four about 2.4. With no stage
    // running the value just rests at 1.
    stageTime_ = CorvaneEngine::Clamp01(stageTime_ + FrameTime() * kStageSpeed);
    CorvaneEngine::Color color = color_;
    std::u16string text = titleText_;
    const float scale = UpdateStage(color, text);
    UpdateMotion(*container_, kMotionOffset, kMotionOffset, kMotionFadeRate);
    ApplyLabel(scale, color, text);
}

// Returns the label's scale and changes the caller's colour and text for the current stage. The
// scales join up from stage to stage: 1 to 1.3, back to 1, up to 1.2 and back to 1. Halfway
// through kFadeOut, for example, the scale is 1.15 and the alpha 0.5.
float GroupTitle::UpdateStage(CorvaneEngine::Color& color, std::u16string& text) {
    const float t = stageTime_;
    const bool ended = t >= kStageEnd;
    float scale = 1.0f;
    switch (crossOutStage_) {
        case kGrow:
            scale = 1.0f + 0.3f * t;
            if (ended) EndStage(kFadeOut);
            break;
        case kFadeOut:
            scale = 1.3f - 0.3f * t;
            color.a = 1.0f - t;
            if (ended) EndStage(kFadeIn);
            break;
        case kFadeIn:
            scale = 1.0f + 0.2f * t;
            color.a = t * (HasUnfoundItems() ? 1.0f : kDoneAlpha);
            // The new text comes in here because the old one has just faded to nothing, so the
            // swap is not seen.
            text = group_->GetTitleText();
            if (ended) EndStage(kSettle);
            break;
        case kSettle:
            scale = 1.2f - 0.2f * t;
            if (!HasUnfoundItems()) color.a = kDoneAlpha;
            text = group_->GetTitleText();
            if (ended) {
                // A group with items left ends in kRefreshed with its new text; a complete one
                // ends in kCrossedOut and stays dimmed.
                EndStage(HasUnfoundItems() ? kRefreshed : kCrossedOut);
                if (crossOutStage_ == kCrossedOut) color.a = kDoneAlpha;
                refresh_ = 0;
                // From now on the new text is the stored one; without this the next update would
                // show the old text again.
                titleText_ = text;
                // Takes back the raised layers that BringToFront gave the title for the flight.
                container_->SetLayer(kSettledLayer);
                label_->SetLayer(kSettledLayer);
            }
            break;
        case kCrossedOut:
            // Needed in every update, because UpdateColor may have replaced color_ and its dimmed
            // alpha.
            color.a = kDoneAlpha;
            break;
        default:
            break;
    }
    return scale;
}

void GroupTitle::EndStage(int32_t next) {
    crossOutStage_ = next;
    // Time left over from the frame is dropped, so each stage starts from exactly 0.
    stageTime_ = 0.0f;
}

void GroupTitle::ApplyLabel(float scale, const CorvaneEngine::Color& color, const std::u16string& text) {
    // The label's box grows with the text around a fixed centre: a 200 by 40 title at scale 1.3
    // becomes 260 by 52 at (-30, -6). The box never gets smaller than the title.
    const float k = std::max(scale, 1.0f);
    label_->SetSize({size_.x * k, size_.y * k});
    label_->SetPosition({(size_.x - size_.x * k) * 0.5f, (size_.y - size_.y * k) * 0.5f});
    if (label_->GetText() != text) label_->SetText(text);
    label_->SetRuleScale(label_->GetBaseRule(), scale);
    label_->SetRuleColor(color, label_->GetBaseRule());
}

void GroupTitle::UpdateColor(const SceneTools::SceneVariableManager& variables) {
    const CorvaneEngine::Color& own = group_->GetColor();
    const bool colorSet = own.r >= kUnsetColor;
    color_ = colorSet ? own : group_->GetDefaultColor();
    const std::string& condition = group_->GetRevertColorCondition();
    // Any non-empty value of the named variable brings back the default colour, even "0". The
    // result reaches the label with the next Update.
    if (colorSet && !condition.empty() && !variables.GetVariable(condition).empty()) {
        color_ = group_->GetDefaultColor();
    }
}

// Also used when the group still has items to find: the stages then only refresh the text. A call
// during a running change starts it again from kGrow.
void GroupTitle::StartCrossOut() {
    crossOutStage_ = kGrow;
    stageTime_ = 0.0f;
    refresh_ = 1;
}

// Growing does not move this point, since ApplyLabel widens the box evenly on both sides.
// FoundItemFly reads it once, when it builds its curve.
CorvaneEngine::Vector2 GroupTitle::GetCenter() const {
    const CorvaneEngine::Vector2 corner = label_->GetAbsolutePosition();
    const CorvaneEngine::Vector2& size = label_->GetSize();
    return {corner.x + size.x * 0.5f, corner.y + size.y * 0.5f};
}

void GroupTitle::Retire() {
    GroupTitleBase::Retire();
    container_->SetAlpha(0.0f);
}

void GroupTitle::BringToFront() {
    container_->SetLayer(kFrontContainerLayer);
    label_->SetLayer(kFrontLabelLayer);
}

}  // namespace TheGame
