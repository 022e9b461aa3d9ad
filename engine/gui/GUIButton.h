#pragma once

#include "engine/gui/GUIWindow.h"

#include <cstdint>
#include <string>

namespace CorvaneEngine {

class AnimationControl;
class GUISoundManager;

// A window that reacts to MOUSE1. It shows its visual state (normal, hovered, pressed,
// disabled) as the animation frame of its model, plays a sound set when the pointer comes
// over it and another when MOUSE1 goes down over it, and raises `clicked` for one input step
// when MOUSE1 is released over it after a press that began over it. Callers poll the flags
// after the GUI manager's Update.
class GUIButton : public GUIWindow {
public:
    enum VisualState : int32_t { kNormal = 0, kHovered = 1, kPressed = 2, kDisabled = 3 };

    GUIButton(const Vector2& position, const Vector2& size, GUISoundManager* soundManager, Camera* camera,
              const Model* model, const ShaderDescriptor* descriptor);

    bool UpdateInput(const Vector2& pointer, bool held, bool pressed) override;
    void UpdateVisible() override;
    void UpdateEnabled() override;
    // The frame that shows the state: 3 while disabled, else 1 or 2 for hovered or pressed, else 0.
    virtual int32_t GetVisualState() const;

    // The window's visual step, then the state's frame; false when the button is not visible.
    bool UpdateModelFrame();

    bool IsPressed() const { return pressed_; }
    bool IsHeld() const { return held_; }
    bool IsClicked() const { return clicked_; }
    int32_t GetState() const { return visualState_; }

    // When set, and the button has no model or an unclipped one, the button takes this
    // window's hover flag at every input step.
    GUIWindow* hoverSource = nullptr;
    std::string selectSound = "gui_default_button_select";
    std::string clickSound = "gui_default_button_click";

protected:
    GUISoundManager* GetSoundManager() const { return soundManager_; }

private:
    void PlaySound(const std::string& setName) const;
    void EndPress();

    GUISoundManager* soundManager_;
    int32_t visualState_ = kNormal;
    bool pressed_ = false;
    bool lastHover_ = true;
    bool held_ = false;
    bool clicked_ = false;
};

// The animation control that shows a widget's state: the first animated texture stage of the
// model's material with at least two frames, else the model's own control when it has at
// least two frames, else none.
AnimationControl* FindStateAnimation(const Model* model);
// Puts the control on the frame, or on frame 0 when it has no such frame.
void ShowStateFrame(AnimationControl& animation, int32_t frame);

}  // namespace CorvaneEngine
