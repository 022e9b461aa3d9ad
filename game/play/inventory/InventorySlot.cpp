/*
 * Gives an inventory slot its landing flash and its unrolling name, and keeps both up to date each
 * frame. SetItem writes the item's name and lays out the label and plate, while Update decides
 * from the item's state and the pointer whether they show. Flash and Highlight share one sprite:
 * the first plays its frames, the second shows it for a time, and Update hides it once neither is
 * running. The name's windows hang on a holder that may lie outside the slot's own window, so it
 * is moved to the slot before the name is shown.
 */
#include "game/play/inventory/InventorySlot.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/ClipRegion.h"
#include "engine/graphics/Shader.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "game/play/FrameClock.h"
#include "quest/QuestLog.h"
#include "quest/inventory/InventoryBase.h"
#include "quest/inventory/InventoryItemRecord.h"
#include "tools/DataKeeper.h"
#include "tools/Sprite2D.h"

namespace TheGame {

namespace {

using CorvaneEngine::Vector2;
using State = Ostrel::InventoryItemRecord::State;

constexpr Vector2 kFlashPosition{-12.0f, -5.0f};
constexpr Vector2 kFlashSize{128.0f, 128.0f};
constexpr int32_t kFlashLayer = 3000;
// One below kLabelLayer, which keeps the plate behind the name.
constexpr int32_t kPlateLayer = 399;
constexpr int32_t kLabelLayer = 400;
constexpr Vector2 kLabelSize{500.0f, 32.0f};
// The name's centre above the slot's bottom.
constexpr float kLabelCentreY = 110.0f;
constexpr float kPlateStartFrame = 5.0f;
constexpr float kPlateWidthUnit = 512.0f;

// Calls UpdateVisible only when the flag really changes, so Update can call this every frame at
// little cost.
void SetShown(CorvaneEngine::GUIWindow* window, bool shown) {
    if (window == nullptr || window->visible == shown) return;
    window->visible = shown;
    window->UpdateVisible();
}

}  // namespace

InventorySlot::InventorySlot(Ostrel::InventoryBase& inventory, CorvaneEngine::GUIWindow* strip, const Vector2& size,
                             GameTools::DataKeeper& resources, CorvaneEngine::GUIWindow* nameParent)
    : InventorySlotBase(inventory, strip, size) {
    // The order matters: the plate and the label hang on the name holder, and CreateLabel ends in
    // PlaceLabel, which reads the plate.
    CreateFlash(resources);
    CreateNameHolder(nameParent);
    CreatePlate(resources);
    CreateLabel();
}

InventorySlot::~InventorySlot() {
    // The sprites hang on the slot's windows, so they go first. The label then goes before the
    // holder it hangs on, and each is deleted only if the manager's list still gave it up. A
    // holder that is the slot's own window is not deleted here.
    flash_.reset();
    plate_.reset();
    CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance();
    if (gui == nullptr) return;
    if (gui->GetTextLabels().Remove(label_)) delete label_;
    if (nameHolder_ != window_ && gui->GetWindows().Remove(nameHolder_)) delete nameHolder_;
}

void InventorySlot::CreateFlash(GameTools::DataKeeper& resources) {
    flash_ = std::make_unique<GameTools::Sprite2D>(resources.GetShader(kFlashMaterial), kFlashPosition, kFlashSize,
                                                   Vector2{1.0f, 1.0f});
    flash_->SetParent(window_);
    flash_->GetControl()->SetLayer(kFlashLayer);
    if (CorvaneEngine::AnimationControl* frames = flash_->GetFrameAnimation()) {
        frames->speed = kFlashFramesPerSecond;
        frames->playing = false;
        frames->loop = false;
    }
    SetShown(flash_->GetControl(), false);
}

void InventorySlot::CreateNameHolder(CorvaneEngine::GUIWindow* nameParent) {
    if (nameParent == nullptr) {
        nameHolder_ = window_;
        return;
    }
    nameHolder_ = CorvaneEngine::GUIManager::Instance()->CreateWindow(nameParent);
    nameHolder_->SetLayer(kLabelLayer);
    FollowSlot();
}

// The holder lies where the slot lies, so the plate and the name keep their places over it.
void InventorySlot::FollowSlot() {
    if (nameHolder_ == window_) return;
    const CorvaneEngine::GUIWindow* parent = nameHolder_->GetParent();
    const Vector2 slot = window_->GetAbsolutePosition();
    const Vector2 origin = parent != nullptr ? parent->GetAbsolutePosition() : Vector2{};
    // The position counts from the parent: a slot at (300, 700) under a parent at (50, 100) puts
    // the holder at (250, 600).
    nameHolder_->SetPosition(Vector2{slot.x - origin.x, slot.y - origin.y});
}

void InventorySlot::CreatePlate(GameTools::DataKeeper& resources) {
    if (!resources.HasModel(kPlateName)) Ostrel::RaiseQuestFatalError("No map/scroll. see InventorySlot");
    if (!resources.HasShader(kPlateName)) Ostrel::RaiseQuestFatalError("No map/shader. see InventorySlot");
    plate_ = std::make_unique<GameTools::Sprite2D>(Vector2{}, resources.GetModel(kPlateName),
                                                   resources.GetShader(kPlateName));
    plate_->SetParent(nameHolder_);
    plate_->GetControl()->SetLayer(kPlateLayer);
    if (CorvaneEngine::AnimationControl* animation = plate_->GetModelAnimation()) {
        // The animation is left playing even while the plate is hidden. ShowName rewinds it until
        // the name appears and stops it by setting its speed to zero.
        animation->speed = kPlateFramesPerSecond;
        animation->loop = true;
        animation->playing = true;
    }
    SetShown(plate_->GetControl(), false);
}

void InventorySlot::CreateLabel() {
    CorvaneEngine::GUIManager& gui = *CorvaneEngine::GUIManager::Instance();
    label_ = gui.CreateTextLabel(Vector2{}, kLabelSize, nullptr, nullptr, nameHolder_);
    label_->SetFont(kFont, label_->GetBaseRule());
    label_->SetAlignment(CorvaneEngine::GUITextLabel::kCentreX | CorvaneEngine::GUITextLabel::kCentreY);
    label_->SetMultiLine(false);
    label_->SetLayer(kLabelLayer);
    SetShown(label_, false);
    PlaceLabel();
}

// The label takes twice its text's extents, centred over the slot; the plate's picture lies
// centred behind the name, wherever the plate's model has its origin.
void InventorySlot::PlaceLabel() {
    // Measured text of 100 by 20 gives a label of 200 by 40. Over a slot 128 wide it lies at x =
    // 64 - 100 = -36 and y = 110 - 20 = 90. Text with no extent in either direction leaves the
    // label's size as it was.
    const CorvaneEngine::Transform& bounds = label_->Refresh();
    const Vector2 extents{bounds.localMax.x - bounds.localMin.x, bounds.localMax.y - bounds.localMin.y};
    const Vector2 size{std::max(extents.x, 0.0f) * 2.0f, std::max(extents.y, 0.0f) * 2.0f};
    if (size.x > 0.0f && size.y > 0.0f) label_->SetSize(size);
    const Vector2 labelSize = label_->GetSize();
    const Vector2 position{window_->GetSize().x * 0.5f - labelSize.x * 0.5f, kLabelCentreY - labelSize.y * 0.5f};
    label_->SetPosition(position);
    const CorvaneEngine::GUIWindow& plate = *plate_->GetControl();
    // The box holds the model's low x, low y, high x and high y as fractions of the plate's size.
    // A box from 0 to 1 on a plate 512 wide has its centre at 256, while one from -0.5 to 0.5 has
    // it at 0; subtracting that centre lines up both kinds with the name.
    const float* box = plate.GetModelBounds();
    const Vector2 plateCentre{(box[0] + box[2]) * 0.5f * plate.GetSize().x,
                              (box[1] + box[3]) * 0.5f * plate.GetSize().y};
    plate_->SetPosition(
        Vector2{position.x + labelSize.x * 0.5f - plateCentre.x, position.y + labelSize.y * 0.5f - plateCentre.y});
}

// With a null record only the base step runs and the label keeps its old text, which Update does
// not show while item_ is null. A record needs its descriptor and icon set, since both are used
// here.
void InventorySlot::SetItem(Ostrel::InventoryItemRecord* record) {
    InventorySlotBase::SetItem(record);
    if (record == nullptr) return;
    label_->SetText(record->descriptor->GetDisplayName());
    label_->SetRuleColor(CorvaneEngine::Color{0.0f, 0.0f, 0.0f, 1.0f}, label_->GetBaseRule());
    // Each name starts from the full size rather than from the size fitted to the name before it.
    label_->SetSize(kLabelSize);
    PlaceLabel();
    record->icon->GetWindow()->SetParent(window_);
}

// The plate opens further for longer names. With 60 frames, a name 256 wide stops at 5 + 0.5 * 60
// = 35, and one 512 wide would reach 65 but is held to 60. Without a model animation the result is
// 0.
float InventorySlot::GetPlateStopFrame() const {
    const CorvaneEngine::AnimationControl* animation = plate_->GetModelAnimation();
    const float frames = animation != nullptr ? static_cast<float>(animation->frameCount) : 0.0f;
    const CorvaneEngine::Transform& bounds = label_->Refresh();
    const float halfWidth = (bounds.localMax.x - bounds.localMin.x) * 0.5f;
    return std::min(kPlateStartFrame + (2.0f * halfWidth / kPlateWidthUnit) * frames, frames);
}

void InventorySlot::Update(bool interfaceHidden) {
    InventorySlotBase::Update();
    const bool named = item_ != nullptr && item_->state == State::kInSlot && IsPointerOnView() && !interfaceHidden;
    // The strip may have moved since the name was last shown, so the holder catches up before the
    // plate and label appear.
    if (named) FollowSlot();
    ShowName(named);
    // Highlight time runs down to zero and no lower: Highlight(2) with frames of half a second
    // leaves 1.5, 1, 0.5 and then 0, when the sprite is hidden unless a flash is still playing.
    highlightLeft_ = std::max(0.0f, highlightLeft_ - FrameTime());
    CorvaneEngine::AnimationControl* flash = flash_->GetFrameAnimation();
    SetShown(flash_->GetControl(), highlightLeft_ > 0.0f || (flash != nullptr && flash->playing));
}

// The pointer lies on the part of the slot the bar's viewport lets be seen.
bool InventorySlot::IsPointerOnView() const {
    const Vector2 pointer = CorvaneEngine::GUIManager::Instance()->GetMousePosition();
    const CorvaneEngine::ClipRegion* clip = window_->GetClipRegion();
    // A slot without a clip region counts as wholly in view.
    return window_->IsPointInside(pointer) && (clip == nullptr || clip->ContainsPoint(pointer.x, pointer.y));
}

// The plate unrolls from its first frame each time it appears and stops at its stop frame.
void InventorySlot::ShowName(bool shown) {
    CorvaneEngine::AnimationControl* animation = plate_->GetModelAnimation();
    if (animation != nullptr) {
        if (!shown) {
            // Repeated on every hidden update, because the animation keeps playing out of sight.
            // The speed must be set back too, or a plate that had reached its stop frame would
            // stay rolled up next time.
            animation->time = 0.0f;
            animation->speed = kPlateFramesPerSecond;
        } else if (animation->time >= GetPlateStopFrame()) {
            animation->time = GetPlateStopFrame();
            animation->speed = 0.0f;
        }
    }
    SetShown(plate_->GetControl(), shown);
    SetShown(label_, shown);
}

// A call during a running flash starts it again from the first frame. Without a frame animation
// nothing is shown.
void InventorySlot::Flash() {
    CorvaneEngine::AnimationControl* frames = flash_->GetFrameAnimation();
    if (frames == nullptr) return;
    frames->time = 0.0f;
    frames->complete = false;
    frames->loop = false;
    frames->playing = true;
    SetShown(flash_->GetControl(), true);
}

// Replaces the time left instead of adding to it, and leaves the frames alone, so the picture
// stands still unless a flash is playing.
void InventorySlot::Highlight(float seconds) {
    highlightLeft_ = seconds;
    SetShown(flash_->GetControl(), true);
}

bool InventorySlot::IsNameShown() const { return plate_->GetControl()->visible; }

// Also true during a highlight, since both use the same sprite.
bool InventorySlot::IsFlashing() const { return flash_->GetControl()->visible; }

}  // namespace TheGame
