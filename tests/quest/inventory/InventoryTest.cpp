// The inventory model on the headless engine: every walk of an item through its states,
// applications that wait for a scene script, collected pieces and the icon rule, the lock
// flag, the slot layout, moves of no length, the pointer after a pick, fly-ins with their
// trails, and the states that end the game.
#include <functional>
#include <string>
#include <vector>

#include "engine/graphics/ParticleSystemManager.h"
#include "engine/gui/GUIManager.h"
#include "platform/system/Utf8.h"
#include "quest/inventory/GiveItemPopUpWindowBase.h"
#include "tests/quest/inventory/InventoryTestWorld.h"
#include "tools/Sprite2D.h"

namespace {

using CorvaneEngine::Vector2;
using InventoryTest::InventoryWorld;
using Ostrel::InventoryItem;
using Ostrel::InventoryItemRecord;

// Each test gets a fresh world, and the tests move it on frame by frame, so timings are counted in
// frames and not in real time.
class InventoryModelTest : public ::testing::Test {
protected:
    // The states a record passes through, the one the action leaves it in first, until it
    // has kept a state for 1.5 s (at most 100 frames).
    std::vector<uint32_t> Walk(InventoryItemRecord& record, const std::function<void()>& action) {
        // The state is read straight after the action, before a frame has run, so the list starts
        // with the state that the action itself sets.
        action();
        std::vector<uint32_t> states{record.state};
        int unchanged = 0;
        // The count of unchanged frames starts again at every new state. The limit of 100 frames,
        // which is 5 s at 50 ms each, ends the walk even if the record keeps changing.
        for (int frame = 0; frame < 100 && unchanged < 30; ++frame) {
            world_.Frames(1);
            // The state is compared once a frame, so one that came and went within a single frame
            // would not be listed.
            if (record.state == states.back()) {
                ++unchanged;
                continue;
            }
            states.push_back(record.state);
            unchanged = 0;
        }
        return states;
    }

    InventoryWorld world_;
};

// The table gives the full list of states for each action, so an extra state on the way fails the
// test as well as a wrong last one. State 1 is an item in its slot and state 2 one in the hand.
TEST_F(InventoryModelTest, ItemsWalkThroughTheirStates) {
    using Action = std::function<void(InventoryItemRecord&)>;
    auto& inventory = *world_.inventory;
    CorvaneEngine::GUIWindow* hand = inventory.GetHeldItemWindow();
    const struct {
        const char* name;
        bool held;
        Action action;
        std::vector<uint32_t> states;
    } walks[] = {
        {"a fly-in lands",
         false,
         [&](InventoryItemRecord& r) {
             // The piece is counted before its flight starts. The record stays in state 0 during
             // the flight and changes to 1 when the piece lands.
             inventory.IncrementItemCount(r);
             inventory.FlyItemToSlot(r, "", InventoryWorld::kScenePoint, world_.SlotPoint(r), hand);
         },
         {0, 1}},
        {"picked", false, [&](InventoryItemRecord& r) { inventory.PickItemFromSlot(inventory.SlotOf(r)); }, {2}},
        {"put back at once", true, [&](InventoryItemRecord& r) { inventory.PutItemBack(inventory.SlotOf(r)); }, {1}},
        {"applied, kept in the hand",
         true,
         [&](InventoryItemRecord& r) {
             // Without the animation no script answer is needed, so the item goes from 3 back to 2
             // by itself. The same application with a return goes through 4 and ends in the slot.
             inventory.ApplyItemInHand(hand, &inventory.GetApplicationComplete(), r, false);
         },
         {3, 2}},
        {"applied, then back to the slot",
         true,
         [&](InventoryItemRecord& r) {
             inventory.ApplyItemAndReturn(false, &inventory.GetApplicationComplete(), r, world_.SlotPoint(r), hand);
         },
         {4, 1}},
        {"used up",
         true,
         [&](InventoryItemRecord& r) {
             // The flash and the fade-out are started by hand here, and state 5 is set afterwards.
             // The record moves on to 9, the state of a used-up item, without another call.
             r.sprite->PlayFlash();
             r.sprite->FadeOut(10.0f);
             inventory.SetItemState(r, 5);
         },
         {5, 9}},
        {"put back with a flight and a fade",
         true,
         [&](InventoryItemRecord& r) { inventory.ReturnItem(r, world_.SlotPoint(r), hand); },
         {6, 1}},
        {"flown to the slot",
         true,
         [&](InventoryItemRecord& r) { inventory.ReturnItemToSlot(r, world_.SlotPoint(r), hand); },
         {7, 1}},
    };
    for (const auto& walk : walks) {
        SCOPED_TRACE(walk.name);
        InventoryItemRecord& key = inventory.Add("key");
        // Held walks begin with the item in the hand and the others with it in its slot. The
        // fly-in is the exception: its record must not have landed yet, since the landing is what
        // it tests.
        if (walk.held) {
            world_.Hold(key);
        } else if (std::string(walk.name) != "a fly-in lands") {
            world_.Land(key);
        }
        EXPECT_EQ(Walk(key, [&] { walk.action(key); }), walk.states);
        // The sprite is visible only for an item that ends in the hand. Together with the icon
        // check below, a used-up item in state 9 shows neither.
        const uint32_t last = walk.states.back();
        EXPECT_EQ(key.sprite->GetWindow()->visible, last == 2);
        // The landed, returned or put-back item shows its icon; a held or used-up one does not.
        EXPECT_EQ(key.icon->IsShown(), last == 1);
        // An item that ends in the hand is put back, so the next walk starts with an empty hand.
        if (last == 2) inventory.PutItemBack(inventory.SlotOf(key));
    }
}

TEST_F(InventoryModelTest, AnApplicationWithTheAnimationWaitsUntilTheSceneSaysItsAnimationIsComplete) {
    // The script answers once, after 30 of its frames.
    world_.scenes.Write("data\\scenes\\chest.xml", R"(<chest><scripts><main file_name="chest.lua"/></scripts>
        <layers/><maps/></chest>)");
    // The script compares with == and not >=, so it writes its answer in one frame only. A second
    // answer would hide whether the item had emptied the first.
    world_.scenes.Write("data\\scenes\\chest.lua", R"(
frames = 0
function update(scene)
  frames = frames + 1
  if frames == 30 then set_var(scene, "_apply_animation_compete", "opened") end
end)");
    auto& inventory = *world_.inventory;
    const struct {
        bool returns;
        uint32_t applied;
        uint32_t after;
    } cases[] = {{false, 3, 2}, {true, 4, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.returns ? "returns" : "stays in the hand");
        // Each case makes its own scene, so the script's frame counter starts from 0 again.
        // Scripts are loaded before the scene starts and before its first update.
        auto scene = world_.scenes.Make("data\\scenes\\chest.xml", &world_.variables);
        scene->LoadScripts(&world_.scenes.initialiser);
        scene->Start();
        InventoryItemRecord& key = inventory.Add("key");
        world_.Hold(key);
        std::string& complete = inventory.GetApplicationComplete();
        // The string belongs to the inventory and is used by both cases. An answer left over from
        // the first would end the second at once.
        complete.clear();
        if (c.returns) {
            inventory.ApplyItemAndReturn(true, &complete, key, world_.SlotPoint(key), inventory.GetHeldItemWindow());
        } else {
            inventory.ApplyItemInHand(inventory.GetHeldItemWindow(), &complete, key, true);
        }
        // The flash and the fade-out are over long before the script answers.
        world_.Frames(25, [&] { scene->Update(); });
        EXPECT_EQ(key.state, c.applied);
        EXPECT_EQ(key.applicationStep, 1u);
        EXPECT_LT(key.sprite->GetOpacity(), 0.0001f);
        EXPECT_TRUE(complete.empty());

        // Ten more updates make 35, so the script's answer at the thirtieth has been given and
        // taken.
        world_.Frames(10, [&] { scene->Update(); });
        EXPECT_EQ(complete, "") << "the value is emptied once the item has seen it";
        // The record lets go of the string once it has seen the answer, so later text in it can't
        // complete this application again.
        EXPECT_EQ(key.applicationComplete, nullptr);
        // The answer does not end the application by itself. The item still has to reach the hand
        // or fly to its slot, and these frames give it the time.
        world_.Frames(20, [&] { scene->Update(); });
        EXPECT_EQ(key.state, c.after);
        EXPECT_FALSE(key.applicationAnimation);
        // Only the first case ends in the hand, and the hand has to be empty before the second one
        // picks up its key.
        if (key.state == 2) inventory.PutItemBack(inventory.SlotOf(key));
    }
}

// Both items are counted four times, although the key has one piece and the oar has three. Counts
// past the total are ignored, so they stop at 1 and 3.
TEST_F(InventoryModelTest, CollectedPiecesStopAtThePartCountAndTheLabelCountsThem) {
    auto label = SceneTest::SceneWorld::Parse(R"(<count type="text_label" position="34 0" size="30 16"/>)");
    auto& inventory = *world_.inventory;
    InventoryItemRecord& key = inventory.Add("key", label.get());
    InventoryItemRecord& oar = inventory.Add("oar", label.get());
    EXPECT_EQ(key.icon->GetCountLabelWindow(), nullptr) << "one piece: no label";
    // The last text is there twice on purpose: the fourth count must leave the label as it was.
    const std::vector<std::string> texts{"1/3", "2/3", "3/3", "3/3"};
    for (const std::string& text : texts) {
        inventory.IncrementItemCount(key);
        inventory.IncrementItemCount(oar);
        EXPECT_EQ(Platform::ToUtf8(oar.icon->GetCountLabel()->GetText()), text);
    }
    EXPECT_EQ(key.collectedCount, 1u);
    EXPECT_EQ(oar.collectedCount, 3u);
    EXPECT_TRUE(oar.icon->GetCountLabelWindow()->visible);
}

// The icon depends on a landing and not on the count. The count is already 1 while the first piece
// is in the air and the icon is hidden.
TEST_F(InventoryModelTest, ThePiecesIconShowsOnceItHasLandedAndStaysWhileTheNextPieceFliesIn) {
    auto& inventory = *world_.inventory;
    InventoryItemRecord& oar = inventory.Add("oar");
    inventory.IncrementItemCount(oar);
    inventory.FlyItemToSlot(oar, "oar_blade", InventoryWorld::kScenePoint, world_.SlotPoint(oar),
                            inventory.GetHeldItemWindow());
    // Three frames are 150 ms, less than the half second of the piece's fade-in, so it can't have
    // landed yet.
    world_.Frames(3);
    EXPECT_FALSE(oar.icon->IsShown()) << "the first piece is still on its way";
    EXPECT_EQ(oar.icon->GetWindow()->GetAlpha(), 0.0f);
    world_.Land(oar, "oar_shaft");  // counts the second piece, which lands after the first
    EXPECT_EQ(oar.collectedCount, 2u);

    // From here on at least one piece has landed. The icon must not vanish for a single frame
    // while the third is on its way, so it is checked after every frame.
    inventory.IncrementItemCount(oar);
    inventory.FlyItemToSlot(oar, "oar_grip", InventoryWorld::kScenePoint, world_.SlotPoint(oar),
                            inventory.GetHeldItemWindow());
    // The loop ends as soon as the last fly-in is removed, and 60 frames is only an upper limit.
    for (int frame = 0; frame < 60 && !oar.flyIns.empty(); ++frame) {
        world_.Frames(1);
        EXPECT_TRUE(oar.icon->IsShown()) << frame;
    }
    world_.Frames(12);
    EXPECT_TRUE(oar.icon->IsShown());
    EXPECT_EQ(oar.icon->GetWindow()->GetAlpha(), 1.0f);
    // Each landing is reported once and under the item's name, so the list shows the oar three
    // times and no piece names.
    EXPECT_EQ(inventory.notifier.arrivals, (std::vector<std::string>{"oar", "oar", "oar"}));
}

TEST_F(InventoryModelTest, TheLockFlagHidesAHeldItem) {
    auto& inventory = *world_.inventory;
    InventoryItemRecord& key = inventory.Add("key");
    EXPECT_FALSE(inventory.IsItemPicked());
    world_.Hold(key);
    EXPECT_TRUE(inventory.IsItemPicked());
    inventory.SetLocked(true);
    EXPECT_FALSE(inventory.IsItemPicked());
    // Locking changes only the answer to whether an item is picked. The slot is still held, so
    // unlocking brings the item back without another pick.
    EXPECT_EQ(inventory.GetHeldSlot(), &inventory.SlotOf(key));
    inventory.SetLocked(false);
    EXPECT_TRUE(inventory.IsItemPicked());
}

TEST_F(InventoryModelTest, SlotsAreLaidOutOneStepApartOnOneRow) {
    auto& inventory = *world_.inventory;
    for (const char* name : {"key", "oar", "tinderbox"}) inventory.Add(name);
    // The step only takes effect when the slots are laid out, so it is set first. The three slots
    // are then expected at 0, 72.5 and 145.
    inventory.SetSlotStep(72.5f);
    inventory.LayoutSlots();
    for (size_t i = 0; i < inventory.GetSlots().size(); ++i) {
        EXPECT_EQ(inventory.GetSlots()[i]->GetWindow()->GetPosition().x, 72.5f * static_cast<float>(i));
        EXPECT_EQ(inventory.GetSlots()[i]->GetWindow()->GetPosition().y, 0.0f);
    }
    EXPECT_EQ(inventory.FindItem("oar"), inventory.GetSlots()[1].get());
    // A piece is no item of its own, so the search by item finds nothing for it. The search for a
    // node returns the item that lists the piece, and null for a name that no item or piece has.
    EXPECT_EQ(inventory.FindItem("oar_grip"), nullptr);
    EXPECT_EQ(inventory.FindItemNode("oar_grip")->GetName(), "oar");
    EXPECT_EQ(inventory.FindItemNode("lantern"), nullptr);
}

TEST_F(InventoryModelTest, AMoveOfNoLengthEndsAtTheNextUpdate) {
    auto& inventory = *world_.inventory;
    InventoryItemRecord& key = inventory.Add("key");
    world_.Hold(key);
    // One frame lets the held sprite take its place before the position is read as the target.
    world_.Frames(1);
    const Vector2 here = key.sprite->GetPosition();
    inventory.ReturnItemToSlot(key, here, inventory.GetHeldItemWindow());
    EXPECT_EQ(key.state, 7u);
    // Start and target are the same point, so a rate worked out from the distance would divide by
    // zero. The rate is 0 instead, and the move still has to end.
    EXPECT_EQ(key.sprite->GetMoveRate(), 0.0f);
    world_.Frames(1);
    EXPECT_FALSE(key.sprite->IsMoving());
    EXPECT_EQ(key.sprite->GetPosition().x, here.x);
    EXPECT_EQ(key.sprite->GetPosition().y, here.y);
    // The move ends in the first frame and the record sees it in the second, so the change from 7
    // to 1 takes one frame more.
    world_.Frames(1);
    EXPECT_EQ(key.state, 1u);
}

TEST_F(InventoryModelTest, AfterThePickAnimationThePointerGoesBackToWhereItWas) {
    auto& inventory = *world_.inventory;
    InventoryItemRecord& key = inventory.Add("key");
    world_.Hold(key);
    Platform::EventInjector input = world_.World().Input();
    // The event's y runs down from the top, so 599 - 200 puts the pointer at 200 in GUI units.
    // This is the place it must return to.
    input.MouseMotion(120, 599 - 200);
    world_.Frames(1);
    inventory.ApplyItemInHand(inventory.GetHeldItemWindow(), &inventory.GetApplicationComplete(), key, false);
    // The pointer is moved to (300, 450) after the application has begun. The GUI follows it for
    // now, as the next check shows.
    input.MouseMotion(300, 599 - 450);
    world_.Frames(1);
    EXPECT_EQ(world_.World().GUI().GetMousePosition().x, 300.0f);
    world_.Frames(10);
    EXPECT_EQ(key.state, 2u);
    // The pointer was moved through the input layer: it stays there in the next frames.
    world_.Frames(1);
    EXPECT_EQ(world_.World().GUI().GetMousePosition().x, 120.0f);
    EXPECT_EQ(world_.World().GUI().GetMousePosition().y, 200.0f);
    // The held sprite follows the pointer, so it has to be back at the old place too.
    EXPECT_EQ(key.sprite->GetPosition().x, 120.0f);
}

TEST_F(InventoryModelTest, AFlyInFadesInFliesFadesOutAndTakesItsTrailAway) {
    auto& inventory = *world_.inventory;
    auto& systems = *CorvaneEngine::ParticleSystemManager::Instance();
    // The particle systems are counted in a shared manager that may already hold some, so the test
    // compares with this number and not with zero.
    const size_t before = systems.Size();
    InventoryItemRecord& oar = inventory.Add("oar");
    inventory.IncrementItemCount(oar);
    inventory.FlyItemToSlot(oar, "oar_blade", InventoryWorld::kScenePoint, world_.SlotPoint(oar),
                            inventory.GetHeldItemWindow());
    ASSERT_EQ(oar.flyIns.size(), 1u);
    Ostrel::InventoryItemFlyController& flyIn = *oar.flyIns.front();
    EXPECT_EQ(systems.Size(), before + 1);
    EXPECT_EQ(flyIn.GetPicture().GetMaterialName(), "inventory/items/oar_blade");
    EXPECT_TRUE(flyIn.GetTrail()->emitting);
    // A fade-in at 2 per second: ten frames of 50 ms, then the flight.
    world_.Frames(10);
    EXPECT_TRUE(flyIn.GetPicture().IsMoving());
    // The piece flies at 0.6 of its size, unlike one from a pop-up, which keeps its full size.
    EXPECT_EQ(flyIn.GetPicture().GetSprite().GetScale().x, 0.6f);
    // The flight may take up to 20 frames. The extra frame after the loop lets the controller
    // notice that the move is over and stop its trail.
    for (int frame = 0; frame < 20 && flyIn.GetPicture().IsMoving(); ++frame) world_.Frames(1);
    world_.Frames(1);
    EXPECT_FALSE(flyIn.GetTrail()->emitting);
    const Vector2 slot = world_.SlotPoint(oar);
    EXPECT_EQ(flyIn.GetPicture().GetPosition().x, slot.x);
    EXPECT_EQ(flyIn.GetPicture().GetPosition().y, slot.y);
    // The controller is removed when the fade-out ends, so the flyIn reference dangles from here
    // on and must not be used. The trail's system has to be gone as well.
    world_.Frames(5);
    EXPECT_TRUE(oar.flyIns.empty());
    EXPECT_EQ(systems.Size(), before);
    EXPECT_EQ(inventory.notifier.arrivals, (std::vector<std::string>{"oar"}));
}

// A pop-up that closes when asked.
class PopUp : public Ostrel::GiveItemPopUpWindowBase {
public:
    // The window is only borrowed, and it has to outlive the pop-up.
    explicit PopUp(CorvaneEngine::GUIWindow* window) : window_(window) {}
    void OnStateChanged(bool) override {}
    void SetEnabled(bool) override {}
    bool IsEnabled() const override { return true; }
    // The place and the offset are added to give the start of the flight: 100 + 412 = 512 and 50 +
    // 350 = 400, which the test below expects.
    Vector2 GetItemPlacePosition() const override { return {100.0f, 50.0f}; }
    Vector2 GetItemOffset() const override { return {412.0f, 350.0f}; }
    CorvaneEngine::GUIWindow* GetItemPlaceWindow() const override { return window_; }
    void PlaceItem(GameTools::Sprite2D& sprite) override { sprite.SetParent(window_); }
    bool IsCloseRequested() const override { return closing; }
    // The test sets this flag itself to decide in which frame the pop-up closes.
    bool closing = false;

private:
    CorvaneEngine::GUIWindow* window_;
};

TEST_F(InventoryModelTest, AnItemFromThePopUpWaitsForItToCloseAndFliesAtItsNaturalSize) {
    auto& inventory = *world_.inventory;
    PopUp popUp(world_.World().GUI().GetFrontLayerWindow());
    InventoryItemRecord& key = inventory.Add("key");
    inventory.IncrementItemCount(key);
    inventory.FlyItemFromPopUp(key, "", world_.SlotPoint(key), &popUp, inventory.GetHeldItemWindow());
    EXPECT_EQ(key.flightStart.x, 512.0f);
    EXPECT_EQ(key.flightStart.y, 400.0f);
    EXPECT_EQ(key.flightControl.y, 386.0f);
    Ostrel::InventoryItemFlyController& flyIn = *key.flyIns.front();
    // Twenty frames are a full second, twice the usual fade-in, so only the open pop-up can be
    // holding the piece back.
    world_.Frames(20);
    EXPECT_FALSE(flyIn.GetPicture().IsMoving());
    EXPECT_EQ(key.state, 0u);
    // The controller asks the pop-up in its own update, so the flight starts in the very next
    // frame.
    popUp.closing = true;
    world_.Frames(1);
    EXPECT_TRUE(flyIn.GetPicture().IsMoving());
    EXPECT_EQ(flyIn.GetPicture().GetSprite().GetScale().x, 1.0f);
    // The fly-in is removed during these frames, so from here on only the record is checked and
    // not the flyIn reference.
    world_.Frames(20);
    EXPECT_TRUE(key.flyIns.empty());
    EXPECT_EQ(key.state, 1u);
    EXPECT_EQ(inventory.notifier.arrivals, (std::vector<std::string>{"key"}));
}

TEST_F(InventoryModelTest, UnknownStatesEndTheGame) {
    auto& inventory = *world_.inventory;
    InventoryItemRecord& key = inventory.Add("key");
    // The values on either side of 9 are refused as soon as they are set, and the message names
    // the manager.
    for (uint32_t state : {8u, 10u}) {
        EXPECT_EQ(InventoryTest::FatalText([&] { inventory.SetItemState(key, state); }),
                  "Unknown item state in manager!");
    }
    inventory.IncrementItemCount(key);
    inventory.FlyItemToSlot(key, "", InventoryWorld::kScenePoint, world_.SlotPoint(key), inventory.GetHeldItemWindow());
    // Setting an unknown mode on the controller is accepted without complaint. It is the next
    // update that ends the game, with a message of its own.
    key.flyIns.front()->SetMode(1);
    EXPECT_EQ(InventoryTest::FatalText([&] { key.flyIns.front()->Update(); }), "Unknown item state in controller");
}

TEST_F(InventoryModelTest, APieceTheItemDoesNotListIsDrawnWithTheEmptyMaterial) {
    InventoryItemRecord& oar = world_.inventory->Add("oar");
    // A piece missing from the descriptor is still built: it gets the empty material name and the
    // usual scale of 0.6. Its opacity starts at 0, so it stays unseen until something fades it in.
    InventoryItem piece("oar_handle", world_.resources, *oar.descriptor);
    EXPECT_EQ(piece.GetMaterialName(), "");
    EXPECT_EQ(piece.GetSprite().GetScale().y, 0.6f);
    EXPECT_EQ(piece.GetOpacity(), 0.0f);
}

}  // namespace
