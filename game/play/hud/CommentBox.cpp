/*
 * Shows a timed comment on a strip at the top of the screen. SetText lays out the label for the
 * number of lines, hides everything and sets the remaining time; Update, called every frame,
 * counts that time down and derives the fade from it. All visibility changes go through
 * ApplyAlpha, which keeps strip and text at the same alpha.
 */
#include "game/play/hud/CommentBox.h"

#include <algorithm>

#include "engine/core/MathUtils.h"
#include "engine/graphics/Shader.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "game/play/FrameClock.h"
#include "tools/DataKeeper.h"
#include "tools/Sprite2D.h"

namespace TheGame {

namespace {

constexpr const char* kMaterial = "gameplay/ui/comment_box";
constexpr const char* kFont = "comment_box";
constexpr float kLineHeight = 55.0f;
constexpr float kStripY = 704.0f;
constexpr float kStripHeight = 128.0f;
// The strip's lower half lies on the screen of the game's height (768 = 704 + 64); the upper
// half reaches above its top edge.
constexpr float kStripOnScreen = kStripHeight * 0.5f;
constexpr float kLoweringPerLine = 20.0f;
constexpr float kSecondsPerCharacter = 0.05f;
constexpr float kFadeSpeed = 3.0f;
constexpr float kFadeOutTime = 0.3f;
constexpr float kHidden = 0.0001f;

// An empty text counts as one line, and a trailing line break adds one.
size_t CountLines(const std::u16string& text) { return 1 + std::count(text.begin(), text.end(), u'\n'); }

// A comment of several lines lowers the strip by 20 units a line, which brings as much more of
// it onto the screen.
float Lowering(size_t lines) { return lines >= 2 ? kLoweringPerLine * static_cast<float>(lines) : 0.0f; }

// The label stands in the middle of the strip's part on the screen, so that the text keeps
// clear of the screen's top edge.
float LabelY(size_t lines) {
    // One line gives (64 + 0 - 55) / 2 = 4.5.
    return (kStripOnScreen + Lowering(lines) - kLineHeight * static_cast<float>(lines)) * 0.5f;
}

}  // namespace

CommentBox::CommentBox(GameTools::DataKeeper* resources, CorvaneEngine::GUIWindow* parent) {
    background_ = std::make_unique<GameTools::Sprite2D>(
        resources->GetShader(kMaterial), CorvaneEngine::Vector2{0.0f, kStripY},
        CorvaneEngine::Vector2{1024.0f, kStripHeight}, CorvaneEngine::Vector2{1.0f, 1.0f});
    background_->SetSize({1.334f, 1.0f});
    CorvaneEngine::GUIWindow* control = background_->GetControl();
    control->FlipVertical();
    background_->SetParent(parent);
    // Hidden until a text is set.
    control->SetAlpha(0.0f);
    background_->SetAlpha(0.0f);

    CorvaneEngine::GUIManager& gui = *CorvaneEngine::GUIManager::Instance();
    label_ = gui.CreateTextLabel({0.0f, 0.0f}, {1024.0f, kLineHeight}, nullptr, nullptr, control);
    label_->SetFont(kFont, label_->GetBaseRule());
    label_->SetAutoFit(true);
    label_->SetTextScale(1.0f);
    label_->SetAlignment(CorvaneEngine::GUITextLabel::kCentreX | CorvaneEngine::GUITextLabel::kCentreY);
}

CommentBox::~CommentBox() {
    CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance();
    // The label is deleted only if the manager still listed it; otherwise it is taken to be gone
    // already, and a second delete is avoided. This happens before the background goes, whose
    // control is the label's parent.
    if (gui != nullptr && gui->GetWindows().Remove(label_)) delete label_;
    background_.reset();
}

void CommentBox::SetText(const std::u16string& text, float seconds, bool skippable) {
    const size_t lines = CountLines(text);
    const float n = static_cast<float>(lines);
    if (CorvaneEngine::GUIWindow* holder = background_->GetControl()->GetParent()) {
        // Done for one line as well, where the offset is 0, so that the strip returns after a
        // taller comment.
        holder->SetPosition({0.0f, -Lowering(lines)});
    }
    const CorvaneEngine::GUIManager& gui = *CorvaneEngine::GUIManager::Instance();
    const float left = gui.GetVisibleLeft();
    const float width = gui.GetVisibleRight() - left;
    // Leaves 20 units free at both visible edges.
    label_->SetSize({width - 40.0f, kLineHeight * n});
    label_->SetPosition({left + 20.0f, LabelY(lines)});
    // A new comment fades in from nothing even if it replaces a visible one.
    ApplyAlpha(0.0f);
    label_->SetText(text);
    skippable_ = skippable;
    // Longer texts stay longer: 40 characters with 2 seconds given make 2 + 40 * 0.05 = 4 seconds.
    remaining_ = seconds + kSecondsPerCharacter * static_cast<float>(text.size());
}

// The remaining time selects the phase: above 1 second the comment fades in and then stays, from 1
// down to 0.3 it is fully visible, and below that it fades out. A total of 1 second or less
// therefore skips the fade-in.
void CommentBox::Update() {
    if (remaining_ < kHidden) {
        ApplyAlpha(0.0f);
        // The label is touched only once after the comment ends, not in every idle frame.
        if (!label_->GetText().empty()) label_->SetText(u"");
        return;
    }
    const float dt = FrameTime();
    remaining_ -= dt;
    if (remaining_ <= kFadeOutTime) {
        // 0.3 seconds at speed 3 remove about 0.9 of the alpha; the branch above clears the rest.
        alpha_ = std::clamp(alpha_ - kFadeSpeed * dt, 0.0f, 1.0f);
    } else if (remaining_ > 1.0f) {
        alpha_ = std::clamp(alpha_ + kFadeSpeed * dt, 0.0f, 1.0f);
        // A click counts only once the comment is more than half visible, and it jumps to the
        // fade-out instead of cutting the text off.
        if (skippable_ && Mouse1WentDown() && alpha_ > 0.5f) remaining_ = kFadeOutTime;
    } else {
        alpha_ = 1.0f;
    }
    ApplyAlpha(alpha_);
}

void CommentBox::ApplyAlpha(float alpha) {
    alpha_ = std::clamp(alpha, 0.0f, 1.0f);
    background_->SetAlpha(alpha_);
    background_->GetControl()->SetAlpha(alpha_);
    label_->SetAlpha(alpha_);
}

}  // namespace TheGame
