/*
 * Scrolls a content window inside an area by changing its position, with bars made of buttons the
 * caller hands in. FitContentWindow or SetContentSize computes the limits of the offset and shows
 * the bars that are needed. In an input step, button clicks move a target that the offset glides
 * toward, while a dragged thumb sets both directly; content and thumbs are then placed from the
 * offset. Since y grows upward, the lowest y offset shows the top of the content. The area owns
 * its clip region and makes other holders drop it before deleting it.
 */
#include "engine/gui/GUIScrollArea.h"

#include "engine/core/MessageManager.h"
#include "engine/core/Transform.h"
#include "engine/graphics/ClipRegion.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/ModelManager.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIManager.h"

#include <algorithm>
#include <cmath>

namespace CorvaneEngine {
namespace {

constexpr int32_t kBarLayer = 100;
constexpr float kGlideTolerance = 0.0001f;

// |value - from| / |to - from|; 0 over a span of zero.
float SpanRatio(float value, float from, float to) {
    // Absolute values let the range run downward: -75 between 0 and -300 gives 0.25. A value
    // outside the range is not clamped here; DragRatio clamps first.
    const float span = std::fabs(to - from);
    return span > 0.0f ? std::fabs(value - from) / span : 0.0f;
}

enum Axis : int { kX = 0, kY = 1 };

float Along(const Vector2& v, int axis) { return axis == kX ? v.x : v.y; }
float& Along(Vector2& v, int axis) { return axis == kX ? v.x : v.y; }

// Where a thumb dragged to `position` along a track from lo to hi stands: 0 at lo, 1 at hi.
float DragRatio(float position, float lo, float hi) { return SpanRatio(std::min(std::max(position, lo), hi), lo, hi); }

void ShowBarWindow(GUIWindow* window, bool enable) {
    if (window == nullptr) return;
    if (enable) {
        window->enabled = true;
        window->UpdateEnabled();
    }
    window->SetAlpha(1.0f);
}

}  // namespace

GUIScrollArea::GUIScrollArea(const ShaderDescriptor* descriptor, const Vector2& size, const Vector2& position,
                             Camera* camera, const Model* model)
    : GUIWindow(nullptr, model, camera, position, size, descriptor) {}

GUIScrollArea::~GUIScrollArea() { DeleteClipRegion(); }

void GUIScrollArea::SetVerticalScrollButtons(GUIButton* thumb, GUIButton* down, GUIButton* up, GUIWindow* background) {
    SetBarWindows(vertical_, thumb, down, up, background);
}

void GUIScrollArea::SetHorizontalScrollButtons(GUIButton* thumb, GUIButton* down, GUIButton* up,
                                               GUIWindow* background) {
    SetBarWindows(horizontal_, thumb, down, up, background);
}

void GUIScrollArea::SetBarWindows(ScrollBar& bar, GUIButton* thumb, GUIButton* down, GUIButton* up,
                                  GUIWindow* background) {
    bar = ScrollBar{thumb, down, up, background};
    // The three buttons become children of the area, so they are placed relative to it. The
    // background is just stored: its parent, layer and position are left to the caller.
    for (GUIButton* button : {thumb, down, up}) {
        if (button == nullptr) continue;
        button->SetParent(this);
        button->SetLayer(kBarLayer);
    }
    HideBar(bar);
}

void GUIScrollArea::HideBar(const ScrollBar& bar) {
    if (bar.thumb == nullptr || bar.down == nullptr || bar.up == nullptr) return;
    for (GUIWindow* window : {static_cast<GUIWindow*>(bar.thumb), static_cast<GUIWindow*>(bar.down),
                              static_cast<GUIWindow*>(bar.up), bar.background}) {
        if (window == nullptr) continue;
        // Hiding works through alpha and the enabled flag and leaves the visible flag as it was.
        window->SetAlpha(0.0f);
        window->enabled = false;
        window->UpdateEnabled();
    }
}

bool GUIScrollArea::ShowBar(const ScrollBar& bar, const char16_t* missingMessage) {
    // A false result keeps verticalOn_ or horizontalOn_ off. The scrolling code and PlaceThumbs
    // test those flags and then use the buttons without a null check.
    if (bar.thumb == nullptr || bar.down == nullptr || bar.up == nullptr) {
        if (MessageManager* log = MessageManager::Instance()) log->PrintError(missingMessage);
        return false;
    }
    ShowBarWindow(bar.thumb, true);
    ShowBarWindow(bar.down, true);
    ShowBarWindow(bar.up, true);
    // The background shows but stays disabled.
    ShowBarWindow(bar.background, false);
    return true;
}

bool GUIScrollArea::AddVerticalScroll() {
    if (!ShowBar(vertical_, u"GUIScrollArea: cannot add vertical scroll - no buttons set")) return false;
    const Vector2& area = GetSize();
    const Vector2& up = vertical_.up->GetSize();
    // Up goes to the top right corner and down to the bottom right: in a 300 by 200 area with 20
    // by 20 buttons, to 280, 180 and 280, 0.
    vertical_.up->SetPosition(Vector2{area.x - up.x, area.y - up.y});
    vertical_.down->SetPosition(Vector2{area.x - vertical_.down->GetSize().x, 0.0f});
    return true;
}

bool GUIScrollArea::AddHorizontalScroll() {
    if (!ShowBar(horizontal_, u"GUIScrollArea: cannot add horizontal scroll - no buttons set")) return false;
    horizontal_.down->SetPosition(Vector2{GetSize().x - horizontal_.down->GetSize().x, 0.0f});
    horizontal_.up->SetPosition(Vector2{0.0f, 0.0f});
    return true;
}

void GUIScrollArea::UpdateScrollRange() {
    HideBar(vertical_);
    HideBar(horizontal_);
    verticalOn_ = horizontalOn_ = false;
    upperLimit_ = lowerLimit_ = farEnd_ = start_ = 0.0f;
    const Vector2& area = GetSize();
    // Content exactly as wide as the area gets no bar; the same holds for the height below.
    if (contentSize_.x > area.x) horizontalOn_ = AddHorizontalScroll();
    farEnd_ = area.x - contentSize_.x - margin_.x;
    start_ = 0.0f;
    if (area.y < contentSize_.y) verticalOn_ = AddVerticalScroll();
    // With an area 200 high, content 500 high and a margin of 20, the offset runs from -320, where
    // the top of the 520 high window meets the area's top, to -20, where the margin lies below the
    // bottom edge.
    upperLimit_ = -margin_.y;
    lowerLimit_ = area.y - contentSize_.y - margin_.y;
    // A new range puts the view back at the top left and stops a glide in progress.
    offset_ = target_ = Vector2{start_, lowerLimit_};
    carriedTime_ = Vector2{};
}

void GUIScrollArea::FitContentWindow() {
    contentSize_ = contentWindow != nullptr ? contentWindow->GetSize() : Vector2{};
    margin_ = Vector2{};
    UpdateScrollRange();
    DeleteClipRegion();
    SetClipRegion(nullptr);
    CreateClipRegion();
}

void GUIScrollArea::SetContentSize(float width, float height) {
    contentSize_ = Vector2{width, height};
    // The margin is what the content window has beyond the given content size; without a window it
    // is zero.
    const Vector2 window = contentWindow != nullptr ? contentWindow->GetSize() : contentSize_;
    margin_ = Vector2{window.x - width, window.y - height};
    UpdateScrollRange();
}

void GUIScrollArea::CreateClipRegion() {
    DeleteClipRegion();
    const Vector2 low = GetAbsolutePosition();
    const Vector2& size = GetSize();
    // The box is in absolute coordinates, taken from the area's position and size at this moment.
    ownedRegion_ =
        new ClipRegion(Transform::FromBox(Vector3{low.x, low.y, 0.0f}, Vector3{low.x + size.x, low.y + size.y, 0.0f}));
    SetClipRegion(ownedRegion_);
}

void GUIScrollArea::DeleteClipRegion() {
    if (ownedRegion_ == nullptr) return;
    // Whoever still holds the region lets go of it before it goes: the subtree, any listed
    // widget it was handed to, and any model.
    ForgetClipRegion(ownedRegion_);
    if (GUIManager* gui = GUIManager::Instance()) gui->ForgetClipRegion(ownedRegion_);
    if (ModelManager* models = ModelManager::Instance()) {
        for (Model* model : models->GetModels()) {
            if (model->GetClipRegion() == ownedRegion_) model->SetClipRegion(nullptr);
        }
    }
    delete ownedRegion_;
    ownedRegion_ = nullptr;
}

bool GUIScrollArea::UpdateInput(const Vector2& pointer, bool held, bool pressed) {
    // When the base step returns false, nothing scrolls, and content and thumbs stay where they
    // are.
    if (!GUIWindow::UpdateInput(pointer, held, pressed)) return false;
    if (ownedRegion_ == nullptr) CreateClipRegion();
    // A thumb drag returns false and cuts the condition short: during a vertical drag the
    // horizontal bar is not handled, and no glide runs on either axis.
    if (ScrollVertically(pointer, held) && ScrollHorizontally(pointer, held)) Glide();
    if (contentWindow != nullptr) contentWindow->SetPosition(offset_);
    PlaceThumbs();
    return true;
}

bool GUIScrollArea::ScrollVertically(const Vector2& pointer, bool held) {
    if (!verticalOn_) return true;
    // The down button is at the bottom, where the track starts; a page click moves one area height.
    const Paging paging{upperLimit_, lowerLimit_};
    return ScrollAlong(kY, vertical_, paging, vertical_.down, vertical_.up, upperLimit_, lowerLimit_, pointer, held);
}

bool GUIScrollArea::ScrollHorizontally(const Vector2& pointer, bool held) {
    if (!horizontalOn_) return true;
    // The up button is at the left, where the track starts. The far end is the smallest offset
    // allowed, so the down button's step goes straight to it and the up button's back to the start.
    const Paging paging{farEnd_, start_};
    return ScrollAlong(kX, horizontal_, paging, horizontal_.up, horizontal_.down, start_, farEnd_, pointer, held);
}

bool GUIScrollArea::ScrollAlong(int axis, const ScrollBar& bar, const Paging& paging, const GUIButton* startButton,
                                const GUIButton* endButton, float startOffset, float endOffset, const Vector2& pointer,
                                bool held) {
    const float size = Along(GetSize(), axis);
    float& target = Along(target_, axis);
    if (bar.down->IsClicked()) {
        // A click moves the target by one area length, capped at the limit. With an area 200 high
        // and limits -300 and 0, down goes from -300 to -100 and then to 0.
        target = std::min(target + size, paging.downLimit);
    } else if (bar.up->IsClicked()) {
        target = std::max(target - size, paging.upLimit);
    } else if (held && bar.thumb->hover) {
        const float thumb = Along(bar.thumb->GetSize(), axis);
        // The thumb's centre may stand between lo and hi. With a size of 200, buttons of 20 and a
        // thumb of 40 these are 40 and 160; a pointer at 70 gives r = 0.25, and offsets from 0 to
        // -300 make the new offset -75.
        const float lo = thumb * 0.5f + Along(startButton->GetSize(), axis);
        const float hi = size - Along(endButton->GetSize(), axis) - thumb * 0.5f;
        const float r = DragRatio(Along(pointer, axis) - Along(GetAbsolutePosition(), axis), lo, hi);
        Along(offset_, axis) = startOffset + r * (endOffset - startOffset);
        // Both axes are copied, so a glide still under way on the other axis ends as well.
        target_ = offset_;
        return false;
    }
    return true;
}

void GUIScrollArea::Glide() {
    offset_.x += GlideAxis(offset_.x, target_.x, carriedTime_.x);
    offset_.y += GlideAxis(offset_.y, target_.y, carriedTime_.y);
}

float GUIScrollArea::GlideAxis(float offset, float target, float& carriedTime) const {
    const float d = target - offset;
    // Within the tolerance the sign is 0, so the axis counts as arrived and carries no time over.
    const float sign = std::fabs(d) < kGlideTolerance ? 0.0f : (d > 0.0f ? 1.0f : -1.0f);
    const float seconds = FrameTime() + carriedTime;
    // Moves are whole units. At a speed of 600, say, a frame of 0.016 s moves trunc(9.6) = 9,
    // while one of 0.001 s moves 0 and keeps its time, so a second such frame moves trunc(1.2) =
    // 1.
    float move = std::trunc(seconds * std::trunc(sign * kGlideSpeed));
    // The last step lands exactly on the target instead of passing it, even when the rest is a
    // fraction of a unit.
    if (std::fabs(d) <= std::fabs(move)) move = d;
    // A frame too short to move one whole unit gives its time to the next frame, so that
    // the content arrives however short the frames are.
    carriedTime = (move == 0.0f && sign != 0.0f) ? seconds : 0.0f;
    return move;
}

void GUIScrollArea::PlaceThumbs() {
    const Vector2& area = GetSize();
    if (verticalOn_) {
        const Vector2& thumb = vertical_.thumb->GetSize();
        const float down = vertical_.down->GetSize().y;
        // The reverse of the mapping in ScrollAlong: with the numbers there, offset -75 gives r =
        // 0.25 and the thumb's lower edge 20 + 0.25 * 120 = 50. Its centre is then at 70, under
        // the pointer that dragged it, so the thumb follows the pointer.
        const float r = SpanRatio(offset_.y, upperLimit_, lowerLimit_);
        vertical_.thumb->SetPosition(
            Vector2{area.x - thumb.x, down + r * (area.y - vertical_.up->GetSize().y - thumb.y - down)});
    }
    if (horizontalOn_) {
        const Vector2& thumb = horizontal_.thumb->GetSize();
        const float up = horizontal_.up->GetSize().x;
        const float r = SpanRatio(offset_.x, start_, farEnd_);
        // At start_ the thumb touches the up button on the left, at farEnd_ the down button on the
        // right.
        horizontal_.thumb->SetPosition(Vector2{up + r * (area.x - horizontal_.down->GetSize().x - thumb.x - up), 0.0f});
    }
}

}  // namespace CorvaneEngine
