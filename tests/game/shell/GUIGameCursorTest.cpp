/*
 * Drives the game cursor from its XML list to the picture and label on screen. The fixture's tests
 * send mouse input to the test world, run a frame so that the handler can react, then read back
 * the cursor's name, id, record and window positions. A SetCursor call shows in these at once,
 * while loading the other pictures, turning into the click cursor and following the pointer take a
 * frame. The last test does without the fixture and expects broken lists to end in a fatal error
 * while the cursor is being made.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "game/shell/GameHandlerGameCursor.h"
#include "tests/game/shell/InterfaceWorld.h"

namespace {

using CorvaneEngine::GUIWindow;
using SceneTest::FatalText;
using ShellTest::InterfaceWorld;
using TheGame::GUIGameCursor;

// The interface, the cursor under its cursor window and the cursor handler, as the game
// creates them; frames run the handler.
class GUIGameCursorTest : public ::testing::Test {
protected:
    GUIGameCursorTest()
        : ui_(world_.MakeInterface()),
          cursor_(world_.MakeCursor(ui_->GetCursorWindow())),
          handler_(ui_.get(), cursor_.get()) {}

    void Frame() {
        // The interface updates before the handler, both inside the world's frame callback, so
        // input sent before this call has been acted on when it returns.
        world_.Frames(1, [&] {
            ui_->Update();
            handler_.Update();
        });
    }
    // GUI point (x, y) at 800 x 600.
    void Pointer(int x, int y) { world_.world.Input().MouseMotion(x, 599 - y); }
    // The position is in window coordinates, with y not flipped as in Pointer: 599 - 399 = 200, so
    // the button acts at GUI point (300, 200).
    void Button(bool down) { world_.world.Input().MouseButton(SDL_BUTTON_LEFT, down, 300, 399); }

    const GUIWindow* Picture() const { return cursor_->GetCurrentRecord()->custom->sprite; }

    // Members are built in this order and destroyed in reverse. The cursor is made in a window of
    // ui_, and the handler gets raw pointers to both, so moving a declaration would pass something
    // not yet built.
    InterfaceWorld world_;
    std::unique_ptr<TheGame::GUIGameUI> ui_;
    std::unique_ptr<GUIGameCursor> cursor_;
    TheGame::GameHandlerGameCursor handler_;
};

TEST_F(GUIGameCursorTest, CursorsAreReadInFileOrderAndTheFirstOfANameWins) {
    // The indexes jump from 2 to 4, so an index is not a running count of the names listed here.
    // Hot spots may be negative or fractional.
    const struct {
        const char* name;
        int32_t index;
        int32_t resourceId;
        float width, height, hotSpotX, hotSpotY;
    } cases[] = {{"default", 0, 109, 16, 32, 0, 0},
                 {"click", 1, 109, 16, 32, 0, 0},
                 {"finger", 2, 120, 24, 24, -4, 6},
                 {"loupe", 4, 109, 32, 32, 1.5f, -2}};
    for (const auto& c : cases) {
        const TheGame::GUIGameCursorRecord* record = cursor_->GetCursorInfo(c.name);
        ASSERT_NE(record, nullptr) << c.name;
        EXPECT_EQ(record->index, c.index) << c.name;
        EXPECT_EQ(record->resourceId, c.resourceId) << c.name;
        EXPECT_FLOAT_EQ(record->width, c.width) << c.name;
        EXPECT_FLOAT_EQ(record->height, c.height) << c.name;
        EXPECT_FLOAT_EQ(record->hotSpotX, c.hotSpotX) << c.name;
        EXPECT_FLOAT_EQ(record->hotSpotY, c.hotSpotY) << c.name;
    }
}

TEST_F(GUIGameCursorTest, OnlyTheDefaultPictureExistsUntilTheHandlerLoadsTheOthers) {
    EXPECT_EQ(cursor_->GetCurrentCursorName(), "default");
    EXPECT_TRUE(cursor_->IsVisible()) << "the handler shows the cursor when it is made";
    EXPECT_FALSE(handler_.AreTexturesLoaded());
    EXPECT_EQ(handler_.GetName(), "GameHandlerGameCursor");
    // The default picture and the label.
    EXPECT_EQ(ui_->GetCursorWindow()->GetChildren().size(), 2u);

    Frame();
    EXPECT_TRUE(handler_.AreTexturesLoaded());
    // Four named pictures, default, click, finger and loupe, plus the label make five.
    EXPECT_EQ(ui_->GetCursorWindow()->GetChildren().size(), 5u);
    cursor_->SetCursor("finger");
    EXPECT_EQ(cursor_->GetCurrentId(), 2);
    EXPECT_EQ(cursor_->GetCurrentRecord()->systemCursor, 120) << "the system cursor when custom cursors are off";
    EXPECT_FLOAT_EQ(Picture()->GetSize().x, 24.0f);
    EXPECT_TRUE(Picture()->IsEffectivelyVisible());

    // An empty name selects the default cursor and is not treated as an unknown one.
    cursor_->SetCursor("");
    EXPECT_EQ(cursor_->GetCurrentCursorName(), "default");
    EXPECT_EQ(cursor_->GetCurrentId(), 0);
}

TEST_F(GUIGameCursorTest, HoldingTheButtonTurnsOnlyTheDefaultCursorIntoClick) {
    Frame();
    Button(true);
    Frame();
    EXPECT_EQ(cursor_->GetCurrentCursorName(), "click");
    EXPECT_EQ(cursor_->GetCurrentId(), 1);
    // A second frame with the button still down shows that click is neither dropped nor swapped
    // again.
    Frame();
    EXPECT_EQ(cursor_->GetCurrentCursorName(), "click") << "while held";
    Button(false);
    Frame();
    EXPECT_EQ(cursor_->GetCurrentCursorName(), "default");
    EXPECT_EQ(cursor_->GetCurrentId(), 0);

    // The swap depends on the current cursor being default, so finger has to survive both the
    // press and the release.
    cursor_->SetCursor("finger");
    Button(true);
    Frame();
    Frame();
    EXPECT_EQ(cursor_->GetCurrentCursorName(), "finger");
    Button(false);
    Frame();
    EXPECT_EQ(cursor_->GetCurrentCursorName(), "finger");
}

TEST_F(GUIGameCursorTest, AnUnknownNameIsLoggedEachTimeAndKeepsThePictureShown) {
    Frame();
    cursor_->SetCursor("loupe");
    const GUIWindow* loupe = Picture();
    const std::u16string error = u"(GUIGameCursor::GetCursorInfo): Failed to find 'gears' cursor";
    cursor_->SetCursor("gears");
    cursor_->SetCursor("gears");
    EXPECT_EQ(SceneTest::SceneWorld::CountErrors(error), 2u);
    // After a failed lookup the name and the record disagree: the name is the one asked for, while
    // the id (4) and the picture are still those of loupe.
    EXPECT_EQ(cursor_->GetCurrentCursorName(), "gears");
    EXPECT_EQ(cursor_->GetCurrentId(), 4);
    EXPECT_EQ(Picture(), loupe);
    EXPECT_TRUE(loupe->IsEffectivelyVisible());

    // Held or not, an unknown cursor is no default one, and a frame (whose start clears the
    // kept log lines) looks nothing up.
    Button(true);
    Frame();
    EXPECT_EQ(cursor_->GetCurrentCursorName(), "gears");
    EXPECT_EQ(SceneTest::SceneWorld::CountErrors(error), 0u);
}

TEST_F(GUIGameCursorTest, PictureSitsAtItsHotSpotAndTheLabelBesideThePointer) {
    Frame();
    Pointer(300, 200);
    Frame();
    EXPECT_FLOAT_EQ(Picture()->GetPosition().x, 300.0f);
    // GUI y grows upwards and a window's position is its lower edge, so the height is subtracted
    // to put the picture's top at the pointer: 200 + 0 - 32 = 168.
    EXPECT_FLOAT_EQ(Picture()->GetPosition().y, 200.0f - 32.0f);
    CorvaneEngine::GUITextLabel& label = *cursor_->GetLabel();
    EXPECT_FLOAT_EQ(label.GetPosition().x, 332.0f);
    EXPECT_FLOAT_EQ(label.GetPosition().y, 200.0f);
    EXPECT_FLOAT_EQ(label.GetSize().x, 200.0f);
    EXPECT_FLOAT_EQ(label.GetSize().y, 60.0f);
    EXPECT_TRUE(label.GetText().empty());

    cursor_->SetCursor("finger");
    Pointer(500, 100);
    Frame();
    // The hot spot is added to the pointer: x is 500 - 4 = 496, y is 100 + 6 - 24 = 82. The label
    // stays 32 to the right of the pointer although this picture is 24 wide.
    EXPECT_FLOAT_EQ(Picture()->GetPosition().x, 496.0f);
    EXPECT_FLOAT_EQ(Picture()->GetPosition().y, 100.0f + 6.0f - 24.0f);
    EXPECT_FLOAT_EQ(label.GetPosition().x, 532.0f);
    EXPECT_FLOAT_EQ(label.GetPosition().y, 100.0f);
}

TEST_F(GUIGameCursorTest, TheLabelFollowsTheCursorsVisibilityAndHidesWithTheDefaultCursor) {
    CorvaneEngine::GUITextLabel& label = *cursor_->GetLabel();
    EXPECT_TRUE(label.visible) << "shown with the cursor by the handler";
    Frame();
    cursor_->SetCursor("finger");
    EXPECT_TRUE(label.visible);
    cursor_->SetCursor("default");
    EXPECT_FALSE(label.visible);
    // Showing the cursor shows the label too, even while default is current, so the order of
    // SetCursor and SetVisible decides whether the label is seen.
    cursor_->SetVisible(true);
    EXPECT_TRUE(label.visible);
    cursor_->SetVisible(false);
    EXPECT_FALSE(Picture()->IsEffectivelyVisible());
    EXPECT_TRUE(label.visible) << "a hidden cursor leaves the label as it is";
}

TEST(GUIGameCursorListTest, BrokenListsEndTheGame) {
    const struct {
        const char* list;
        const char16_t* fatal;  // null: any text
    } cases[] = {
        {"<cursors><default size=\"16 16\"/><click/></cursors>",
         u"'data\\cursors\\cursors.xml': the cursor 'click' has no 'size'"},
        {"<cursors><click size=\"16 16\"/></cursors>",
         u"'data\\cursors\\cursors.xml': the cursor 'default' is missing"},
        {"<cursors><default size=\"16 16\"/></cursors>",
         u"'data\\cursors\\cursors.xml': the cursor 'click' is missing"},
        {"<cursors><default size=\"16 16\"/><click size=\"16 16\"></cursors>", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        // A new world per case gives each list its own cursor. The cursor goes under the GUI
        // manager's middle layer window, so no interface is needed.
        InterfaceWorld world(ShellTest::kFiveParentLayers, c.list);
        const std::u16string fatal = FatalText([&] { world.MakeCursor(world.world.GUI().GetMiddleLayerWindow()); });
        if (c.fatal != nullptr) {
            EXPECT_EQ(fatal, c.fatal) << c.list;
        } else {
            // FatalText returns this marker when nothing fatal happened, so any other text passes
            // for the unclosed tag and the empty list.
            EXPECT_NE(fatal, u"(no fatal error)") << c.list;
        }
    }
}

}  // namespace
