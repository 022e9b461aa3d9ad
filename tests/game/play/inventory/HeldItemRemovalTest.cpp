// A script taking away the item the player holds on the pointer, while it hovers a drop zone
// that accepts it: the item leaves the hand and the bar, the pointer is free again, a click
// on the zone uses nothing, and the rest of the bar still plays.
#include <gtest/gtest.h>

#include <string>

#include "game/play/GameLogic.h"
#include "game/play/hud/HUDManager.h"
#include "game/play/inventory/Inventory.h"
#include "quest/inventory/InventoryItemRecord.h"
#include "scene/SceneVariableManager.h"
#include "tests/game/play/PlaceWorld.h"
#include "tests/game/play/inventory/PlaceInventory.h"

namespace {

using PlaceTest::PlaceWorld;
using PlaceTest::Square;
using State = Ostrel::InventoryItemRecord::State;

// The key opens the chest and the door, so one use leaves it in the bar; the lamp has no zone.
constexpr const char* kItems = R"(<inventory>
  <key shader="inventory/items/key" offset_point="64 64"><drop_zones><chest/><door/></drop_zones></key>
  <lamp shader="inventory/items/tinderbox"/>
</inventory>)";

class HeldItemRemovalTest : public ::testing::Test {
protected:
    HeldItemRemovalTest() {
        place_.WriteScene("hall", "hall",
                          Square("wall", 0, 150, R"(size="800 450" cursor="default")") +
                              Square("chest", 100, 300, R"(accepts_items="key|lamp")"),
                          R"(
function ON_USE_key_ON_chest(s)
    show('used', 'key')
    if s:get_var('take_key_on_use') == '1' then s:set_var('_remove_item', 'key') end
end
function ON_USE_lamp_ON_chest(s) show('used', 'lamp') end)");
        place_.WriteLevels(R"(<level place="hall" scene_folder="hall" scene_file="hall.xml"/>)");
        items_.Create(kItems);
        place_.Enter();
        items_.Carry({"key", "lamp"});
        place_.Play();
    }

    // The pointer low over the bar until it is up, then a click on the item's slot.
    void Take(size_t slot) {
        place_.world.Input().MouseMotion(300, 590);
        place_.Play(12);
        const CorvaneEngine::Vector2 centre = items_.SlotCentre(slot);
        place_.ClickAt(static_cast<int>(centre.x), static_cast<int>(centre.y));
        place_.Play();
    }

    // The held item carried over the middle of the chest.
    void HoverChest() {
        place_.world.Input().MouseMotion(120, 599 - 320);
        place_.Play(2);
    }

    PlaceWorld place_;
    PlaceTest::PlaceInventory items_{place_};
};

TEST_F(HeldItemRemovalTest, TakingAwayTheHeldItemFreesThePointerAndKeepsTheBarPlaying) {
    TheGame::Inventory& bar = items_.Bar();
    Take(0);
    ASSERT_EQ(items_.Record(0).state, State::kHeld);
    HoverChest();
    ASSERT_TRUE(bar.IsItemPicked());

    place_.hud->variables->GetOrCreateVariable("_remove_item") = "key";
    place_.Play();
    EXPECT_EQ(place_.hud->variables->GetVariable("_remove_item"), "");
    EXPECT_EQ(bar.FindItem("key"), nullptr);
    EXPECT_FALSE(bar.IsItemPicked());
    EXPECT_EQ(bar.GetHeldSlot(), nullptr);

    // The pointer holds nothing: a click on the zone uses nothing and the frames go on.
    place_.ClickAt(120, 320);
    place_.Play(4);
    EXPECT_TRUE(place_.Take("used").empty());
    EXPECT_EQ(place_.Var("_use-key-chest"), "");

    // The other item moved into the first slot and is used on the chest as before.
    ASSERT_NE(bar.FindItem("lamp"), nullptr);
    Take(0);
    ASSERT_EQ(items_.Record(0).state, State::kHeld);
    HoverChest();
    place_.ClickAt(120, 320);
    EXPECT_EQ(place_.Take("used"), (PlaceTest::Lines{"used string:lamp"}));
}

// The script of the zone the key is used on takes it away itself, in the frame the key is
// applied; without that the key, having a second zone, would go back to the bar.
TEST_F(HeldItemRemovalTest, TheScriptUsingAnItemMayTakeItAway) {
    TheGame::Inventory& bar = items_.Bar();
    place_.Store().SetVariable("take_key_on_use", "1");
    Take(0);
    ASSERT_EQ(items_.Record(0).state, State::kHeld);
    HoverChest();
    place_.ClickAt(120, 320);
    EXPECT_EQ(place_.Take("used"), (PlaceTest::Lines{"used string:key"}));
    place_.Play(40);
    EXPECT_EQ(bar.FindItem("key"), nullptr);
    EXPECT_FALSE(bar.IsItemPicked());
    ASSERT_NE(bar.FindItem("lamp"), nullptr);
    Take(0);
    EXPECT_EQ(items_.Record(0).state, State::kHeld);
}

}  // namespace
