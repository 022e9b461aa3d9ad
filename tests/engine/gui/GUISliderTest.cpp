/*
 * Checks how a slider turns pointer drags and held arrow buttons into a whole tick, and a tick
 * back into a thumb position. The thumb is the slider's child and is pressed through the slider's
 * own input step, whereas the arrow buttons stand apart and are stepped before the slider. Tests
 * set the public fields directly, so UpdateVisual() or UpdateVisible() has to run before a changed
 * tick or visibility is checked.
 */
#include "engine/graphics/ShaderDescriptor.h"
#include "tests/engine/gui/GUITestSupport.h"

namespace {

using CorvaneEngine::GUIButton;
using CorvaneEngine::GUISlider;
using GUITest::Vector2;

// A slider at (100, 200) with a horizontal track from (0, 0) to (100, 0), a thumb 20 wide and
// two arrow buttons.
class GUISliderTest : public GUITest::GUIFixture {
protected:
    void SetUp() override {
        GUIFixture::SetUp();
        slider_ = gui_->CreateSlider({100, 200}, {120, 20}, nullptr, &plain_);
        thumb_ = gui_->CreateButton({0, 0}, {20, 20}, nullptr, &plain_);
        thumb_->SetParent(slider_);
        slider_->SetToddler(thumb_);
        slider_->trackEnd = Vector2{100, 0};
        slider_->tickCount = 5;
        increase_ = gui_->CreateButton({300, 300}, {20, 20}, nullptr, &plain_);
        decrease_ = gui_->CreateButton({400, 300}, {20, 20}, nullptr, &plain_);
        slider_->increaseButton = increase_;
        slider_->decreaseButton = decrease_;
        slider_->SetDefaultIncreaseSounds();
        slider_->SetDefaultDecreaseSounds();
    }

    // Holds an arrow button (pressed in the first frame) for `frames` frames of `seconds`.
    void HoldButton(GUIButton& button, int frames, float seconds) {
        const Vector2 over{button.GetPosition().x + 10, button.GetPosition().y + 10};
        for (int frame = 0; frame < frames; ++frame) {
            UpdateTimers(seconds);
            Step(button, over, true, frame == 0);
            Step(*slider_, over, true, frame == 0);
        }
        // The release passes no time, as UpdateTimers() is not called again.
        Step(button, over, false, false);
        Step(*slider_, over, false, false);
    }

    CorvaneEngine::ShaderDescriptor plain_;
    GUISlider* slider_ = nullptr;
    GUIButton* thumb_ = nullptr;
    GUIButton* increase_ = nullptr;
    GUIButton* decrease_ = nullptr;
};

TEST_F(GUISliderTest, DraggingRoundsToTheNearestTick) {
    EXPECT_EQ(thumb_->clickSound, "gui_default_slider_toddler_click");
    EXPECT_EQ(increase_->selectSound, "gui_default_scroll_navigation_select");
    struct Case {
        float x;  // pointer x from the slider's left edge
        uint32_t tick;
    };
    // Five ticks on a track of 100 lie 25 apart, and the thumb's centre follows the pointer, so
    // half its width comes off first: (47.5 - 10) / 25 = 1.5 rounds up to 2, (47 - 10) / 25 = 1.48
    // down to 1. Pointers beyond the track clamp to the end ticks.
    const Case cases[] = {{60, 2}, {57.5f, 2}, {47.5f, 2}, {47, 1}, {-30, 0}, {500, 4}};
    for (const Case& c : cases) {
        // No case expects 3, so each one has to change the tick.
        slider_->tick = 3;
        const Vector2 onThumb{thumb_->GetAbsolutePosition().x + 5, 210};
        Step(*slider_, onThumb, true, true);
        ASSERT_TRUE(thumb_->IsPressed());
        EXPECT_TRUE(slider_->IsBusy());
        Step(*slider_, {100 + c.x, 210}, true, false);
        EXPECT_EQ(slider_->tick, c.tick) << c.x;
        Step(*slider_, {100 + c.x, 210}, false, false);
    }
}

TEST_F(GUISliderTest, HeldButtonStepsAtOnceAndThenEveryFifteenHundredths) {
    slider_->tickCount = 10;
    // 0.15 s is 9 frames at 60 a second, hence the gaps of 9.
    HoldButton(*increase_, 30, 1.0f / 60.0f);  // steps in frames 1, 10, 19 and 28
    EXPECT_EQ(slider_->tick, 4u);
    EXPECT_EQ(slider_->GetRepeatTimer(), 0.0f);

    slider_->tick = 1;
    // With a step of 3, 1 - 3 must stop at 0 although the tick is unsigned, and 8 + 3 must stop at
    // 9, the last of ten ticks.
    slider_->step = 3;
    HoldButton(*decrease_, 1, 1.0f / 60.0f);
    EXPECT_EQ(slider_->tick, 0u);  // no wrap below 0
    slider_->tick = 8;
    HoldButton(*increase_, 1, 1.0f / 60.0f);
    EXPECT_EQ(slider_->tick, 9u);
}

TEST_F(GUISliderTest, ReversedSwapsTheButtonsAndTheTrackEnds) {
    slider_->reversed = true;
    slider_->tick = 2;
    HoldButton(*increase_, 1, 1.0f / 60.0f);
    EXPECT_EQ(slider_->tick, 1u);

    slider_->tick = 0;
    slider_->UpdateVisual();
    EXPECT_FLOAT_EQ(thumb_->GetPosition().x, 100.0f);
    slider_->tick = 4;
    slider_->UpdateVisual();
    EXPECT_FLOAT_EQ(thumb_->GetPosition().x, 0.0f);

    // Fewer than two ticks: the thumb sits at the track start.
    slider_->tickCount = 1;
    slider_->tick = 0;
    slider_->UpdateVisual();
    EXPECT_FLOAT_EQ(thumb_->GetPosition().x, 0.0f);
    // The slider is still reversed, so the decrease button tries to raise the tick; with no ticks
    // at all it must stay 0.
    slider_->tickCount = 0;
    HoldButton(*decrease_, 1, 1.0f / 60.0f);
    EXPECT_EQ(slider_->tick, 0u);
}

TEST_F(GUISliderTest, ShowingTheSliderAgainClearsItsHover) {
    Step(*slider_, {150, 210});
    EXPECT_EQ(slider_->GetHovered(), 1);
    slider_->visible = false;
    slider_->UpdateVisible();
    EXPECT_FALSE(Step(*slider_, {150, 210}));
    slider_->visible = true;
    slider_->UpdateVisible();
    // No input step has run since the slider was shown, so the earlier hover must not survive
    // hiding and showing.
    EXPECT_EQ(slider_->GetHovered(), 0);
}

}  // namespace
