// Close-ups of inventory items: a letter with a seal inside it and a box, listed in the
// game's inventory-subscreen file. The scenes' scripts note their ON_OPEN and ON_CLOSE calls
// with the two numbers; "close_inventory_sub" answers a close.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIWindow.h"
#include "game/play/inventory/InventorySubscreenManager.h"
#include "quest/Subscreen.h"
#include "quest/SubscreenManagerState.h"
#include "scene/ScenePlayer.h"
#include "scene/ScenePlayersGroup.h"
#include "scene/SceneVariableManager.h"
#include "tests/scene/ScenePlayerWorld.h"

namespace {

using Ostrel::Subscreen;
using SceneTest::ScriptNotes;
using TheGame::InventorySubscreenManager;
using Notes = std::vector<std::string>;

// The nesting makes iss_seal a child of iss_letter, while iss_box stands alone. The order here is
// also the order the tests index by: letter 0, seal 1, box 2.
constexpr const char* kFile = R"(<inventory_subscreens>
    <iss_letter scene_folder="letter" scene_file="letter.xml">
      <iss_seal scene_folder="letter" scene_file="seal.xml"/>
    </iss_letter>
    <iss_box scene_folder="box" scene_file="box.xml"/>
  </inventory_subscreens>)";

std::string CloseUp(const std::string& name) {
    return "<" + name + "><scripts><s file_name=\"" + name +
           ".lua\"/></scripts><layers><darkveil shader=\"scene/white\" position=\"0 0\" size=\"800 600\"/>"
           "<close_button type=\"button\" shader=\"scene/white\" position=\"700 500\" size=\"50 50\"/>"
           "</layers><maps/></" +
           name + ">";
}

// Each handler writes one line holding the two numbers it was given, so opening the box with 120
// and 40 notes "box open 120 40". The tests compare whole lists of these lines, which checks the
// order of the calls as well as their number.
std::string Script(const std::string& name) {
    return "function ON_OPEN(s, a, b) note('" + name +
           " open ' .. a .. ' ' .. b) end\n"
           "function ON_CLOSE(s, a, b) note('" +
           name + " close ' .. a .. ' ' .. b) end\n";
}

// The manager is handed pointers to the variables and to parts of the world, so it is declared
// last and is destroyed before them.
class InventorySubscreenManagerTest : public ::testing::Test {
protected:
    // The manager reads its list and scenes while it is being constructed, so the XML and Lua
    // files must be written first.
    InventorySubscreenManagerTest() {
        world_.world.Resources();
        world_.Write("data\\inventory_scenes\\inventory_subscreens.xml", kFile);
        // The first pair is spelled out because the braced ones after it give no type to deduce.
        // The seal goes into the letter's folder, as its scene_folder in kFile demands.
        for (const auto& [folder, name] : {std::pair{"letter", "letter"}, {"letter", "seal"}, {"box", "box"}}) {
            world_.Write(std::string("data\\inventory_scenes\\") + folder + "\\" + name + ".xml", CloseUp(name));
            world_.Write(std::string("data\\inventory_scenes\\") + folder + "\\" + name + ".lua", Script(name));
        }
        manager_ = std::make_unique<InventorySubscreenManager>(world_.world.GUI().GetMiddleLayerWindow(), &variables_,
                                                               "data\\inventory_scenes\\", &world_.world.Resources(),
                                                               nullptr, nullptr, &world_.initialiser);
        // These are the numbers Request passes too, so the open and close notes show the same 120
        // and 40 throughout.
        manager_->firstNumber = 120.0f;
        manager_->secondNumber = 40.0f;
    }

    // An answer set before Frames(1) is handled within that one frame, in the manager's Update.
    void Frames(int count) {
        world_.Frames(count, [&] {
            manager_->GetGroup().Update();
            manager_->Update(false);
        });
    }
    // Dereferences the result unchecked, so use it only with names that the loaded file lists.
    Subscreen& Get(const std::string& name) const { return *manager_->FindSubscreen(name); }
    void Request(const std::string& name) { manager_->RequestOpen(name, 120.0f, 40.0f); }
    // Only sets the variable; nothing closes until the next frame reads it.
    void Answer(const std::string& value = "1") { variables_.SetVariable("close_inventory_sub", value); }

    SceneTest::ScenePlayerWorld world_;
    SceneTools::SceneVariableManager variables_;
    std::unique_ptr<InventorySubscreenManager> manager_;
};

// Depth first means the seal comes at index 1, between its parent and the box, though the box is a
// sibling of the letter.
TEST_F(InventorySubscreenManagerTest, LoadsTheFileDepthFirstAboveTheParentsWindowsWithNothingOpen) {
    ASSERT_EQ(manager_->GetSubscreens().size(), 3u);
    EXPECT_EQ(manager_->GetSubscreens()[1]->GetName(), "iss_seal");
    EXPECT_EQ(Get("iss_seal").GetParent(), &Get("iss_letter"));
    EXPECT_EQ(Get("iss_letter").GetScene()->GetSceneWindow()->GetLayer(), 500);
    EXPECT_EQ(manager_->GetCurrentSubscreen(), nullptr);
    EXPECT_EQ(manager_->GetSceneName(Get("iss_box").GetScene()), "iss_box");
    EXPECT_EQ(manager_->GetSceneName(nullptr), "");
}

TEST_F(InventorySubscreenManagerTest, OnlyExactlyOneClosesTheOpenCloseUp) {
    // Nothing open: the value stays.
    Answer("1");
    Frames(1);
    EXPECT_EQ(variables_.GetVariable("close_inventory_sub"), "1");
    // Clears the unused "1", which would otherwise close the box in the very frame that follows
    // its opening.
    Answer("");

    Request("iss_box");
    Frames(1);
    ASSERT_EQ(manager_->GetCurrentSubscreen(), &Get("iss_box"));
    EXPECT_EQ(ScriptNotes(), (Notes{"box open 120 40"}));
    // The answer is compared as text: "01" and " 1" would both equal 1 as numbers, yet neither
    // closes the box. A refused value is also left in the variable, not cleared.
    for (const char* value : {"true", "01", " 1"}) {
        Answer(value);
        Frames(1);
        EXPECT_TRUE(Get("iss_box").IsOpened()) << value;
        EXPECT_EQ(variables_.GetVariable("close_inventory_sub"), value);
    }
    // Close only runs ON_CLOSE. The close-up stays open and current until the script's answer
    // arrives, so closing takes two steps.
    manager_->Close(Get("iss_box"));
    EXPECT_EQ(ScriptNotes(), (Notes{"box open 120 40", "box close 120 40"}));
    EXPECT_TRUE(Get("iss_box").IsOpened());
    Answer();
    Frames(1);
    EXPECT_FALSE(Get("iss_box").IsOpened());
    EXPECT_EQ(manager_->GetCurrentSubscreen(), nullptr);
    // An accepted answer is emptied, so it cannot also close the close-up that opens next.
    EXPECT_EQ(variables_.GetVariable("close_inventory_sub"), "");
}

// Only one close-up is current at a time, and one requested meanwhile waits in a single pending
// slot. The request for the seal asks the box to close, and the answer then closes the box and
// opens the seal in the same frame.
TEST_F(InventorySubscreenManagerTest, APendingCloseUpOpensInTheFrameOfTheCloseOnceNoneIsCurrent) {
    Request("iss_box");
    Request("iss_seal");
    EXPECT_EQ(manager_->pending, &Get("iss_seal"));
    EXPECT_TRUE(Get("iss_box").IsOpened());
    Answer();
    Frames(1);
    EXPECT_EQ(manager_->GetCurrentSubscreen(), &Get("iss_seal"));
    EXPECT_FALSE(Get("iss_box").IsOpened());
    // Nothing here calls Close directly: the box's close note comes from the request for the seal.
    EXPECT_EQ(ScriptNotes(), (Notes{"box open 120 40", "box close 120 40", "seal open 120 40"}));
    ScriptNotes().clear();
    // The seal lies inside the letter, which the scripts opened too.
    Get("iss_letter").SetOpened(true);

    // Closing the seal leaves the letter current: the box waits for the letter to close.
    Request("iss_box");
    Answer();
    Frames(1);
    // When a child closes, its still open parent becomes current again. The pending box needs no
    // current close-up at all, so it keeps waiting.
    EXPECT_EQ(manager_->GetCurrentSubscreen(), &Get("iss_letter"));
    EXPECT_FALSE(Get("iss_box").IsOpened());
    EXPECT_EQ(manager_->pending, &Get("iss_box"));
    // The request for the box asked only the seal to close, so the letter has to be asked
    // separately before its answer counts.
    manager_->Close(Get("iss_letter"));
    Answer();
    Frames(1);
    EXPECT_EQ(manager_->GetCurrentSubscreen(), &Get("iss_box"));
    EXPECT_TRUE(Get("iss_box").IsOpened());
    EXPECT_EQ(manager_->pending, nullptr);
    EXPECT_EQ(ScriptNotes(), (Notes{"seal close 120 40", "letter close 120 40", "box open 120 40"}));
}

// A saved state holds the names of the current close-up and its parent. Loading must find both
// before it opens either.
TEST_F(InventorySubscreenManagerTest, ASavedChildOpensWithItsParentWithoutScriptCallsAndAMissingOneOpensNothing) {
    Request("iss_letter");
    Frames(1);
    Get("iss_seal").SetOpened(true);
    manager_->SetCurrentSubscreen(&Get("iss_seal"));
    // Differs from the 120 set in the constructor, so finding 12.5 later proves that the number
    // travelled through the saved state.
    manager_->firstNumber = 12.5f;
    Ostrel::SubscreenManagerState state;
    manager_->SaveState(state);
    EXPECT_EQ(state.current, "iss_seal");
    EXPECT_EQ(state.parent, "iss_letter");

    // The old manager goes before its successor is built on the same window. The notes are cleared
    // too, so the check for silence below covers the loading alone.
    InventorySubscreenManagerTest::manager_.reset();
    ScriptNotes().clear();
    manager_ = std::make_unique<InventorySubscreenManager>(world_.world.GUI().GetMiddleLayerWindow(), &variables_,
                                                           "data\\inventory_scenes\\", &world_.world.Resources(),
                                                           nullptr, nullptr, &world_.initialiser);
    // The new manager starts with everything closed, so whatever is open afterwards came from the
    // state.
    manager_->LoadState(state);
    Frames(1);
    EXPECT_EQ(manager_->GetCurrentSubscreen(), &Get("iss_seal"));
    EXPECT_TRUE(Get("iss_seal").IsOpened());
    EXPECT_TRUE(Get("iss_letter").IsOpened());
    EXPECT_EQ(manager_->firstNumber, 12.5f);
    // Restoring is not a fresh opening: neither the letter nor the seal gets an ON_OPEN call.
    EXPECT_TRUE(ScriptNotes().empty());

    // A close-up the file no longer lists: logged, nothing opens.
    manager_.reset();
    manager_ = std::make_unique<InventorySubscreenManager>(world_.world.GUI().GetMiddleLayerWindow(), &variables_,
                                                           "data\\inventory_scenes\\", &world_.world.Resources(),
                                                           nullptr, nullptr, &world_.initialiser);
    // The first case lacks the current close-up itself. In the second the seal exists but its
    // recorded parent does not, and that alone is enough to keep the seal closed.
    const struct {
        const char* current;
        const char* parent;
        const char* error;
    } missing[] = {
        {"iss_scroll", "", "SubscreenManager::LoadState: Current scene does not contain subscreen 'iss_scroll'!"},
        {"iss_seal", "iss_scroll",
         "SubscreenManager::LoadState: Current scene does not contain subscreen (parent) 'iss_scroll'!"},
    };
    for (const auto& m : missing) {
        // Emptying the message list for each case lets the count of exactly one error refer to
        // that case only. One manager serves both cases because a failed load leaves nothing open.
        CorvaneEngine::MessageManager::Instance()->ClearMessageList();
        state.current = m.current;
        state.parent = m.parent;
        manager_->LoadState(state);
        EXPECT_EQ(manager_->GetCurrentSubscreen(), nullptr) << m.current;
        for (const auto& subscreen : manager_->GetSubscreens()) EXPECT_FALSE(subscreen->IsOpened());
        EXPECT_EQ(SceneTest::SceneWorld::CountErrors(CorvaneEngine::ToWideString(m.error)), 1u) << m.error;
    }
}

}  // namespace
