/*
 * Builds and refreshes the small picture of an item under a window of its own. The window carries
 * the fade, the picture hangs under it, and the badges hang under the picture, so replacing the
 * picture means attaching the badges again. UpdateFade is the per-frame part; UpdateCount and
 * RefreshIcon swap the picture when the collected count or the scene variables call for another
 * material.
 */
#include "quest/inventory/InventoryItemIcon.h"

#include <string>

#include "engine/core/MathUtils.h"
#include "engine/core/StringUtils.h"
#include "engine/core/TimerManager.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/Shader.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "quest/inventory/InventoryItemInfo.h"
#include "tools/DataKeeper.h"
#include "tools/Sprite2D.h"

namespace Ostrel {

namespace {

using CorvaneEngine::Vector2;

void SetWindowVisible(CorvaneEngine::GUIWindow* window, bool visible) {
    window->visible = visible;
    window->UpdateVisible();
}

}  // namespace

// The window comes first because the picture needs it as parent, and the picture precedes the
// badges for the same reason. Both the descriptor and the resources are kept by reference and must
// outlive the icon.
InventoryItemIcon::InventoryItemIcon(GameTools::DataKeeper& resources, const InventoryItemInfo& descriptor,
                                     GameTools::XMLNode<char>* countLabelElement)
    : descriptor_(descriptor), resources_(resources) {
    window_ = CorvaneEngine::GUIManager::Instance()->CreateWindow(nullptr);
    window_->SetAlpha(0.0f);
    BuildPicture(descriptor.GetMaterial());
    if (descriptor.IsInteractive()) BuildBadges();
    // An item of a single piece gets no label, even when a label element is given.
    if (countLabelElement != nullptr && descriptor.GetPartCount() > 1) {
        countLabel_ = std::make_unique<GameTools::Sprite2D>(*countLabelElement, resources);
        countLabel_->SetParent(window_);
        countLabel_->GetControl()->SetLayer(kCountLabelLayer);
        // Null when the element makes some other kind of window; UpdateCount then shows the label
        // but leaves its text alone.
        countText_ = dynamic_cast<CorvaneEngine::GUITextLabel*>(countLabel_->GetControl());
    }
}

// The sprites go before the window they hang under.
InventoryItemIcon::~InventoryItemIcon() {
    countLabel_.reset();
    plusOn_.reset();
    plusOff_.reset();
    picture_.reset();
    CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance();
    // The window is deleted only if the GUI manager still exists and Remove returns true. The
    // attached window is not deleted by the icon.
    if (gui != nullptr && gui->GetWindows().Remove(window_)) delete window_;
}

void InventoryItemIcon::BuildPicture(const std::string& material) {
    pictureMaterial_ = material;
    picture_ = std::make_unique<GameTools::Sprite2D>(resources_.GetShader(material), Vector2{},
                                                     Vector2{kPictureSize, kPictureSize}, Vector2{1.0f, 1.0f});
    picture_->SetParent(window_);
    // The animation belongs to the sprite, so it has to be set up again for every new picture.
    if (CorvaneEngine::AnimationControl* frames = picture_->GetFrameAnimation()) {
        frames->loop = true;
        frames->speed = descriptor_.GetIconAnimationSpeed();
        frames->playing = true;
    }
}

// Both badges are made together, which lets AttachBadges test only one of them. The icon starts
// with the "off" badge showing.
void InventoryItemIcon::BuildBadges() {
    const Vector2 size{kBadgeSize, kBadgeSize};
    plusOn_ = std::make_unique<GameTools::Sprite2D>(resources_.GetShader(kPlusOnMaterial), Vector2{}, size,
                                                    Vector2{1.0f, 1.0f});
    plusOff_ = std::make_unique<GameTools::Sprite2D>(resources_.GetShader(kPlusOffMaterial), Vector2{}, size,
                                                     Vector2{1.0f, 1.0f});
    AttachBadges();
    SetWindowVisible(plusOn_->GetControl(), false);
    SetWindowVisible(plusOff_->GetControl(), true);
}

void InventoryItemIcon::AttachBadges() {
    if (plusOn_ == nullptr) return;
    // With a picture of 80 and a badge of 20, say, the place is (30, -5): half the size difference
    // across and a quarter of the badge in negative y.
    const Vector2 place{(kPictureSize - kBadgeSize) * 0.5f, kBadgeSize * -0.25f};
    for (GameTools::Sprite2D* badge : {plusOn_.get(), plusOff_.get()}) {
        badge->SetParentSprite(picture_.get());
        badge->SetPosition(place);
    }
}

void InventoryItemIcon::AttachObject() {
    if (attached_ != nullptr) attached_->SetParent(window_);
}

// Null makes the icon forget the window, but the earlier one is not taken out from under the
// icon's window.
void InventoryItemIcon::SetAttachedWindow(CorvaneEngine::GUIWindow* window) {
    attached_ = window;
    AttachObject();
}

CorvaneEngine::GUIWindow* InventoryItemIcon::GetCountLabelWindow() const {
    return countLabel_ != nullptr ? countLabel_->GetControl() : nullptr;
}

// Steps the alpha towards 1 or 0 according to shown_, so a change of direction midway continues
// from the current value. Clamping turns 0.9 plus a step of 0.2 into 1.
void InventoryItemIcon::UpdateFade() {
    const float step = CorvaneEngine::TimerManager::Instance()->GetFrameTime() * kFadeSpeed;
    const float alpha = window_->GetAlpha() + (shown_ ? step : -step);
    window_->SetAlpha(CorvaneEngine::Clamp01(alpha));
    window_->UpdateAlpha();
}

// For an item of fewer than two pieces this hides any label and leaves the picture alone.
// Otherwise two of five pieces read "2/5", and the picture is rebuilt even when the count has not
// changed.
void InventoryItemIcon::UpdateCount(const SceneTools::SceneVariableManager* variables, uint32_t count) {
    CorvaneEngine::GUIWindow* label = GetCountLabelWindow();
    if (descriptor_.GetPartCount() < 2) {
        if (label != nullptr) SetWindowVisible(label, false);
        return;
    }
    if (countText_ != nullptr) {
        countText_->SetText(CorvaneEngine::ToWideString(CorvaneEngine::UIntToString(count, 0) + "/" +
                                                        CorvaneEngine::UIntToString(descriptor_.GetPartCount(), 0)));
    }
    if (label != nullptr) SetWindowVisible(label, true);
    ReplacePicture(count, variables);
}

// Picks the material again without touching the label, for when the variables have changed but the
// count has not.
void InventoryItemIcon::RefreshIcon(uint32_t count, const SceneTools::SceneVariableManager* variables) {
    ReplacePicture(count, variables);
}

// The badges hang under the picture: they move to the new one before the old one goes.
void InventoryItemIcon::ReplacePicture(uint32_t count, const SceneTools::SceneVariableManager* variables) {
    // The old picture is moved out first because BuildPicture assigns to picture_, which would
    // otherwise destroy it with the badges still attached.
    std::unique_ptr<GameTools::Sprite2D> old = std::move(picture_);
    BuildPicture(descriptor_.GetIconMaterial(count, variables));
    AttachBadges();
    old.reset();
    AttachObject();
}

}  // namespace Ostrel
