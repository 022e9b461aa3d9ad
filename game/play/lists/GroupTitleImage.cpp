/*
 * Shows a group as a picture scaled into its cell, with a second picture when the group names a
 * revert colour condition. Both hang under the title's window, so the slide moves only that
 * window, while UpdateColor shifts alpha between the two pictures. A cross-out request lasts until
 * the next Update, which completes the title and hides its window with no animation in between.
 */
#include "game/play/lists/GroupTitleImage.h"

#include <algorithm>

#include "engine/graphics/Shader.h"
#include "engine/gui/GUIWindow.h"
#include "quest/Group.h"
#include "scene/SceneVariableManager.h"
#include "tools/DataKeeper.h"
#include "tools/Sprite2D.h"

namespace TheGame {

namespace {

constexpr float kAppearOffset = 3.0f;
constexpr float kDisappearOffset = 5.0f;
constexpr float kMotionFadeRate = 1.0f;
constexpr float kCrossFadeRate = 3.0f;
constexpr float kNaturalSize = -1.0f;

}  // namespace

GroupTitleImage::GroupTitleImage(Ostrel::Group* group, CorvaneEngine::GUIWindow* titlesArea,
                                 const CorvaneEngine::Vector2& position, const CorvaneEngine::Vector2& size,
                                 GameTools::DataKeeper* levelData, GameTools::SoundLibrary* sounds)
    : GroupTitleBase(group, titlesArea, position, size, sounds),
      revertColorCondition_(group->GetRevertColorCondition()) {
    silhouette_ = CreatePicture(levelData, group->GetSilhouetteMaterial());
    if (!revertColorCondition_.empty()) {
        alternative_ = CreatePicture(levelData, group->GetSilhouetteMaterial() + kAlternativeSuffix);
        // With a condition the coloured picture shows first; UpdateColor brings the silhouette up
        // once the variable holds a value.
        silhouette_->SetAlpha(0.0f);
    }
    window_->visible = true;
    window_->UpdateVisible();
}

GroupTitleImage::~GroupTitleImage() {
    // The pictures go before the base destructor deletes window_, their parent.
    alternative_.reset();
    silhouette_.reset();
}

std::unique_ptr<GameTools::Sprite2D> GroupTitleImage::CreatePicture(GameTools::DataKeeper* levelData,
                                                                    const std::string& material) const {
    CorvaneEngine::ShaderDescriptor* shader = levelData != nullptr ? levelData->GetShader(material) : nullptr;
    auto picture = std::make_unique<GameTools::Sprite2D>(shader, CorvaneEngine::Vector2{},
                                                         CorvaneEngine::Vector2{kNaturalSize, kNaturalSize},
                                                         CorvaneEngine::Vector2{1.0f, 1.0f});
    picture->SetParent(window_);
    const CorvaneEngine::Vector2 natural = picture->GetControl()->GetSize();
    // A picture of no size skips the fit, which would divide by zero. A 128 x 96 picture in a 64 x
    // 64 cell gets the smaller scale, 0.5, becomes 64 x 48 and sits at (0, 8).
    if (natural.x > 0.0f && natural.y > 0.0f) {
        const float scale = std::min(size_.x / natural.x, size_.y / natural.y);
        picture->SetSize({scale, scale});
        const CorvaneEngine::Vector2 fitted = picture->GetControl()->GetSize();
        picture->SetPosition({(size_.x - fitted.x) * 0.5f, (size_.y - fitted.y) * 0.5f});
    }
    picture->GetControl()->visible = true;
    picture->GetControl()->UpdateVisible();
    return picture;
}

void GroupTitleImage::Update(bool hidden) {
    window_->SetAlpha(hidden ? 0.0f : 1.0f);
    if (state_ == kCrossOutRequested) state_ = kCompleted;
    // Comes after the line that shows the window, so a completed title stays out of sight even
    // while the interface is visible.
    if (state_ == kCompleted) window_->SetAlpha(0.0f);
    UpdateMotion(*window_, kAppearOffset, kDisappearOffset, kMotionFadeRate);
}

void GroupTitleImage::UpdateColor(const SceneTools::SceneVariableManager& variables) {
    if (revertColorCondition_.empty() || alternative_ == nullptr) return;
    // The steps are equal and opposite: at 60 frames a second one picture gains 0.05 alpha as the
    // other loses it.
    const float step = kCrossFadeRate * FrameTime();
    const bool reverted = !variables.GetVariable(revertColorCondition_).empty();
    silhouette_->ChangeAlpha(reverted ? step : -step);
    alternative_->ChangeAlpha(reverted ? -step : step);
}

CorvaneEngine::Vector2 GroupTitleImage::GetCenter() const {
    const CorvaneEngine::Vector2 corner = window_->GetAbsolutePosition();
    const CorvaneEngine::Vector2& picture = silhouette_->GetControl()->GetSize();
    return {corner.x + picture.x * 0.5f, corner.y + picture.y * 0.5f};
}

}  // namespace TheGame
