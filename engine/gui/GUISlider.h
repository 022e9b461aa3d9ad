#pragma once

#include "engine/gui/GUIWindow.h"

#include <cstdint>

namespace CorvaneEngine {

class GUIButton;
class GUISoundManager;

// A window that holds a whole-number position, its tick, from 0 to the tick count minus one.
// The player drags a thumb button along a straight track, or holds an increase or decrease
// button, which steps the tick at once and then every 0.15 s. The GUI manager's visual pass
// puts the thumb at the tick's point of the track. Callers set the track, the counts and the
// buttons directly and read the tick.
class GUISlider : public GUIWindow {
public:
    static constexpr float kRepeatInterval = 0.15f;

    GUISlider(const ShaderDescriptor* descriptor, const Vector2& size, const Vector2& position,
              GUISoundManager* soundManager, Camera* camera, const Model* model);

    bool UpdateInput(const Vector2& pointer, bool held, bool pressed) override;
    void UpdateVisible() override;
    void UpdateEnabled() override;
    // Gives a thumb the slider thumb's sound sets.
    virtual void SetToddler(GUIButton* thumb);
    // While the thumb is held down under the pointer, or an arrow button is pressed.
    virtual bool IsBusy() const;

    // Give the arrow button that is set the navigation sound sets.
    void SetDefaultIncreaseSounds();
    void SetDefaultDecreaseSounds();
    // The visual step: the slider, the thumb at its tick, the buttons' frames.
    void UpdateVisual();

    GUIButton* GetToddler() const { return thumb_; }
    int32_t GetHovered() const { return hovered_; }
    float GetRepeatTimer() const { return repeatTimer_; }

    // Thumb positions for tick 0 and for the last tick, in the slider's coordinates.
    Vector2 trackStart;
    Vector2 trackEnd;
    // The last tick sits at the track start, and the buttons swap roles.
    bool reversed = false;
    uint32_t tickCount = 2;
    uint32_t tick = 0;
    uint32_t step = 1;
    GUIButton* increaseButton = nullptr;
    GUIButton* decreaseButton = nullptr;

private:
    uint32_t LastTick() const { return tickCount > 0 ? tickCount - 1 : 0; }
    bool StopRepeating();
    void DragThumb();
    void StepByButtons(bool increase, bool decrease);
    // Where on the track (0 start, 1 end) the tick puts the thumb.
    float TrackRatio() const;
    void ShowOwnFrame();

    GUISoundManager* soundManager_;
    int32_t hovered_ = 0;
    float repeatTimer_ = 0.0f;
    GUIButton* thumb_ = nullptr;
};

}  // namespace CorvaneEngine
