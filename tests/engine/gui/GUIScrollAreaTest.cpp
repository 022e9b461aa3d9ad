/*
 * Drives a scroll area through its input steps and checks the resulting limits, targets, glide,
 * thumb and clipping. SetUp() gives the area taller content and a vertical bar, and
 * SetContentSize() or FitContentWindow() then settles which bars are on. An arrow click moves the
 * target and later frames bring the offset to it, while a thumb drag sets both together. GUI y
 * grows upwards, so offset -600 shows the top of the 900 high content and offset 0 its bottom.
 */
#include "engine/graphics/ClipRegion.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "tests/engine/gui/GUITestSupport.h"

namespace {

using CorvaneEngine::GUIButton;
using CorvaneEngine::GUIScrollArea;
using CorvaneEngine::GUIWindow;
using GUITest::Vector2;

// A 200 × 300 area at (100, 100) with a vertical bar: a thumb 20 × 40 and two 20 × 20 arrows.
class GUIScrollAreaTest : public GUITest::GUIFixture {
protected:
    void SetUp() override {
        GUIFixture::SetUp();
        area_ = gui_->CreateScrollArea({100, 100}, {200, 300}, nullptr, &plain_);
        content_ = gui_->CreateImageWindow({0, 0}, {180, 900}, nullptr, &plain_, area_);
        area_->contentWindow = content_;
        thumb_ = gui_->CreateButton({0, 0}, {20, 40}, nullptr, &plain_);
        down_ = gui_->CreateButton({0, 0}, {20, 20}, nullptr, &plain_);
        up_ = gui_->CreateButton({0, 0}, {20, 20}, nullptr, &plain_);
        area_->SetVerticalScrollButtons(thumb_, down_, up_, nullptr);
    }

    // One frame: the frame time, then the buttons' and the area's input steps.
    void Frame(Vector2 pointer, bool held, bool pressed, float seconds = 0.016f) {
        // Time comes first because this frame's glide depends on it. The buttons step before the
        // area, so the area sees their state from this frame.
        UpdateTimers(seconds);
        for (GUIWindow* widget : {static_cast<GUIWindow*>(thumb_), static_cast<GUIWindow*>(down_),
                                  static_cast<GUIWindow*>(up_), static_cast<GUIWindow*>(area_)}) {
            Step(*widget, pointer, held, pressed);
        }
    }

    // Presses at the centre of a 20 × 20 arrow and releases in a second frame. Both last 16 ms, so
    // the offset may already glide during the click.
    void Click(const GUIButton& button) {
        const Vector2 at = button.GetAbsolutePosition();
        Frame({at.x + 10, at.y + 10}, true, true);
        Frame({at.x + 10, at.y + 10}, false, false);
    }

    CorvaneEngine::ShaderDescriptor plain_;
    GUIScrollArea* area_ = nullptr;
    GUIWindow* content_ = nullptr;
    GUIButton* thumb_ = nullptr;
    GUIButton* down_ = nullptr;
    GUIButton* up_ = nullptr;
};

TEST_F(GUIScrollAreaTest, PageButtonsMoveTheTargetByTheAreaHeight) {
    area_->SetContentSize(180, 900);
    EXPECT_TRUE(area_->IsVerticalBarOn());
    EXPECT_FALSE(area_->IsHorizontalBarOn());
    // 300 - 900 = -600: the content's top edge at the area's top edge.
    EXPECT_FLOAT_EQ(area_->GetLowerLimit(), -600.0f);
    EXPECT_FLOAT_EQ(area_->GetUpperLimit(), 0.0f);
    EXPECT_FLOAT_EQ(area_->GetOffset().y, -600.0f);
    EXPECT_FLOAT_EQ(up_->GetPosition().x, 180.0f);
    EXPECT_FLOAT_EQ(up_->GetPosition().y, 280.0f);
    EXPECT_EQ(up_->GetAlpha(), 1.0f);

    // Pages add to the target, not to the gliding offset: after one click the offset is still near
    // -600, yet the second click gives -300 + 300 = 0. The third is clamped there.
    for (float target : {-300.0f, 0.0f, 0.0f}) {
        Click(*down_);
        EXPECT_FLOAT_EQ(area_->GetTargetOffset().y, target);
    }
    EXPECT_FLOAT_EQ(content_->GetPosition().y, area_->GetOffset().y);
}

TEST_F(GUIScrollAreaTest, SmallContentSitsAtTheTopWithoutABar) {
    content_->SetSize({180, 200});
    // Takes no size, so the content window must be resized first.
    area_->FitContentWindow();
    EXPECT_FALSE(area_->IsVerticalBarOn());
    EXPECT_EQ(thumb_->GetAlpha(), 0.0f);
    EXPECT_FALSE(thumb_->enabled);
    Frame({0, 0}, false, false);
    EXPECT_FLOAT_EQ(content_->GetPosition().y, 100.0f);
}

TEST_F(GUIScrollAreaTest, OffsetGlidesAtSixHundredUnitsASecond) {
    area_->SetContentSize(180, 900);
    Click(*down_);  // target -300
    const float start = area_->GetOffset().y;
    Frame({0, 0}, false, false, 0.016f);
    EXPECT_FLOAT_EQ(area_->GetOffset().y - start, 9.0f);  // 0.016 × 600 = 9.6, truncated

    // Once the target is at most 9 units away it is reached in one frame.
    for (int frame = 0; frame < 40 && area_->GetTargetOffset().y - area_->GetOffset().y > 9.0f; ++frame) {
        Frame({0, 0}, false, false, 0.016f);
    }
    // At 9 units a frame, 300 units are 33 steps with 3 left over. If the loop had already reached
    // the target, the last check would prove nothing.
    ASSERT_GT(area_->GetTargetOffset().y - area_->GetOffset().y, 0.0f);
    Frame({0, 0}, false, false, 0.016f);
    EXPECT_FLOAT_EQ(area_->GetOffset().y, -300.0f);
}

TEST_F(GUIScrollAreaTest, VeryShortFramesStillBringTheContent) {
    area_->SetContentSize(180, 900);
    Click(*down_);
    const float before = area_->GetOffset().y;
    // 1 ms frames: each would move trunc(0.6) = 0 units on its own.
    for (int frame = 0; frame < 10; ++frame) Frame({0, 0}, false, false, 0.001f);
    // Ten frames are worth 10 × 0.6 = 6 units. Dropping each frame's fraction would give 0; the
    // bound of 4 leaves room for a remainder not yet applied.
    EXPECT_GE(area_->GetOffset().y - before, 4.0f);
    EXPECT_LE(area_->GetOffset().y - before, 6.0f);
}

TEST_F(GUIScrollAreaTest, ThumbDragSetsTheOffsetDirectly) {
    area_->SetContentSize(180, 900);
    // The content's top at the area's top puts the thumb at the top of its track.
    Frame({0, 0}, false, false);
    EXPECT_FLOAT_EQ(thumb_->GetPosition().y, 240.0f);

    // The thumb covers x 280 to 300 and y 340 to 380 in absolute units, so this presses its
    // centre. The press alone must not scroll.
    Frame({290, 360}, true, true);
    ASSERT_TRUE(thumb_->hover);
    EXPECT_FLOAT_EQ(area_->GetOffset().y, -600.0f);
    // Dragged down to the bottom of the track: the content's bottom at the area's bottom.
    for (float y = 350; y >= 100; y -= 10) Frame({290, y}, true, false);
    // The thumb is at its lowest with the pointer at 140; going on to 100 tests the clamp. A
    // target left at -600 would make the content glide back.
    EXPECT_FLOAT_EQ(area_->GetOffset().y, 0.0f);
    EXPECT_FLOAT_EQ(area_->GetTargetOffset().y, 0.0f);
    EXPECT_FLOAT_EQ(thumb_->GetPosition().y, 20.0f);
}

// The horizontal arrows go straight to the ends rather than by a page.
TEST_F(GUIScrollAreaTest, HorizontalButtonsJumpToTheEnds) {
    // Between two 20 wide arrows, the 40 wide thumb has 200 - 20 - 20 - 40 = 120 units to travel.
    GUIButton* thumb = gui_->CreateButton({0, 0}, {40, 20}, nullptr, &plain_);
    GUIButton* right = gui_->CreateButton({0, 0}, {20, 20}, nullptr, &plain_);
    GUIButton* left = gui_->CreateButton({0, 0}, {20, 20}, nullptr, &plain_);
    area_->SetHorizontalScrollButtons(thumb, right, left, nullptr);
    content_->SetSize({500, 300});
    area_->SetContentSize(500, 300);
    ASSERT_TRUE(area_->IsHorizontalBarOn());
    EXPECT_FALSE(area_->IsVerticalBarOn());
    EXPECT_FLOAT_EQ(area_->GetFarEnd(), -300.0f);
    EXPECT_FLOAT_EQ(right->GetPosition().x, 180.0f);
    EXPECT_FLOAT_EQ(left->GetPosition().x, 0.0f);

    // Frame() steps only the vertical buttons, so this repeats its press and release frames for
    // the horizontal ones.
    auto click = [&](GUIButton& button) {
        const Vector2 at{button.GetAbsolutePosition().x + 10, button.GetAbsolutePosition().y + 10};
        for (bool down : {true, false}) {
            UpdateTimers(0.016f);
            for (GUIWindow* widget : {static_cast<GUIWindow*>(thumb), static_cast<GUIWindow*>(right),
                                      static_cast<GUIWindow*>(left), static_cast<GUIWindow*>(area_)}) {
                Step(*widget, at, down, down);
            }
        }
    };
    click(*right);
    // A page of the area's width would give -200 instead.
    EXPECT_FLOAT_EQ(area_->GetTargetOffset().x, -300.0f);
    click(*left);
    EXPECT_FLOAT_EQ(area_->GetTargetOffset().x, 0.0f);
    // The thumb stands at the start of its track while the offset is at the start.
    EXPECT_NEAR(thumb->GetPosition().x, 20.0f + (area_->GetOffset().x / -300.0f) * 120.0f, 0.001f);
}

TEST_F(GUIScrollAreaTest, MissingBarWindowsAreReported) {
    GUIScrollArea* bare = gui_->CreateScrollArea({0, 0}, {100, 100}, nullptr, nullptr);
    GUIWindow* content = gui_->CreateWindow(bare);
    bare->contentWindow = content;
    // Both axes overflow (400 against 100), but the vertical bar lacks its up button and the
    // horizontal one has no buttons at all. Each stays off and logs its own error.
    bare->SetVerticalScrollButtons(thumb_, down_, nullptr, nullptr);
    bare->SetContentSize(400, 400);
    EXPECT_FALSE(bare->IsVerticalBarOn());
    EXPECT_FALSE(bare->IsHorizontalBarOn());
    EXPECT_TRUE(LoggedError(u"GUIScrollArea: cannot add vertical scroll - no buttons set"));
    EXPECT_TRUE(LoggedError(u"GUIScrollArea: cannot add horizontal scroll - no buttons set"));
}

TEST_F(GUIScrollAreaTest, ClipsItsSubtreeToItsRectangle) {
    area_->SetContentSize(180, 900);
    // The content reaches from y 100 - 600 = -500 up to 400, so this point is inside its
    // rectangle.
    Frame({150, 50}, false, false);  // below the area: the content is there, the region is not
    const CorvaneEngine::ClipRegion* region = area_->GetOwnedClipRegion();
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(content_->GetClipRegion(), region);
    // Points on the region's edge count as inside; one unit further left does not.
    EXPECT_TRUE(region->ContainsPoint(100, 100));
    EXPECT_TRUE(region->ContainsPoint(300, 400));
    EXPECT_FALSE(region->ContainsPoint(99, 200));
    EXPECT_FALSE(content_->hover);
    Step(*content_, {150, 150});
    EXPECT_TRUE(content_->hover);
}

}  // namespace
