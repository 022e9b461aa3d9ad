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
constexpr float kSecondsPerCharacter = 0.05f;
constexpr float kFadeSpeed = 3.0f;
constexpr float kFadeOutTime = 0.3f;
constexpr float kHidden = 0.0001f;

size_t CountLines(const std::u16string& text) { return 1 + std::count(text.begin(), text.end(), u'\n'); }

}  // namespace

CommentBox::CommentBox(GameTools::DataKeeper* resources, CorvaneEngine::GUIWindow* parent) {
    background_ = std::make_unique<GameTools::Sprite2D>(
        resources->GetShader(kMaterial), CorvaneEngine::Vector2{0.0f, 704.0f}, CorvaneEngine::Vector2{1024.0f, 128.0f},
        CorvaneEngine::Vector2{1.0f, 1.0f});
    background_->SetSize({1.334f, 1.0f});
    CorvaneEngine::GUIWindow* control = background_->GetControl();
    control->FlipVertical();
    background_->SetParent(parent);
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
    if (gui != nullptr && gui->GetWindows().Remove(label_)) delete label_;
    background_.reset();
}

void CommentBox::SetText(const std::u16string& text, float seconds, bool skippable) {
    const size_t lines = CountLines(text);
    const float n = static_cast<float>(lines);
    if (CorvaneEngine::GUIWindow* holder = background_->GetControl()->GetParent()) {
        holder->SetPosition({0.0f, lines >= 2 ? -20.0f * n : 0.0f});
    }
    const CorvaneEngine::GUIManager& gui = *CorvaneEngine::GUIManager::Instance();
    const float left = gui.GetVisibleLeft();
    const float width = gui.GetVisibleRight() - left;
    label_->SetSize({width - 40.0f, kLineHeight * n});
    label_->SetPosition({left + 20.0f, 24.0f - 8.0f * (n - 1.0f)});
    ApplyAlpha(0.0f);
    label_->SetText(text);
    skippable_ = skippable;
    remaining_ = seconds + kSecondsPerCharacter * static_cast<float>(text.size());
}

void CommentBox::Update() {
    if (remaining_ < kHidden) {
        ApplyAlpha(0.0f);
        if (!label_->GetText().empty()) label_->SetText(u"");
        return;
    }
    const float dt = FrameTime();
    remaining_ -= dt;
    if (remaining_ <= kFadeOutTime) {
        alpha_ = std::clamp(alpha_ - kFadeSpeed * dt, 0.0f, 1.0f);
    } else if (remaining_ > 1.0f) {
        alpha_ = std::clamp(alpha_ + kFadeSpeed * dt, 0.0f, 1.0f);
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
