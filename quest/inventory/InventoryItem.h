#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Vector2.h"

namespace CorvaneEngine {
class AnimationControl;
class GUIWindow;
}  // namespace CorvaneEngine
namespace GameTools {
class DataKeeper;
class Sprite2D;
}  // namespace GameTools

namespace Ostrel {

class InventoryItemInfo;

// The large picture of a carried item (or of one of its pieces): held under the pointer,
// applied on the scene and flown between the scene, the give-item pop-up and the slots. It
// is drawn with the item's model at 0.6 of its natural size and fades in and out on its
// own; its model plays the pick, flash and release animations.
//
// Positions are relative to the window the picture is moved into (the context window).
class InventoryItem {
public:
    enum MoveMode : int32_t { kStill = 0, kMoving = 1, kFollowingPointer = 3 };
    enum AnimationMode : int32_t { kNoAnimation = 0, kFlash = 1, kRelease = 2, kPick = 3 };
    enum ModelAnimation : int32_t { kPickFrames = 0, kFlashFrames = 1, kReleaseFrames = 2, kArrivalFrames = 3 };

    static constexpr float kScale = 0.6f;
    static constexpr float kMoveSpeed = 2000.0f;
    static constexpr float kAnimationFramesPerSecond = 40.0f;
    static constexpr float kFadeSpeed = 10.0f;
    // Positions from here on are not applied (the pointer outside the game).
    static constexpr float kInvalidX = 10000.0f;
    static constexpr int32_t kMovingLayer = 200;

    // The material: the big one for an empty part name or the item's own name, the piece's
    // for a listed piece, else the empty material. Unknown models and materials are the
    // registry's defaults.
    InventoryItem(const std::string& partName, GameTools::DataKeeper& resources, const InventoryItemInfo& descriptor);
    virtual ~InventoryItem();
    InventoryItem(const InventoryItem&) = delete;
    InventoryItem& operator=(const InventoryItem&) = delete;

    // Once a frame: the fade, the motion and the end of an animation.
    void Update();
    // A straight move at kMoveSpeed units per second from start to end; the control point
    // is kept but not followed. A move shorter than the engine's tolerance ends at the next
    // update.
    void StartMove(CorvaneEngine::GUIWindow* context, const CorvaneEngine::Vector2& start,
                   const CorvaneEngine::Vector2& control, const CorvaneEngine::Vector2& end);
    void FollowPointer(CorvaneEngine::GUIWindow* context, const CorvaneEngine::Vector2& offset);
    void SetPosition(const CorvaneEngine::Vector2& position);
    // The picture's position, or the last valid one while the picture lies outside.
    CorvaneEngine::Vector2 GetPosition() const;

    void PlayFlash();
    void PlayRelease();
    // Also remembers the pointer, which goes back there when the animation ends.
    void PlayPick();

    void FadeIn(float speed);
    void FadeOut(float speed);
    void SetFadeSpeed(float speed) { fadeSpeed_ = speed; }
    void SetOpacity(float opacity);
    void SetVisible(bool visible);
    // Moves the picture's window under the context window on the layer.
    void MoveInto(CorvaneEngine::GUIWindow* context, int32_t layer);

    bool IsFading() const { return fading_; }
    bool IsFadingIn() const { return fadingIn_; }
    bool IsMoving() const { return moveMode_ == kMoving; }
    MoveMode GetMoveMode() const { return moveMode_; }
    AnimationMode GetAnimationMode() const { return animationMode_; }
    float GetOpacity() const { return opacity_; }
    float GetFadeSpeed() const { return fadeSpeed_; }
    float GetMoveRate() const { return moveRate_; }
    const InventoryItemInfo& GetDescriptor() const { return descriptor_; }
    const std::string& GetMaterialName() const { return materialName_; }
    GameTools::Sprite2D& GetSprite() const { return *sprite_; }
    CorvaneEngine::GUIWindow* GetWindow() const;

private:
    void UpdateFade();
    void UpdateMotion();
    void UpdateAnimation();
    void PlayModelAnimation(ModelAnimation animation, AnimationMode mode);
    bool IsModelAnimationPlaying() const;

    const InventoryItemInfo& descriptor_;
    std::string materialName_;
    MoveMode moveMode_ = kStill;
    AnimationMode animationMode_ = kNoAnimation;
    std::unique_ptr<GameTools::Sprite2D> sprite_;
    CorvaneEngine::Vector2 lastValidPosition_;
    bool fadingIn_ = false;
    bool fading_ = false;
    float fadeSpeed_ = kFadeSpeed;
    float opacity_ = 0.0f;
    float moveProgress_ = 0.0f;
    float moveRate_ = 0.0f;
    CorvaneEngine::Vector2 moveStart_;
    CorvaneEngine::Vector2 moveControl_;
    CorvaneEngine::Vector2 moveEnd_;
    CorvaneEngine::Vector2 rememberedPointer_;
    CorvaneEngine::Vector2 pointerOffset_;
};

}  // namespace Ostrel
