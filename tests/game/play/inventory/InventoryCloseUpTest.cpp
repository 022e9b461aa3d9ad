// An interactive item clicked in the bar of a place opens its close-up, the inventory
// subscreen "iss_" + item, at the item's slot; the scripts can forbid it, a close-up already
// open is not opened again, and an item whose close-up the data lacks ends the game naming it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/core/FatalError.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIWindow.h"
#include "game/play/GameLogic.h"
#include "game/play/inventory/Inventory.h"
#include "tests/game/play/PlaceWorld.h"
#include "tests/game/play/inventory/PlaceInventory.h"

namespace {

using PlaceTest::PlaceWorld;
using PlaceTest::Square;

constexpr const char* kCloseUpScript = R"(
function ON_OPEN(s, x, y) show('open', x, y) end
function ON_CLOSE(s) show('close') end)";

class InventoryCloseUpTest : public ::testing::Test {
protected:
    InventoryCloseUpTest() {
        place_.WriteScene("hall", "hall", Square("bell", 300, 300));
        place_.WriteLevels(R"(<level place="hall" scene_folder="hall" scene_file="hall.xml"/>)");
        place_.Write("data\\inventory_scenes\\inventory_subscreens.xml",
                     R"(<inventory_subscreens><iss_tinderbox scene_folder="tinderbox" scene_file="tinderbox.xml"/>
                        </inventory_subscreens>)");
        place_.Write("data\\inventory_scenes\\tinderbox\\tinderbox.xml",
                     PlaceTest::SceneXml("tinderbox", PlaceTest::CloseUp(Square("flint", 300, 300)), "tinderbox.lua"));
        place_.Write("data\\inventory_scenes\\tinderbox\\tinderbox.lua",
                     std::string(TestSupport::kLuaShowFunction) + kCloseUpScript);
        items_.Create();
    }

    // Enters the place and puts the tinderbox into the bar.
    void Enter() {
        place_.Enter();
        if (items_.Bar().FindItem("tinderbox") == nullptr) items_.Carry({"tinderbox"});
        place_.Play();
    }

    // The pointer low over the bar until it is up, then a click on the slot and a frame.
    void ClickSlot(size_t index) {
        place_.world.Input().MouseMotion(300, 590);
        place_.Play(12);
        const CorvaneEngine::Vector2 slot = items_.SlotCentre(index);
        place_.world.Input().MouseMotion(static_cast<int>(slot.x), 599 - static_cast<int>(slot.y));
        place_.Play();
        place_.ClickAt(static_cast<int>(slot.x), static_cast<int>(slot.y));
        place_.Play();
    }

    PlaceWorld place_;
    PlaceTest::PlaceInventory items_{place_};
};

TEST_F(InventoryCloseUpTest, AClickOnTheInteractiveItemOpensItsCloseUpAtItsSlotOnce) {
    Enter();
    const CorvaneEngine::Vector2 slot = items_.Bar().GetItemSlotCenter("tinderbox");
    ClickSlot(0);
    place_.Play();
    const PlaceTest::Lines opened = place_.Take("open");
    ASSERT_EQ(opened.size(), 1u);
    float x = 0.0f;
    float y = 0.0f;
    ASSERT_EQ(std::sscanf(opened[0].c_str(), "open number:%f number:%f", &x, &y), 2) << opened[0];
    EXPECT_FLOAT_EQ(x, slot.x);
    EXPECT_FLOAT_EQ(y, slot.y);
    EXPECT_EQ(place_.Var("_current_scene"), "iss_tinderbox");
    EXPECT_EQ(place_.logic->GetActivePlayer()->GetName(), "iss_tinderbox");
    ClickSlot(0);
    EXPECT_TRUE(place_.Take("open").empty());
    EXPECT_TRUE(place_.Take("close").empty());
}

TEST_F(InventoryCloseUpTest, TheScriptsCanForbidTheCloseUp) {
    for (const char* variable : {"_disable_open_inventory_subscreen", "_disable_open_iss_tinderbox"}) {
        SCOPED_TRACE(variable);
        place_.Store().SetVariable(variable, "yes");
        Enter();
        ClickSlot(0);
        EXPECT_TRUE(place_.Take("open").empty());
        EXPECT_EQ(place_.Var("_current_scene"), "hall");
        place_.Leave();
        place_.Store().SetVariable(variable, "");
    }
}

TEST_F(InventoryCloseUpTest, AnInteractiveItemWithoutACloseUpEndsTheGameNamingIt) {
    place_.Write("data\\inventory_scenes\\inventory_subscreens.xml", "<inventory_subscreens/>");
    Enter();
    try {
        ClickSlot(0);
        ADD_FAILURE() << "no fatal error";
    } catch (const CorvaneEngine::FatalError& error) {
        EXPECT_EQ(CorvaneEngine::ToNarrowString(error.GetMessage()),
                  "Cannot open subscreen 'iss_tinderbox'. Subscreen does not exist in levels.xml!");
    }
}

}  // namespace
