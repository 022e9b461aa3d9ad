// An item taken from the bar in a place without lists and clicked onto the scene: used on a
// drop zone that accepts it ("check_0", the zone's script function, the item applied),
// refused by a zone that does not (the item's own misuse comment, else a default one, and the
// item goes back), or clicked elsewhere (back to its slot without a comment).
#include <gtest/gtest.h>

#include <string>

#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "game/play/GameLogic.h"
#include "game/play/hud/CommentBox.h"
#include "game/play/hud/UI.h"
#include "game/play/inventory/Inventory.h"
#include "quest/inventory/InventoryItemRecord.h"
#include "tests/game/play/PlaceWorld.h"
#include "tests/game/play/inventory/PlaceInventory.h"

namespace {

using PlaceTest::PlaceWorld;
using PlaceTest::Square;
using State = Ostrel::InventoryItemRecord::State;

class HeldItemLogic : public TheGame::GameLogic {
public:
    using GameLogic::GameLogic;
    int ClickResult() const { return clickResult; }
};

constexpr const char* kTexts = R"(<gameplay><ui><items_list>%Items_Left% of %ITEMS_TOTAL%</items_list></ui>
    <map><location_titles><hall>Great Hall</hall></location_titles></map>
    <comments><item_misuse><default><a>That does not fit.</a></default>
      <key><door><a>The key is too small for this door.</a></door></key></item_misuse></comments></gameplay>)";

class DropZoneUseTest : public ::testing::Test {
protected:
    DropZoneUseTest() {
        place_.texts = &place_.Texts(kTexts);
        // The chest takes the key; the door and the well take the oar only, and the key has
        // its own comment for the door.
        place_.WriteScene("hall", "hall",
                          Square("wall", 0, 150, R"(size="800 450" cursor="default")") +
                              Square("chest", 100, 300, R"(accepts_items="key")") +
                              Square("door", 350, 300, R"(accepts_items="oar")") +
                              Square("well", 600, 300, R"(accepts_items="oar")"),
                          R"(
function ON_USE_key_ON_chest(s) show('used', 'chest') end
function ON_USE_key_ON_door(s) show('used', 'door') end)");
        place_.WriteLevels(R"(<level place="hall" scene_folder="hall" scene_file="hall.xml"/>)");
        items_.Create();
        logic_ = &place_.Enter<HeldItemLogic>();
        items_.Carry({"key"});
        place_.Play();
    }

    // The pointer low over the bar until it is up, then a click on the key's slot.
    void TakeKey() {
        place_.world.Input().MouseMotion(300, 590);
        place_.Play(12);
        const CorvaneEngine::Vector2 slot = items_.SlotCentre(0);
        place_.ClickAt(static_cast<int>(slot.x), static_cast<int>(slot.y));
        place_.Play();
        ASSERT_EQ(items_.Record(0).state, State::kHeld);
    }

    // The held key carried to the middle of the 40 × 40 square at x, y and clicked there.
    void ClickWithKey(int x, int y) {
        place_.world.Input().MouseMotion(x + 20, 599 - (y + 20));
        place_.Play(2);
        place_.ClickAt(x + 20, y + 20);
    }

    std::u16string Comment() const {
        const TheGame::CommentBox& box = place_.hud->ui->GetCommentBox();
        return box.GetRemaining() > 0.0f ? box.GetLabel()->GetText() : std::u16string();
    }

    PlaceWorld place_;
    PlaceTest::PlaceInventory items_{place_};
    HeldItemLogic* logic_ = nullptr;
};

TEST_F(DropZoneUseTest, TheKeyOnAZoneThatRefusesItIsCommentedAndGoesBackThenTheChestTakesIt) {
    const struct {
        const char* what;
        int x, y;
        const char16_t* comment;
    } misuses[] = {
        {"the door, with the key's own comment", 350, 300, u"The key is too small for this door."},
        {"the well, with the default comment", 600, 300, u"That does not fit."},
        {"the wall, which is no zone", 400, 450, u""},
    };
    for (const auto& misuse : misuses) {
        SCOPED_TRACE(misuse.what);
        TakeKey();
        ClickWithKey(misuse.x, misuse.y);
        EXPECT_EQ(logic_->ClickResult(), 1);
        EXPECT_EQ(Comment(), misuse.comment);
        for (int i = 0; i < 40 && items_.Record(0).state != State::kInSlot; ++i) place_.Play();
        EXPECT_EQ(items_.Record(0).state, State::kInSlot);
        place_.hud->ui->GetCommentBox().SetText(u"", 0.0f, true);
    }
    EXPECT_TRUE(place_.Take("used").empty());
    EXPECT_EQ(place_.Var("_use-key-door"), "");

    TakeKey();
    ClickWithKey(100, 300);
    EXPECT_EQ(logic_->ClickResult(), 2);
    EXPECT_EQ(place_.Var("_use-key-chest"), "check_0");
    EXPECT_EQ(place_.Take("used"), (PlaceTest::Lines{"used string:chest"}));
    EXPECT_EQ(Comment(), u"");
    place_.Play(40);
    // The chest was the key's only zone: the key is used up and leaves the bar.
    EXPECT_EQ(items_.Bar().FindItem("key"), nullptr);
}

}  // namespace
