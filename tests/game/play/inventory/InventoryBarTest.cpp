// The inventory bar with input injected on the manual clock: pieces and slots, used-up
// slots and the glide, the bar opening and closing with the pointer and the lock box, the
// give-item pop-up, clicks on slots, the press tracker, saving, and the strip's scrolling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/MessageManager.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUICheckBox.h"
#include "engine/gui/GUITextLabel.h"
#include "game/play/inventory/GiveItemPopUpWindow.h"
#include "scene/SceneVariableManager.h"
#include "tests/game/play/inventory/InventoryBarWorld.h"
#include "tests/scene/ScenePlayerWorld.h"
#include "tests/support/GoldenImage.h"
#include "tools/GUIFontTool.h"
#include "tools/GUITextTool.h"
#include "tools/Sprite2D.h"

namespace {

using CorvaneEngine::Vector2;
using InventoryBarTest::BarWorld;
using State = Ostrel::InventoryItemRecord::State;

// Each test starts with a fresh, empty bar. The numbers below rest on two facts: slot i comes to
// rest at x = 4 + 67 * i inside the strip, and a frame lasts 20 ms, so movement at 950 units a
// second covers 19 units a frame.
class InventoryBarTest : public ::testing::Test {
protected:
    InventoryBarTest() { world_.Create(); }

    // Looks the bar up again on each call, so it stays right after a test calls world_.Create()
    // and gets another bar. A reference kept across Create() would not.
    TheGame::Inventory& Bar() const { return *world_.bar; }
    // The index is the slot's present place in the bar, not its item: once a slot is removed,
    // SlotX(0) speaks of the one that followed it. The x is measured within the parent window, so
    // scrolling the strip does not change it.
    float SlotX(size_t index) const { return Bar().GetSlot(index).GetWindow()->GetPosition().x; }
    // 0 with the first slot leftmost, and 67 lower for each slot scrolled out on the left: -134
    // means that slot 2 is the first in view.
    float StripX() const { return Bar().GetStrip()->GetPosition().x; }

    BarWorld world_;
};

// AddItem takes an item's name or a part's name. The key counts once however often it is added,
// while the oar gathers pieces in a single slot up to its three parts: four calls in the third
// case still end at 3.
TEST_F(InventoryBarTest, AnItemOrAPartAlreadyCarriedAddsAPieceAndNoSlot) {
    const struct {
        std::vector<const char*> names;
        size_t slots;
        uint32_t collected;
    } cases[] = {
        {{"key", "key"}, 1, 1},
        {{"oar_blade", "oar"}, 1, 2},
        {{"oar", "oar_grip", "oar_shaft", "oar_blade"}, 1, 3},
        {{"key", "oar_shaft", "i0"}, 3, 1},
        // Parts are named once in inventory.xml: a part handed over again is no new piece.
        {{"oar_blade", "oar_blade"}, 1, 1},
        {{"oar_blade", "oar_shaft", "oar_blade", "oar_shaft"}, 1, 2},
    };
    for (const auto& c : cases) {
        // A new bar for each case, otherwise the slots and counts of the case before would be
        // added to this one.
        world_.Create();
        for (const char* name : c.names) Bar().AddItem(name);
        EXPECT_EQ(Bar().GetSlots().size(), c.slots) << c.names.front();
        EXPECT_EQ(Bar().GetRecords().size(), c.slots);
        EXPECT_EQ(world_.Record(0).collectedCount, c.collected) << c.names.front();
    }
    // A name that is neither an item nor a part in inventory.xml ends the game; it is not skipped
    // as LoadItems() does with an unknown saved item.
    EXPECT_EQ(InventoryTest::FatalText([&] { Bar().AddItem("anchor"); }),
              "Inventory: AddItem(): Cannot find item or part with name 'anchor' in inventory.xml!");
}

// Setting the record's state to kGone removes nothing by itself; the next frame drops the slot.
// The remaining slots keep their x at that moment and glide from there to their new places.
TEST_F(InventoryBarTest, AUsedUpSlotGoesOneFrameLaterAndTheOthersGlideLeftAt950UnitsASecond) {
    world_.Carry({"i0", "i1", "i2"});
    world_.Frames(1);
    EXPECT_EQ(SlotX(2), 4.0f + 2 * 67.0f);
    world_.Record(0).state = State::kGone;
    world_.Frames(1);
    // An assertion that stops the test, because the lines below index the two slots that must be
    // left.
    ASSERT_EQ(Bar().GetSlots().size(), 2u);
    EXPECT_EQ(world_.Record(0).descriptor->GetName(), "i1");
    // The frame that removed the slot glides already: 19 units in 20 ms.
    EXPECT_NEAR(SlotX(0), 71.0f - 19.0f, 0.01f);
    EXPECT_NEAR(SlotX(1), 138.0f - 19.0f, 0.01f);
    world_.Frames(2);
    EXPECT_NEAR(SlotX(0), 71.0f - 3 * 19.0f, 0.01f);
    // The slot stands at 71 - 57 = 14, with 10 units to go. A full step of 19 would take it to -5,
    // so the last step must be cut short at 4.
    world_.Frames(1);
    EXPECT_EQ(SlotX(0), 4.0f);  // landed exactly, not past
    EXPECT_EQ(SlotX(1), 71.0f);
    // The slot's x is also published to scripts in a variable named after the item, as text with
    // six decimals. One more frame passes at rest before it is read.
    world_.Frames(1);
    EXPECT_EQ(world_.items.variables.GetVariable("_slot_i2_position_x"), "71.000000");
}

// Pointer heights count up from the bottom of the screen. Opening and closing have different
// limits: 20 opens the bar and 30 does not, but once open it stays so up to 100. openProgress runs
// from 0 to 1 while the slide window rises from y = -100 to 0.
TEST_F(InventoryBarTest, TheBarOpensLowAndClosesAfterOneAndAHalfSecondsHighUnlessLocked) {
    world_.Point(300.0f, 30.0f);
    world_.Frames(5);
    EXPECT_FALSE(Bar().open);
    world_.Point(300.0f, 20.0f);
    world_.Frames(1);
    EXPECT_TRUE(Bar().open);
    world_.Frames(20);
    EXPECT_EQ(Bar().openProgress, 1.0f);
    EXPECT_EQ(Bar().GetSlideWindow()->GetPosition().y, 0.0f);

    // 100 or lower keeps it open; above, 1.5 s close it (75 frames of 20 ms pass 1.5 s at the 76th).
    world_.Point(300.0f, 100.0f);
    world_.Frames(100);
    EXPECT_TRUE(Bar().open);
    world_.Point(300.0f, 101.0f);
    world_.Frames(75);
    EXPECT_TRUE(Bar().open);
    world_.Frames(1);
    EXPECT_FALSE(Bar().open);
    world_.Frames(20);
    EXPECT_EQ(Bar().openProgress, 0.0f);
    EXPECT_EQ(Bar().GetSlideWindow()->GetPosition().y, -100.0f);

    // The pointer is still at 101 and the bar is closed, so the lock alone must open it, and then
    // hold it open for 4 s, well past the 1.5 s after which it would close.
    Bar().GetLockBox()->checked = true;
    world_.Frames(200);
    EXPECT_TRUE(Bar().open);
    EXPECT_EQ(Bar().openProgress, 1.0f);
}

// The bar and the scripts talk through two variables: the bar sets the "show" one while the pop-up
// is up, a script sets the "close" one to ask for its end, and the bar clears both when it obeys.
// Until then the item waits in kArriving.
TEST_F(InventoryBarTest, TheGiveItemPopUpKeepsTheBarClosedUntilTheScriptClosesItThenTheItemFliesIn) {
    world_.OpenBar();
    Bar().GiveItem("key");
    Bar().ShowGiveItemPopUp();
    EXPECT_TRUE(Bar().arriving);
    EXPECT_EQ(world_.items.variables.GetVariable("_is_give_item_popup_window_show"), "1");
    EXPECT_EQ(SceneTest::ScriptNotes(), (std::vector<std::string>{"pop-up open"}));
    // OpenBar() left the pointer low, which would normally keep the bar open; 2 s later it must be
    // closed all the same, because the pop-up has priority.
    world_.Frames(100);
    EXPECT_FALSE(Bar().open);
    EXPECT_EQ(world_.Record(0).state, State::kArriving);
    EXPECT_TRUE(Bar().arriving);

    world_.items.variables.SetVariable("_is_give_item_popup_window_close", "1");
    world_.Frames(1);
    EXPECT_EQ(world_.items.variables.GetVariable("_is_give_item_popup_window_show"), "");
    EXPECT_EQ(world_.items.variables.GetVariable("_is_give_item_popup_window_close"), "");
    EXPECT_EQ(SceneTest::ScriptNotes(), (std::vector<std::string>{"pop-up open", "pop-up close"}));
    EXPECT_TRUE(Bar().autoOpen);
    // The length of the flight is not what is tested, so the loop ends on landing and gives up
    // after 200 frames; the check below then fails instead of the test hanging.
    for (int i = 0; i < 200 && world_.Record(0).state != State::kInSlot; ++i) world_.Frames(1);
    EXPECT_EQ(world_.Record(0).state, State::kInSlot);
    EXPECT_TRUE(world_.Record(0).flyIns.empty());
    EXPECT_TRUE(Bar().open);  // the pointer rests low
}

// A script may hand over a part twice in one frame, through the pop-up and straight from the
// scene: every flight lands, the bar stops arriving, the part counts once and the unfinished
// item stays in its slot when clicked.
TEST_F(InventoryBarTest, APartHandedOverTwiceInOneFrameLandsEveryFlightAndCountsOnce) {
    world_.OpenBar();
    // Hands a part over without the pop-up: AddItem() returns the index of the slot that holds it,
    // new or already there, and the piece then flies from a point in the scene to that slot.
    const auto flyFromScene = [&](const char* part) {
        TheGame::InventorySlot& slot = Bar().GetSlot(static_cast<size_t>(Bar().AddItem(part)));
        Bar().FlyItemToSlot(*slot.GetItem(), part, Vector2{300.0f, 300.0f}, Bar().GetSlotPosition(slot),
                            Bar().GetHeldItemWindow());
    };
    for (const char* part : {"oar_blade", "oar_shaft"}) {
        SCOPED_TRACE(part);
        Bar().GiveItem(part);
        Bar().ShowGiveItemPopUp();
        Bar().GiveItem(part);
        Bar().ShowGiveItemPopUp();
        flyFromScene(part);
        // Two flights from the pop-up and one from the scene, all kept on the one record of the
        // oar. Each must be taken off the list on landing, or the bar would go on arriving.
        EXPECT_EQ(world_.Record(0).flyIns.size(), 3u);
        world_.Frames(5);
        world_.items.variables.SetVariable("_is_give_item_popup_window_close", "1");
        // Both conditions are needed: the bar's arriving flag and the record's list of flights are
        // separate, and the next part may start only when both have settled.
        for (int i = 0; i < 300 && (Bar().arriving || !world_.Record(0).flyIns.empty()); ++i) world_.Frames(1);
        EXPECT_TRUE(world_.Record(0).flyIns.empty());
        EXPECT_FALSE(Bar().arriving);
        EXPECT_EQ(world_.Record(0).state, State::kInSlot);
    }
    EXPECT_EQ(Bar().GetSlots().size(), 1u);
    EXPECT_EQ(world_.Record(0).collectedCount, 2u);
    Ostrel::ProfileInventoryState saved;
    Bar().SaveItems(saved);
    // Saving lists each part once, in the order handed over, although each was handed over three
    // times.
    ASSERT_EQ(saved.entries.size(), 1u);
    EXPECT_EQ(saved.entries[0].parts, (std::vector<std::string>{"oar_blade", "oar_shaft"}));
    EXPECT_EQ(saved.entries[0].collected, 2u);

    world_.OpenBar();
    world_.ClickSlot(0);
    EXPECT_EQ(Bar().GetHeldSlot(), nullptr);
    EXPECT_FALSE(Bar().IsItemPicked());
}

// The game keeps the bar inactive while the pop-up is shown; the pop-up, a part of the bar's
// scene, must stay on screen and take its button's click all the same.
TEST_F(InventoryBarTest, AnInactiveBarStaysOnScreenWhileThePopUpIsOpen) {
    Bar().GiveItem("key");
    Bar().ShowGiveItemPopUp();
    // Inactive means two things here: the slide window stops taking input at once, but the slots
    // window around it is hidden only after the pop-up has closed, since hiding it earlier would
    // take the pop-up along.
    Bar().SetActive(false);
    world_.Frames(2);
    EXPECT_TRUE(Bar().GetSlotsWindow()->IsEffectivelyVisible());
    EXPECT_FALSE(Bar().GetSlideWindow()->IsEffectivelyEnabled());

    world_.items.variables.SetVariable("_is_give_item_popup_window_close", "1");
    world_.Frames(2);
    EXPECT_FALSE(Bar().GetPopUp().IsOpen());
    EXPECT_FALSE(Bar().GetSlotsWindow()->IsEffectivelyVisible());
}

// The request is a flag that the next frame handles and clears. With no pop-up open the closing
// script still runs, so its note appears without an "open" before it.
TEST_F(InventoryBarTest, ACloseRequestBeforeAnyItemStillClosesThePopUp) {
    Bar().GetPopUp().RequestClose();
    EXPECT_TRUE(Bar().GetPopUp().IsCloseRequested());
    world_.Frames(1);
    EXPECT_FALSE(Bar().GetPopUp().IsCloseRequested());
    EXPECT_EQ(SceneTest::ScriptNotes(), (std::vector<std::string>{"pop-up close"}));
}

// One item can be held at a time. A click on another slot while the key is held changes nothing,
// neither swapping nor dropping; only a click on the key's own slot puts it back.
TEST_F(InventoryBarTest, ClicksOnSlotsPickPutBackAndAskForTheUseOfInteractiveItems) {
    world_.Carry({"key", "i0", "tinderbox", "oar_blade"});
    world_.OpenBar();
    world_.ClickSlot(0);
    EXPECT_EQ(world_.Record(0).state, State::kHeld);
    EXPECT_EQ(Bar().GetHeldSlot(), &Bar().GetSlot(0));
    world_.ClickSlot(1);
    EXPECT_EQ(world_.Record(1).state, State::kInSlot);
    EXPECT_EQ(Bar().GetHeldSlot(), &Bar().GetSlot(0));
    world_.ClickSlot(0);
    EXPECT_EQ(world_.Record(0).state, State::kInSlot);
    EXPECT_EQ(Bar().GetHeldSlot(), nullptr);

    // The interactive item asks for its use in the frame of the press only.
    world_.Point(world_.SlotCentre(2).x, world_.SlotCentre(2).y);
    world_.Frames(1);
    world_.Button(true);
    // Runs the frame of the press alone, so that pendingUseName is read before another frame
    // clears it. The name lives for that one frame, and the tinderbox is never picked up: it stays
    // in its slot.
    world_.World().Frame(BarWorld::kFrame, [&] { Bar().Update(false); });
    EXPECT_EQ(Bar().pendingUseName, "tinderbox");
    world_.Button(false);
    world_.Frames(1);
    EXPECT_EQ(Bar().pendingUseName, "");
    EXPECT_EQ(world_.Record(2).state, State::kInSlot);

    // One piece of three: no pick.
    world_.ClickSlot(3);
    EXPECT_EQ(world_.Record(3).state, State::kInSlot);
    EXPECT_EQ(Bar().GetHeldSlot(), nullptr);
}

// RemoveItem() acts at once, unlike the kGone state, which waits for the next frame. The held slot
// is known by pointer, so it has to be let go before its slot is removed, or the pointer would
// outlive it. A later pick shows that the hand is free again.
TEST_F(InventoryBarTest, RemovingTheHeldItemLetsGoOfItFirst) {
    world_.Carry({"i0", "key"});
    world_.OpenBar();
    world_.ClickSlot(1);
    ASSERT_EQ(Bar().GetHeldSlot(), &Bar().GetSlot(1));
    Bar().RemoveItem("key");
    EXPECT_EQ(Bar().GetHeldSlot(), nullptr);
    EXPECT_EQ(Bar().GetSlots().size(), 1u);
    EXPECT_EQ(Bar().GetRecords().size(), 1u);
    world_.Frames(3);
    world_.ClickSlot(0);
    EXPECT_EQ(world_.Record(0).state, State::kHeld);
}

// Both limits must hold. At 20 ms a frame, 15 frames are 300 ms, inside the third of a second, and
// 17 are 340 ms, outside it; 5 units of movement still count and 6 do not. IsClicked() is true for
// the frame of the release only.
TEST_F(InventoryBarTest, APressIsAClickWithinAThirdOfASecondAndFiveUnits) {
    const struct {
        int heldFrames;
        float moved;
        bool click;
    } cases[] = {{1, 0.0f, true}, {15, 5.0f, true}, {17, 0.0f, false}, {1, 6.0f, false}};
    for (const auto& c : cases) {
        world_.Point(300.0f, 300.0f);
        world_.Frames(1);
        world_.Button(true);
        world_.Frames(c.heldFrames);
        // The release moves the pointer (a motion alone would end the press).
        world_.World().Input().MouseButton(SDL_BUTTON_LEFT, false, static_cast<int>(300.0f + c.moved), 599 - 300);
        world_.Frames(1);
        EXPECT_EQ(Bar().IsClicked(), c.click) << c.heldFrames << " frames, " << c.moved << " units";
        world_.Frames(1);
        EXPECT_FALSE(Bar().IsClicked());
    }
}

TEST_F(InventoryBarTest, SavedItemsComeBackWithTheirPiecesTheStripAndTheLock) {
    world_.Carry({"i0", "oar_blade", "i1", "i2", "i3", "i4", "i5", "i6", "i7"});
    Bar().AddItem("oar_grip");
    // Adding the ninth item set the strip moving to the last page. Seven slots fit in view, so it
    // rests at index 9 - 7 = 2, and the save below must find it there.
    world_.Frames(60);
    Bar().GetLockBox()->checked = true;
    Ostrel::ProfileInventoryState saved;
    Bar().SaveItems(saved);
    ASSERT_EQ(saved.entries.size(), 9u);
    EXPECT_EQ(saved.entries[1].name, "oar");
    EXPECT_EQ(saved.entries[1].parts, (std::vector<std::string>{"oar_blade", "oar_grip"}));
    EXPECT_EQ(saved.entries[1].collected, 2u);
    // barValue keeps the index of the first slot in view and barFlag keeps the lock box.
    EXPECT_EQ(saved.barValue, 2u);
    EXPECT_TRUE(saved.barFlag);

    world_.Create();
    // Loading puts the strip straight at 2 * -67 = -134: no frame has run, and it is idle already.
    Bar().LoadItems(saved);
    EXPECT_EQ(Bar().GetSlots().size(), 9u);
    EXPECT_EQ(Bar().GetFirstVisibleIndex(), 2);
    EXPECT_EQ(StripX(), -134.0f);
    EXPECT_EQ(Bar().GetScrollState(), TheGame::Inventory::kIdle);
    EXPECT_TRUE(Bar().GetLockBox()->checked);
    EXPECT_EQ(world_.Record(1).collectedCount, 2u);
    EXPECT_EQ(world_.Record(1).state, State::kInSlot);
    Ostrel::ProfileInventoryState again;
    Bar().SaveItems(again);
    EXPECT_EQ(again.entries.size(), saved.entries.size());
    EXPECT_EQ(again.entries[1].parts, saved.entries[1].parts);

    // An item the description no longer has is logged and left out.
    saved.entries.insert(saved.entries.begin(), Ostrel::ProfileInventoryEntry{"anchor", {}, 1});
    // Clears earlier messages so that the count below covers this load alone.
    CorvaneEngine::MessageManager::Instance()->ClearMessageList();
    // The bar still holds its nine items. Loading replaces them rather than adding to them, so
    // nine slots are left, not eighteen.
    Bar().LoadItems(saved);
    EXPECT_EQ(Bar().GetSlots().size(), 9u);
    EXPECT_EQ(
        SceneTest::SceneWorld::CountErrors(u"Inventory: LoadItems(): Cannot find item 'anchor' in inventory.xml!"), 1u);
}

// A script reports that an interactive item is finished through a variable ending in the item's
// name. The bar consumes the variable in one frame and marks the record kUsedUp; the slot itself
// goes some frames later.
TEST_F(InventoryBarTest, AUsedUpInteractiveItemLeavesTheBar) {
    world_.Carry({"i0", "tinderbox"});
    world_.Frames(1);
    world_.items.variables.SetVariable("_interactive_complete_tinderbox", "1");
    world_.Frames(1);
    EXPECT_EQ(world_.Record(1).state, State::kUsedUp);
    EXPECT_EQ(world_.items.variables.GetVariable("_interactive_complete_tinderbox"), "");
    for (int i = 0; i < 100 && Bar().GetSlots().size() == 2; ++i) world_.Frames(1);
    EXPECT_EQ(Bar().GetSlots().size(), 1u);
}

// The finger cursor is asked for only while the hand is empty: the same slot under the pointer no
// longer requests it once the key is held. The gears follow the gearsShown flag, taken up at the
// next frame.
TEST_F(InventoryBarTest, TheGearsFollowTheHeldItemAndTheCursorAsksForTheFinger) {
    world_.Carry({"key"});
    world_.OpenBar();
    world_.Point(world_.SlotCentre(0).x, world_.SlotCentre(0).y);
    world_.Frames(1);
    EXPECT_EQ(Bar().GetCursorName(), "finger");
    EXPECT_TRUE(Bar().IsCursorRequested());
    world_.ClickSlot(0);
    Bar().gearsShown = true;
    world_.Frames(1);
    EXPECT_TRUE(Bar().GetGears().GetControl()->visible);
    EXPECT_FALSE(Bar().IsCursorRequested());
    Bar().gearsShown = false;
    world_.Frames(1);
    EXPECT_FALSE(Bar().GetGears().GetControl()->visible);
}

// A landing is reported with a record, and the bar finds the slot to flash by that record. One
// that belongs to no slot must be ignored, not taken for the slot whose item sent the notice.
TEST_F(InventoryBarTest, ALandingOnARecordNoSlotShowsFlashesNothing) {
    world_.Carry({"i0"});
    Ostrel::InventoryItemRecord stranger;
    Bar().GetSlot(0).GetItem()->notifier->OnItemArrived(stranger);
    EXPECT_FALSE(Bar().GetSlot(0).IsFlashing());
    Bar().GetSlot(0).GetItem()->notifier->OnItemArrived(world_.Record(0));
    world_.Frames(1);
    EXPECT_TRUE(Bar().GetSlot(0).IsFlashing());
}

TEST(InventoryBarSceneTest, MissingLayersOfTheBarEndTheGameNamingThem) {
    const struct {
        const char* layer;
        const char* fatal;
    } cases[] = {
        {"slots_slide_parent", "Inventory: Cannot find layer 'slots_slide_parent'"},
        {"slots_scroll_parent", "Inventory: Cannot find layer 'slots_scroll_parent'"},
        {"lock", "Inventory: Cannot find 'lock' layer "},
        {"scroll_left_button", "Inventory: Cannot find layer 'scroll_left_button'"},
        {"scroll_right_button", "Inventory: Cannot find layer 'scroll_right_button'"},
    };
    for (const auto& c : cases) {
        // The layer renamed, opening and closing tag alike.
        std::string scene = ::InventoryBarTest::kBarScene;
        const std::string name = c.layer;
        // The search goes on from the same position after a replacement, which is enough because
        // "<renamed" no longer matches there. Names are matched by their beginning, in this loop
        // and the next alike, so opening and closing tags stay paired.
        for (size_t at = scene.find("<" + name); at != std::string::npos; at = scene.find("<" + name, at)) {
            scene.replace(at + 1, name.size(), "renamed");
        }
        for (size_t at = scene.find("</" + name); at != std::string::npos; at = scene.find("</" + name, at)) {
            // The name starts two characters in, after "</", where the opening tag above has one.
            scene.replace(at + 2, name.size(), "renamed");
        }
        BarWorld world(scene);
        EXPECT_EQ(InventoryTest::FatalText([&] { world.Create(); }), c.fatal) << c.layer;
    }
}

// The strip.

TEST_F(InventoryBarTest, AFewItemsNeverMoveTheStrip) {
    world_.Carry({"i0", "i1", "i2"});
    world_.Frames(10);
    EXPECT_EQ(StripX(), 0.0f);
    EXPECT_EQ(Bar().GetScrollState(), TheGame::Inventory::kIdle);
    // A target past the end is pulled back to the last page, and with three slots in a view of
    // seven that is index 0.
    Bar().ScrollTo(5, true);
    EXPECT_EQ(StripX(), 0.0f);
    Ostrel::ProfileInventoryState saved;
    // A saved position can be too large for the items that come with it: index 4 with two items
    // must also end at 0.
    saved.barValue = 4;
    saved.entries = {{"i0", {}, 1}, {"i1", {}, 1}};
    Bar().LoadItems(saved);
    EXPECT_EQ(StripX(), 0.0f);
    EXPECT_FALSE(Bar().GetRightButton()->enabled);
}

// Ten items, i0 to i9, in a view of seven: the first visible index runs from 0 to 3, and the strip
// from 0 to 3 * -67 = -201.
class InventoryStripTest : public InventoryBarTest {
protected:
    InventoryStripTest() {
        for (int i = 0; i < 10; ++i) world_.Carry({("i" + std::to_string(i)).c_str()});
        // Adding the items sent the strip towards the last page; this jumps it back to the start
        // without a glide, so that the tests begin from x = 0.
        Bar().ScrollTo(0, true);
        world_.OpenBar();
    }
    // Frames until the strip rests; the strip's x after each.
    std::vector<float> Run() {
        std::vector<float> xs;
        // Returns an empty list if the strip is already at rest, and stops after 100 frames if it
        // never comes to rest.
        for (int i = 0; i < 100 && Bar().GetScrollState() != TheGame::Inventory::kIdle; ++i) {
            world_.Frames(1);
            xs.push_back(StripX());
        }
        return xs;
    }
    Vector2 RightButton() const {
        const Vector2 corner = Bar().GetRightButton()->GetAbsolutePosition();
        return {corner.x + 20.0f, corner.y + 28.0f};
    }
};

// One click moves by a page, but only three slots are hidden, so the strip stops at -201. That is
// not a whole number of 19-unit steps (10 * 19 = 190), so the last step is cut to land exactly.
TEST_F(InventoryStripTest, TheRightButtonPagesToTheLastSlotsAt950UnitsASecondAndSnaps) {
    EXPECT_FALSE(Bar().GetLeftButton()->enabled);
    EXPECT_TRUE(Bar().GetRightButton()->enabled);
    world_.Click(RightButton().x, RightButton().y);
    EXPECT_EQ(Bar().GetScrollState(), TheGame::Inventory::kMoving);
    // Taken while the strip is still moving. GetSlotPosition() must already answer with the place
    // the slot will have at rest, because items in flight aim at it; the last check compares the
    // two.
    const Vector2 slotNine = world_.bar->GetSlotPosition(Bar().GetSlot(9));
    const std::vector<float> xs = Run();
    ASSERT_GE(xs.size(), 3u);
    EXPECT_NEAR(xs[1] - xs[0], -19.0f, 0.01f);
    EXPECT_EQ(xs.back(), -201.0f);
    EXPECT_EQ(Bar().GetFirstVisibleIndex(), 3);
    // The buttons are checked one frame after the strip has come to rest. At the right end only
    // the left one is enabled.
    world_.Frames(1);
    EXPECT_FALSE(Bar().GetRightButton()->enabled);
    EXPECT_TRUE(Bar().GetLeftButton()->enabled);
    EXPECT_EQ(Bar().GetSlot(9).GetWindow()->GetAbsolutePosition().x, slotNine.x);
}

TEST_F(InventoryStripTest, HoldingTheButtonKeepsMovingUntilItIsDisabledThenSnapsWithinTheEnds) {
    world_.Point(RightButton().x, RightButton().y);
    world_.Frames(1);
    world_.Button(true);
    world_.Frames(30);
    // Past -134, so more than two slots have gone by during the hold. After the release the strip
    // must settle on a slot boundary and not beyond the last page.
    EXPECT_LT(StripX(), -201.0f + 67.0f);
    world_.Button(false);
    Run();
    EXPECT_EQ(StripX(), -201.0f);
}

TEST_F(InventoryStripTest, ASecondPressWhileMovingAddsOneSlot) {
    Bar().ScrollTo(2, false);
    Run();
    EXPECT_EQ(StripX(), -134.0f);

    Bar().ScrollTo(0, true);
    // Starts the glide to index 2 again, so that the click below comes while the strip is under
    // way. The target then becomes 2 + 1 = 3, which is -201 instead of the -134 reached above.
    Bar().ScrollTo(2, false);
    world_.Click(RightButton().x, RightButton().y);
    Run();
    EXPECT_EQ(StripX(), -201.0f);
}

// With eight items left the last page starts at index 8 - 7 = 1. The strip glides back from -201
// to -67 at the usual 19 units a frame, 134 units in 8 frames, so the 20 frames are ample.
TEST_F(InventoryStripTest, RemovalsPullTheStripBackAndAddingScrollsToTheLastPage) {
    Bar().ScrollTo(3, true);
    Bar().RemoveItem("i9");
    Bar().RemoveItem("i8");
    world_.Frames(1);
    EXPECT_NEAR(StripX(), -201.0f + 19.0f, 0.01f);
    world_.Frames(20);
    EXPECT_EQ(StripX(), -67.0f);

    Bar().AddItem("i8");
    Bar().AddItem("i9");
    EXPECT_EQ(Bar().GetScrollState(), TheGame::Inventory::kMoving);
    const Vector2 predicted = Bar().GetSlotPosition(Bar().GetSlot(9));
    Run();
    EXPECT_EQ(StripX(), -201.0f);
    EXPECT_EQ(Bar().GetSlot(9).GetWindow()->GetAbsolutePosition().x, predicted.x);
}

// The name rises above the bar, out of the strip's viewport, so it answers only to the part
// of a slot the viewport shows: a slot beyond its edge, under the scroll button, names nothing.
TEST_F(InventoryStripTest, OnlyASlotInViewNamesItsItem) {
    struct Case {
        size_t slot;
        bool named;
    };
    // From the start the view holds slots 0 to 6, so 7 is the first one outside. Slot 6 comes
    // after it to show that the last visible slot is still named once the pointer returns.
    for (const Case c : {Case{1, true}, Case{7, false}, Case{6, true}}) {
        SCOPED_TRACE(c.slot);
        world_.Point(world_.SlotCentre(c.slot).x, world_.SlotCentre(c.slot).y);
        world_.Frames(2);
        EXPECT_EQ(Bar().GetSlot(c.slot).IsNameShown(), c.named);
    }
}

// i5 is in view already, so the strip does not stir. For i8 an offset of two slots (-134) would be
// enough, but the strip goes on to the last page at -201.
TEST_F(InventoryStripTest, AHintOnAnItemOutOfViewScrollsItIntoView) {
    Bar().ScrollToItem("i5");
    EXPECT_EQ(Bar().GetScrollState(), TheGame::Inventory::kIdle);
    Bar().ScrollToItem("i8");
    Run();
    EXPECT_EQ(StripX(), -201.0f);
}

}  // namespace

namespace {

// Texts for the pop-up's line and the items' names.
class InventoryBarTextTest : public ::testing::Test {
protected:
    InventoryBarTextTest() {
        world_.items.scenes.Write("data\\texts\\texts.xml", R"(<texts language="C" hard_line_break="0"><gameplay>
            <ui><give_item_window><you_got_a>%ITEM_NAME%: you got %item_name% (%Item_Name%)</you_got_a></give_item_window></ui>
            <inventory_items><i0>Brass key</i0><i1>Old oar</i1><oar>Oar</oar><oar_blade>Oar blade</oar_blade></inventory_items>
            <comments><inventory_item_partially_collected>Not all there</inventory_item_partially_collected></comments>
          </gameplay></texts>)");
        // Made only after texts.xml has been written, and before the bar, which is given a pointer
        // to it.
        texts_ = std::make_unique<GUITools::GUITextTool>();
        world_.Create(texts_.get());
    }
    // Members are destroyed in reverse order, so texts_ goes before world_. The bar holds a
    // pointer to the texts and therefore has to be dropped first, by hand.
    ~InventoryBarTextTest() override { world_.bar.reset(); }

    BarWorld world_;
    std::unique_ptr<GUITools::GUITextTool> texts_;
};

// The marker is recognised in three spellings, and the name is put in as written, without changing
// its case. The second item shows that the line is built anew from the text with markers, not from
// the line already filled in.
TEST_F(InventoryBarTextTest, EveryItemNameMarkerOfThePopUpLineIsReplaced) {
    world_.bar->GiveItem("i0");
    EXPECT_EQ(world_.bar->GetPopUp().GetLabel()->GetText(), u"Brass key: you got Brass key (Brass key)");
    world_.bar->GiveItem("i1");
    EXPECT_EQ(world_.bar->GetPopUp().GetLabel()->GetText(), u"Old oar: you got Old oar (Old oar)");
}

// The texts name oar_blade but not oar_shaft, so the shaft falls back to the name of the whole
// item, "Oar".
TEST_F(InventoryBarTextTest, APieceOfAnItemIsNamedByItsOwnTextElseByTheItems) {
    world_.bar->GiveItem("oar_blade");
    EXPECT_EQ(world_.bar->GetPopUp().GetLabel()->GetText(), u"Oar blade: you got Oar blade (Oar blade)");
    world_.bar->GiveItem("oar_shaft");
    EXPECT_EQ(world_.bar->GetPopUp().GetLabel()->GetText(), u"Oar: you got Oar (Oar)");
}

TEST_F(InventoryBarTextTest, AClickOnAPartlyCollectedItemLeavesAComment) {
    world_.Carry({"oar_blade"});
    world_.OpenBar();
    world_.ClickSlot(0);
    EXPECT_EQ(world_.bar->commentText, u"Not all there");
    EXPECT_EQ(world_.bar->GetHeldSlot(), nullptr);
}

TEST_F(InventoryBarTextTest, MissingPopUpLayersEndTheGameNamingTheLayer) {
    // The fixture has already built a bar from the intact scene; it is dropped before the scene
    // file is overwritten and read again by Create().
    world_.bar.reset();
    std::string scene = ::InventoryBarTest::kBarScene;
    // The 11 characters replaced are "<item_place" with its bracket, first occurrence only. The
    // message must give the full path of the layer, not just its last name.
    scene.replace(scene.find("<item_place"), 11, "<item_spot");
    world_.items.scenes.Write("data\\ingame_ui\\ui_inventory.xml", scene);
    EXPECT_EQ(InventoryTest::FatalText([&] { world_.Create(texts_.get()); }),
              "Inventory: Cannot find layer 'give_item_pop_up/window/background/item_place' in scene "
              "'data\\ingame_ui\\ui_inventory.xml'");
}

}  // namespace

namespace {

// The screen's lower left 640 × 160 pixels, one a unit, rows top-down.
TestSupport::Picture BarArea() {
    constexpr uint32_t kWidth = 640;
    constexpr uint32_t kHeight = 160;
    CorvaneEngine::Image screen;
    CorvaneEngine::RenderSystem::Instance()->ReadScreen(screen);
    const uint32_t bytes = screen.GetBits() / 8;
    TestSupport::Picture part{kWidth, kHeight, {}};
    // Row 0 of the image is the bottom of the screen, so counting down from 159 to 0 yields the
    // rows top-down. The test before the decrement lets the unsigned counter end after row 0
    // without wrapping inside the loop.
    for (uint32_t y = kHeight; y-- > 0;) {
        const uint8_t* row = screen.Row(y);
        for (uint32_t x = 0; x < kWidth; ++x) {
            const uint8_t* pixel = row + x * bytes;
            // Packs a pixel as 0xFFRRGGBB with alpha forced to opaque, so whatever alpha the
            // screen has cannot affect the comparison: bytes 10 20 30 (hex) give 0xFF102030.
            part.pixels.push_back(0xFF000000u | uint32_t{pixel[0]} << 16 | uint32_t{pixel[1]} << 8 | pixel[2]);
        }
    }
    return part;
}

// With the sample's fonts, so that the name is drawn and the plate fits it.
TEST(InventoryBarFrameTest, TheOpenBarWithTheNamePlateOfTheHoveredSlot) {
    BarWorld world;
    const std::filesystem::path install = std::filesystem::path(CORVANE_BINARY_DIR) / "install";
    // The world has its own install folder, so the fonts must be copied there before GUIFontTool
    // is made below.
    std::filesystem::copy(install / "data" / "fonts", world.World().Install() / "data" / "fonts",
                          std::filesystem::copy_options::recursive);
    world.items.scenes.Write("data\\texts\\texts.xml", R"(<texts language="C" hard_line_break="0"><gameplay>
        <inventory_items><i1>Old oar</i1></inventory_items></gameplay></texts>)");
    GUITools::GUIFontTool fonts;
    GUITools::GUITextTool texts;
    TheGame::Inventory& bar = world.Create(&texts);
    world.Carry({"key", "i1", "i2"});
    world.OpenBar();
    world.Point(world.SlotCentre(1).x, world.SlotCentre(1).y);
    // 600 ms with the pointer at rest on the slot, so that the picture is taken after the name
    // plate has appeared.
    world.Frames(30);
    EXPECT_TRUE(bar.GetSlot(1).IsNameShown());
    EXPECT_FALSE(bar.GetSlot(0).IsNameShown());
    EXPECT_EQ(bar.GetHoveredSlot(), &bar.GetSlot(1));
    EXPECT_EQ(bar.GetHoveredName(), u"Old oar");
    const std::filesystem::path golden =
        std::filesystem::path(CORVANE_SOURCE_DIR) / "tests/game/data" / "inventory_bar_open_640x160.png";
    const std::string mismatch = TestSupport::CompareWithGolden(golden, BarArea(), 2);
    EXPECT_TRUE(mismatch.empty()) << mismatch;
    // The texts and fonts were declared after the world and are destroyed before it, so the bar
    // that uses them has to go first.
    world.bar.reset();
}

}  // namespace
