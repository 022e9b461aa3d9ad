#pragma once

#include "engine/gui/GUIWindow.h"

namespace CorvaneEngine {

class ClipRegion;
class GUIButton;

// A window that shows part of a larger content window: it clips its whole subtree to its own
// rectangle and moves the content window by an offset that glides toward a target at 600 GUI
// units a second. A vertical and a horizontal bar (a thumb, two arrow buttons and a
// background, none of them owned) appear only when the content is larger than the area.
class GUIScrollArea : public GUIWindow {
public:
    static constexpr float kGlideSpeed = 600.0f;

    // One bar's windows. Vertical: down is the bottom button, up the top one. Horizontal:
    // down is the right button, up the left one.
    struct ScrollBar {
        GUIButton* thumb = nullptr;
        GUIButton* down = nullptr;
        GUIButton* up = nullptr;
        GUIWindow* background = nullptr;
    };

    GUIScrollArea(const ShaderDescriptor* descriptor, const Vector2& size, const Vector2& position, Camera* camera,
                  const Model* model);
    // Deletes the area's clip region, which every window and model holding it lets go of first.
    ~GUIScrollArea() override;

    bool UpdateInput(const Vector2& pointer, bool held, bool pressed) override;

    // Store the bar's windows, make the thumb and the buttons children of the area at layer
    // 100, and hide the bar.
    void SetVerticalScrollButtons(GUIButton* thumb, GUIButton* down, GUIButton* up, GUIWindow* background);
    void SetHorizontalScrollButtons(GUIButton* thumb, GUIButton* down, GUIButton* up, GUIWindow* background);
    // The content window's size becomes the extent to scroll over; the clip region is made anew.
    void FitContentWindow();
    void SetContentSize(float width, float height);
    // Limits and bars from the content and the area; the content's top-left corner goes to
    // the area's top-left corner.
    void UpdateScrollRange();
    // Show one bar; false, with an error in the log, when its thumb or a button is missing.
    bool AddVerticalScroll();
    bool AddHorizontalScroll();

    const Vector2& GetOffset() const { return offset_; }
    const Vector2& GetTargetOffset() const { return target_; }
    const Vector2& GetContentSize() const { return contentSize_; }
    const Vector2& GetContentMargin() const { return margin_; }
    float GetUpperLimit() const { return upperLimit_; }
    float GetLowerLimit() const { return lowerLimit_; }
    float GetFarEnd() const { return farEnd_; }
    float GetStart() const { return start_; }
    bool IsVerticalBarOn() const { return verticalOn_; }
    bool IsHorizontalBarOn() const { return horizontalOn_; }
    const ScrollBar& GetVerticalBar() const { return vertical_; }
    const ScrollBar& GetHorizontalBar() const { return horizontal_; }
    ClipRegion* GetOwnedClipRegion() const { return ownedRegion_; }

    GUIWindow* contentWindow = nullptr;

private:
    void SetBarWindows(ScrollBar& bar, GUIButton* thumb, GUIButton* down, GUIButton* up, GUIWindow* background);
    static void HideBar(const ScrollBar& bar);
    bool ShowBar(const ScrollBar& bar, const char16_t* missingMessage);
    void CreateClipRegion();
    void DeleteClipRegion();
    // False when a thumb drag set the offset (the frame's scrolling ends there).
    bool ScrollVertically(const Vector2& pointer, bool held);
    bool ScrollHorizontally(const Vector2& pointer, bool held);
    // What a click on the down button (target + area size, at most downLimit) and on the up
    // button (target - area size, at least upLimit) may reach.
    struct Paging {
        float downLimit;
        float upLimit;
    };
    // Page clicks and thumb drags along one axis (0 x, 1 y); the track runs from the start
    // button's side, where the thumb gives startOffset, to the end button's.
    bool ScrollAlong(int axis, const ScrollBar& bar, const Paging& paging, const GUIButton* startButton,
                     const GUIButton* endButton, float startOffset, float endOffset, const Vector2& pointer, bool held);
    void Glide();
    float GlideAxis(float offset, float target, float& carriedTime) const;
    void PlaceThumbs();

    ClipRegion* ownedRegion_ = nullptr;
    Vector2 contentSize_;
    Vector2 margin_;
    Vector2 offset_;
    Vector2 target_;
    float upperLimit_ = 0.0f;
    float lowerLimit_ = 0.0f;
    float farEnd_ = 0.0f;
    float start_ = 0.0f;
    bool verticalOn_ = false;
    bool horizontalOn_ = false;
    ScrollBar vertical_;
    ScrollBar horizontal_;
    // Frame time of frames too short to move a whole unit, kept for the next frame.
    Vector2 carriedTime_;
};

}  // namespace CorvaneEngine
