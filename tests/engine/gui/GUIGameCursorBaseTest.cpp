/*
 * Checks the switch between a custom cursor, drawn as a GUI window, and the system cursor. The
 * fixture registers two pictures under the ids 0 and 1; the tests select an id, show or hide the
 * cursor and change the ui_custom_cursors setting. UpdateCursorMode then applies the mode and
 * places the picture at the pointer, returning false while the cursor is hidden. The system
 * cursor's state is shared with the engine's controls, so both sides are checked.
 */
#include "engine/core/Config.h"
#include "engine/core/Controls_DI8.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "tests/engine/gui/GUITestSupport.h"
#include "tools/GUIGameCursorBase.h"

namespace {

using CorvaneEngine::GUIWindow;
using GUITest::Vector2;
using GUITools::GUIGameCursorBase;

class GUIGameCursorBaseTest : public GUITest::GUIFixture {
protected:
    void SetUp() override {
        GUIFixture::SetUp();
        cursor_ = std::make_unique<GUIGameCursorBase>(gui_->GetFrontLayerWindow());
        for (int id = 0; id < 2; ++id) {
            sprites_[id] = gui_->CreateImageWindow({0, 0}, {32, 32}, nullptr, &plain_, gui_->GetFrontLayerWindow());
            // The cursor object takes over the picture and deletes it in its destructor, so the
            // pointers in sprites_ are valid only as long as cursor_ lives.
            cursor_->AddCursor({-4, 6}, sprites_[id], id, 100 + id);
        }
    }
    void TearDown() override {
        // The cursor goes first because its destructor deletes GUI windows, which needs the GUI
        // that the base fixture tears down.
        cursor_.reset();
        GUIFixture::TearDown();
    }

    // The system cursor's display counter.
    static int SystemCounter() {
        // ShowCursor returns the counter after changing it. Raising it and then lowering it leaves
        // it as it was and gives its present value; the system cursor shows at 0 or above.
        auto* window = static_cast<CorvaneEngine::Window_WinOS*>(CorvaneEngine::Window::Instance());
        window->GetPlatformWindow()->ShowCursor(true);
        return window->GetPlatformWindow()->ShowCursor(false);
    }
    static void SetCustomCursors(bool on) {
        CorvaneEngine::Config::Instance()->ParseLine(on ? "ui_custom_cursors 1" : "ui_custom_cursors 0");
    }
    static bool SystemCursorShown() { return CorvaneEngine::Controls::Instance()->IsCursorShown(); }

    CorvaneEngine::ShaderDescriptor plain_;
    GUIWindow* sprites_[2] = {nullptr, nullptr};
    std::unique_ptr<GUIGameCursorBase> cursor_;
};

TEST_F(GUIGameCursorBaseTest, CustomCursorFollowsThePointerByItsHotSpot) {
    EXPECT_TRUE(cursor_->IsCustomOn());
    EXPECT_FALSE(cursor_->IsVisible());
    EXPECT_FALSE(cursor_->UpdateCursorMode());
    cursor_->SetCursor(0);
    cursor_->SetVisible(true);
    gui_->SetMousePosition({200, 300});
    ASSERT_TRUE(cursor_->UpdateCursorMode());
    EXPECT_EQ(cursor_->GetAppliedId(), 0);
    // The picture is moved by the offset (-4, 6) given to AddCursor, with y taken at its top edge:
    // x = 200 - 4 = 196, and y = 300 + 6 - 32 = 274 for a picture 32 high.
    EXPECT_FLOAT_EQ(sprites_[0]->GetPosition().x, 196.0f);
    EXPECT_FLOAT_EQ(sprites_[0]->GetPosition().y, 274.0f);
    EXPECT_FALSE(SystemCursorShown());

    // Selecting the current id again does nothing; a new id swaps the pictures.
    cursor_->SetCursor(0);
    cursor_->SetCursor(1);
    EXPECT_FALSE(sprites_[0]->IsEffectivelyVisible());
    EXPECT_TRUE(sprites_[1]->IsEffectivelyVisible());
    // An id never added keeps the picture in use.
    cursor_->SetCursor(7);
    EXPECT_EQ(cursor_->GetCurrentRecord()->custom->sprite, sprites_[1]);

    // A new id while hidden is not shown.
    cursor_->SetVisible(false);
    cursor_->SetCursor(0);
    EXPECT_FALSE(sprites_[0]->IsEffectivelyVisible());
    EXPECT_FALSE(cursor_->IsVisible());
}

TEST_F(GUIGameCursorBaseTest, TurningCustomCursorsOffSwitchesInTheSameFrame) {
    cursor_->SetCursor(0);
    cursor_->SetVisible(true);
    cursor_->UpdateCursorMode();
    SetCustomCursors(false);
    // No frame runs between the change of the setting and this call, so the new mode must be
    // picked up at once.
    ASSERT_TRUE(cursor_->UpdateCursorMode());
    EXPECT_FALSE(cursor_->IsCustomOn());
    EXPECT_FALSE(sprites_[0]->IsEffectivelyVisible());
    EXPECT_TRUE(SystemCursorShown());
    EXPECT_GE(SystemCounter(), 0);
}

TEST_F(GUIGameCursorBaseTest, SystemCursorCounterStaysBelowZeroWhileHidden) {
    SetCustomCursors(false);
    cursor_->SetCursor(0);
    cursor_->SetVisible(true);
    cursor_->UpdateCursorMode();
    ASSERT_FALSE(cursor_->IsCustomOn());
    // Fifteen calls are more than the ten steps allowed: lowering the counter once per call
    // without a limit would take it below -10.
    for (int call = 0; call < 15; ++call) {
        cursor_->SetVisible(false);
        const int counter = SystemCounter();
        EXPECT_GE(counter, -10);
        EXPECT_LE(counter, -1);
    }
    // A single call has to bring the counter back to 0 or above, however many times the cursor was
    // hidden before.
    cursor_->SetVisible(true);
    EXPECT_GE(SystemCounter(), 0);
}

// A mode change made while the cursor is hidden lasts one frame as a changed flag; it is
// applied at the next frame in which the cursor shows.
TEST_F(GUIGameCursorBaseTest, ModeChangeWhileHiddenIsAppliedWhenShownAgain) {
    cursor_->SetCursor(0);
    cursor_->SetVisible(true);
    cursor_->UpdateCursorMode();
    cursor_->SetVisible(false);
    SetCustomCursors(false);
    RunFrame();  // the changed flag comes and goes
    EXPECT_FALSE(cursor_->UpdateCursorMode());
    RunFrame();
    cursor_->SetVisible(true);
    ASSERT_TRUE(cursor_->UpdateCursorMode());
    EXPECT_FALSE(cursor_->IsCustomOn());
    EXPECT_FALSE(sprites_[0]->IsEffectivelyVisible());
    EXPECT_TRUE(SystemCursorShown());
}

TEST_F(GUIGameCursorBaseTest, WithoutACurrentCursorNothingIsPlaced) {
    // The cursor is made visible through the controls here, with no id selected. The update still
    // reports true, but the applied id stays -1 and the picture isn't moved.
    CorvaneEngine::Controls::Instance()->ShowSystemCursor();
    ASSERT_TRUE(cursor_->UpdateCursorMode());
    EXPECT_EQ(cursor_->GetAppliedId(), -1);
    EXPECT_FLOAT_EQ(sprites_[0]->GetPosition().x, 0.0f);
}

TEST_F(GUIGameCursorBaseTest, DestructionDeletesThePicturesAndKeepsTheSetting) {
    SetCustomCursors(false);
    // Counting before and after shows that exactly the two pictures leave the GUI's window list.
    const size_t windows = gui_->GetWindows().Size();
    cursor_.reset();
    EXPECT_EQ(gui_->GetWindows().Size(), windows - 2);
    EXPECT_EQ(CorvaneEngine::Config::Instance()->GetValueAsString("ui_custom_cursors"), "0");
    // A new cursor object takes its mode from the setting at construction, before any update, and
    // accepts a null parent.
    GUIGameCursorBase again(nullptr);
    EXPECT_FALSE(again.IsCustomOn());
}

}  // namespace
