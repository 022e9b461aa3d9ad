// Close-ups of a place: a shelf with a box inside it and a drawer beside it, loaded from a
// place's "subscreens" element. The scenes' scripts note their ON_OPEN and ON_CLOSE calls.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIWindow.h"
#include "quest/FindSceneByName.h"
#include "quest/Subscreen.h"
#include "quest/SubscreenManager.h"
#include "quest/SubscreenManagerState.h"
#include "scene/SceneLayer.h"
#include "scene/SceneLayerContainer.h"
#include "scene/ScenePlayer.h"
#include "tests/quest/PlaceScenes.h"
#include "tests/scene/SceneTestWorld.h"

namespace {

using Ostrel::Subscreen;
using Ostrel::SubscreenManager;
using SceneTest::FatalText;
using SceneTest::Notes;
using SceneTest::ScriptNotes;

// Nesting makes the box a child of the shelf, while the drawer has no parent. The element names
// are the names the tests open the subscreens by.
constexpr const char* kPlaceElement = R"(<place><subscreens>
    <shelf scene_folder="sub" scene_file="shelf.xml"><box scene_folder="sub" scene_file="box.xml"/></shelf>
    <drawer scene_folder="sub" scene_file="drawer.xml"/>
  </subscreens></place>)";

// A close-up: the veil over the whole screen, the close button in the top right corner and
// whatever else the scene holds.
std::string CloseUp(const std::string& name, const std::string& extraLayers, const std::string& script) {
    // Without a script the whole scripts element is left out, so the scene has no functions to
    // call.
    const std::string scripts = script.empty() ? "" : "<scripts><s file_name=\"" + script + "\"/></scripts>";
    // GUI y counts upwards, so the button covers x 700 to 750 and y 500 to 550. A click at (720,
    // 520) hits it, and one at (100, 100) meets the veil alone.
    return "<" + name + ">" + scripts +
           "<layers><darkveil shader=\"scene/white\" position=\"0 0\" size=\"800 600\"/>"
           "<close_button type=\"button\" shader=\"scene/white\" position=\"700 500\" size=\"50 50\"/>" +
           extraLayers + "</layers><maps/></" + name + ">";
}

// The constructor writes the scene files, and a test then calls Load to build the manager from an
// element. Tests that expect a failure can therefore add broken files before loading.
class SubscreenManagerTest : public ::testing::Test {
protected:
    SubscreenManagerTest() {
        world_.Write("data\\scenes\\place\\place.xml", R"(<place><layers>
            <floor shader="scene/white" position="0 0" size="800 600"/></layers><maps/></place>)");
        world_.Write("data\\scenes\\sub\\shelf.xml", CloseUp("shelf", "", "shelf.lua"));
        // Each function leaves a note, and the tests compare the list of notes to prove which
        // calls were made and in what order.
        world_.Write("data\\scenes\\sub\\shelf.lua",
                     "function ON_OPEN(s) note('shelf open') end\n"
                     "function ON_CLOSE(s) note('shelf close') end\n"
                     "function ping(s) note('shelf ping') end\n");
        // The box has no ON_OPEN, and a deeper tree of layers.
        world_.Write("data\\scenes\\sub\\box.xml",
                     CloseUp("box", "<lid shader=\"scene/white\" size=\"5 5\"><hinge><pin/></hinge></lid>", "box.lua"));
        // Since ON_OPEN is missing here, opening the box leaves no note; the expected lists hold
        // "box close" without a "box open".
        world_.Write("data\\scenes\\sub\\box.lua",
                     "function ON_CLOSE(s) note('box close') end\n"
                     "function ping(s) note('box ping') end\n");
        // The drawer has no script at all, so opening, closing and calling functions must work on
        // a scene that defines none.
        world_.Write("data\\scenes\\sub\\drawer.xml", CloseUp("drawer", "", ""));
        // Made before any subscreen, so the place comes first in the group's order of names.
        place_ = group_.CreatePlayer("place", "data\\scenes\\place\\place.xml", scenes_.Window(), nullptr);
    }

    SubscreenManager& Load(const char* element = kPlaceElement) {
        // Parsed trees are collected rather than replaced, so the nodes given to an earlier
        // manager stay valid while a later Load builds the next one.
        places_.push_back(SceneTest::SceneWorld::Parse(element));
        manager_ = std::make_unique<SubscreenManager>(places_.back()->FindChild("subscreens"), "data\\scenes\\", group_,
                                                      scenes_.Window());
        for (const auto& player : group_.GetPlayers()) player->Start();
        return *manager_;
    }
    // FindSubscreen gives null for an unknown name and this does not check, so use it just for
    // names in the loaded element.
    Subscreen& Get(const std::string& name) const { return *manager_->FindSubscreen(name); }

    // 125 ms frames: the group's frame, then the manager's.
    void Frames(int count, bool clickTaken = false) {
        // The order matters: the group's update works out the clicks that the manager then acts on
        // in the same frame.
        world_.Frames(count, [&] {
            group_.Update();
            manager_->Update(clickTaken);
        });
    }
    // MOUSE1 down and up at the GUI point, a frame each.
    void Click(int x, int y, bool clickTaken = false) {
        auto input = world_.world.Input();
        // Client y counts down from the top of a 600 pixel window, so GUI y 100 becomes 499.
        input.MouseMotion(x, 599 - y);
        Frames(1, clickTaken);
        input.MouseButton(SDL_BUTTON_LEFT, true, x, 599 - y);
        Frames(1, clickTaken);
        input.MouseButton(SDL_BUTTON_LEFT, false, x, 599 - y);
        Frames(1, clickTaken);
    }
    // True needs both the close button and the veil to be enabled, so a false result says that at
    // least one of them is off, not that both are.
    static bool ControlsEnabled(const Subscreen& subscreen) {
        return subscreen.GetCloseButton()->enabled && subscreen.GetDarkeningLayer()->GetInputWindow()->enabled;
    }
    // The fade is applied to the scene window, so its alpha stands for the whole close-up.
    static float Opacity(const Subscreen& subscreen) { return subscreen.GetScene()->GetSceneWindow()->GetAlpha(); }

    // Declared first and so destroyed last: the manager goes before the element trees, and both go
    // before the scenes and the group they were built on.
    QuestTest::PlaceScenes scenes_;
    SceneTest::ScenePlayerWorld& world_ = scenes_.world;
    SceneTools::SceneVariableManager& variables_ = scenes_.variables;
    SceneTools::ScenePlayersGroup& group_ = scenes_.group;
    SceneTools::ScenePlayer* place_ = nullptr;
    std::vector<std::unique_ptr<GameTools::XMLNode<char>>> places_;
    std::unique_ptr<SubscreenManager> manager_;
};

TEST_F(SubscreenManagerTest, LoadsNestedSubscreensDepthFirstClosedAndTransparentOnLayersAboveEachOther) {
    SubscreenManager& manager = Load();
    ASSERT_EQ(manager.GetSubscreens().size(), 3u);
    const Subscreen& shelf = Get("shelf");
    const Subscreen& box = Get("box");
    const Subscreen& drawer = Get("drawer");
    // Index 1 is the box and not the drawer, which shows that children are loaded before the next
    // sibling.
    EXPECT_EQ(manager.GetSubscreens()[1].get(), &box);
    EXPECT_EQ(box.GetParent(), &shelf);
    EXPECT_EQ(drawer.GetParent(), nullptr);
    EXPECT_EQ(manager.FindSubscreen("cellar"), nullptr);
    EXPECT_EQ(box.GetScene()->GetFilePath(), "data\\scenes\\sub\\box.xml");
    // The players are created in the same depth-first order, after the place that was already
    // there.
    EXPECT_EQ(group_.GetNames(), (std::vector<std::string>{"place", "shelf", "box", "drawer"}));
    EXPECT_EQ(Ostrel::FindSceneByName(group_, "box"), box.GetScene());
    EXPECT_EQ(Ostrel::FindSceneByName(group_, "place"), place_);
    // The search by name is case-sensitive.
    EXPECT_EQ(Ostrel::FindSceneByName(group_, "Box"), nullptr);
    for (const auto& subscreen : manager.GetSubscreens()) {
        EXPECT_FALSE(subscreen->IsOpened());
        EXPECT_EQ(Opacity(*subscreen), 0.0f);
        // A transparent scene must also have its window disabled, or it would still take the
        // clicks meant for the place below.
        EXPECT_FALSE(subscreen->GetScene()->GetSceneWindow()->enabled);
    }

    // Each scene's windows span the layers from its scene window to the highest window
    // under it; the next subscreen lies 10 above that.
    const auto span = [](const Subscreen& subscreen) {
        // Walks the window tree with a stack of its own. The order of visits does not matter,
        // because just the maximum is kept.
        const CorvaneEngine::GUIWindow* sceneWindow = subscreen.GetScene()->GetSceneWindow();
        int32_t highest = sceneWindow->GetTotalLayer();
        std::vector<const CorvaneEngine::GUIWindow*> pending{sceneWindow};
        while (!pending.empty()) {
            const CorvaneEngine::GUIWindow* window = pending.back();
            pending.pop_back();
            highest = std::max(highest, window->GetTotalLayer());
            pending.insert(pending.end(), window->GetChildren().begin(), window->GetChildren().end());
        }
        // The distance is relative to the scene window, so it can be added to the layer that
        // window has in its parent.
        return highest - sceneWindow->GetTotalLayer();
    };
    // The box's lid, hinge and pin make its tree deeper than the shelf's. With equal spans the
    // checks below could not tell a measured distance from a fixed step.
    EXPECT_GT(span(box), span(shelf));
    EXPECT_EQ(shelf.GetScene()->GetSceneWindow()->GetLayer(), 500);
    EXPECT_EQ(box.GetScene()->GetSceneWindow()->GetLayer(), 500 + span(shelf) + 10);
    // The spans add up along the loading order, whatever the nesting: if the shelf spanned 30 and
    // the box 40, the box would lie at 540 and the drawer at 590.
    EXPECT_EQ(drawer.GetScene()->GetSceneWindow()->GetLayer(), 500 + span(shelf) + 10 + span(box) + 10);
}

TEST_F(SubscreenManagerTest, WithoutElementTheManagerIsEmpty) {
    // A place without a "subscreens" element gives a null node, and the later calls must then do
    // nothing, as there is no current subscreen.
    SubscreenManager manager(nullptr, "data\\scenes\\", group_, scenes_.Window());
    EXPECT_TRUE(manager.GetSubscreens().empty());
    manager.Update(false);
    manager.CloseCurrentSubscreen();
    // The one player is the place from the fixture, so the empty manager added no scene.
    EXPECT_EQ(group_.GetPlayers().size(), 1u);
}

TEST_F(SubscreenManagerTest, OpeningAChildTurnsOffItsParentsControlsAndClosingItGivesThemBack) {
    Load();
    Subscreen& shelf = Get("shelf");
    Subscreen& box = Get("box");
    manager_->OpenSubscreen("shelf");
    EXPECT_TRUE(ControlsEnabled(shelf));
    manager_->OpenSubscreen("box");
    EXPECT_EQ(manager_->GetCurrentSubscreen(), &box);
    EXPECT_FALSE(ControlsEnabled(shelf));
    EXPECT_TRUE(ControlsEnabled(box));
    // Update sets the current subscreen's controls as frames pass, so a few frames are run to show
    // that it does not give the parent's back while the child is in front.
    Frames(2);
    EXPECT_FALSE(ControlsEnabled(shelf));

    manager_->CloseSubscreen(box);
    EXPECT_EQ(manager_->GetCurrentSubscreen(), &shelf);
    EXPECT_TRUE(ControlsEnabled(shelf));
    EXPECT_TRUE(shelf.IsOpened());
    // The shelf becomes current again without being opened anew, so its ON_OPEN is noted once.
    EXPECT_EQ(ScriptNotes(), (Notes{"shelf open", "box close"}));
}

TEST_F(SubscreenManagerTest, CloseCurrentSubscreenClosesTheChildThenTheParent) {
    Load();
    manager_->OpenSubscreen("shelf");
    manager_->OpenSubscreen("box");
    // One call closes the whole chain: it starts at the box and follows the parents until none is
    // left.
    manager_->CloseCurrentSubscreen();
    EXPECT_EQ(ScriptNotes(), (Notes{"shelf open", "box close", "shelf close"}));
    EXPECT_EQ(manager_->GetCurrentSubscreen(), nullptr);
    EXPECT_FALSE(Get("shelf").IsOpened());
    EXPECT_FALSE(Get("box").IsOpened());

    std::vector<std::u16string> lines;
    for (const std::u16string& line : SceneTest::SceneWorld::Log()) {
        // The log also holds other lines; this ending is shared by the opening and closing
        // messages alone among those expected here.
        if (line.find(u"subscreen...") != std::u16string::npos) lines.push_back(line);
    }
    EXPECT_EQ(lines, (std::vector<std::u16string>{u"Opening 'shelf' subscreen...", u"Opening 'box' subscreen...",
                                                  u"Closing 'box' subscreen...", u"Closing 'shelf' subscreen..."}));
}

TEST_F(SubscreenManagerTest, CloseCurrentSubscreenEndsWhenTheParentWasClosedUnderAnOpenChild) {
    Load();
    manager_->OpenSubscreen("shelf");
    manager_->OpenSubscreen("box");
    // The parent is closed out of turn, under its open child. Closing the child afterwards still
    // makes the parent current, without asking whether it is open.
    manager_->CloseSubscreen(Get("shelf"));
    manager_->CloseSubscreen(Get("box"));
    // The shelf is current again but closed: the walk steps past it without calls.
    ASSERT_EQ(manager_->GetCurrentSubscreen(), &Get("shelf"));
    manager_->CloseCurrentSubscreen();
    EXPECT_EQ(manager_->GetCurrentSubscreen(), nullptr);
    // The shelf's close is noted once, so the walk over the closed shelf did not run its ON_CLOSE
    // again.
    EXPECT_EQ(ScriptNotes(), (Notes{"shelf open", "shelf close", "box close"}));
}

TEST_F(SubscreenManagerTest, GetStateNamesTheOpenSubscreenAndItsParent) {
    Load();
    // The cases cover nothing open, an open subscreen without a parent, and a child with its
    // parent.
    const struct {
        std::vector<std::string> open;
        const char* current;
        const char* parent;
    } cases[] = {{{}, "", ""}, {{"drawer"}, "drawer", ""}, {{"shelf", "box"}, "box", "shelf"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current);
        // Closes what the case before left open; in the first case there is nothing to close.
        manager_->CloseCurrentSubscreen();
        for (const std::string& name : c.open) manager_->OpenSubscreen(name);
        Ostrel::SubscreenManagerState state;
        // Filled with old data so that the test can tell what GetState writes: both names must be
        // replaced even when nothing is open, and the two values must stay 7 and 8.
        state.current = "old";
        state.parent = "old";
        state.value1 = 7;
        state.value2 = 8;
        manager_->GetState(state);
        EXPECT_EQ(state.current, c.current);
        EXPECT_EQ(state.parent, c.parent);
        EXPECT_EQ(state.value1, 7u);
        EXPECT_EQ(state.value2, 8u);
    }
}

TEST_F(SubscreenManagerTest, ASavedStateOpensTheSubscreensAgainWithoutScriptCalls) {
    Load();
    Ostrel::SubscreenManagerState state;
    state.current = "box";
    state.parent = "shelf";
    // Both levels are opened from the one state, and the parent's controls end up off, just as
    // when a player opens the shelf and then the box.
    manager_->LoadState(state);
    EXPECT_EQ(manager_->GetCurrentSubscreen(), &Get("box"));
    EXPECT_TRUE(Get("shelf").IsOpened());
    EXPECT_TRUE(Get("box").IsOpened());
    EXPECT_FALSE(ControlsEnabled(Get("shelf")));
    // The shelf's ON_OPEN would have left a note, so an empty list proves that loading did not
    // call it.
    EXPECT_TRUE(ScriptNotes().empty());
    Ostrel::SubscreenManagerState again;
    manager_->GetState(again);
    EXPECT_EQ(again.current, "box");
    EXPECT_EQ(again.parent, "shelf");

    manager_->CloseCurrentSubscreen();
    // A default state names no subscreen, and loading it is valid and leaves nothing open.
    manager_->LoadState(Ostrel::SubscreenManagerState());
    EXPECT_EQ(manager_->GetCurrentSubscreen(), nullptr);

    // The parent is still "shelf", which exists, so the message can come just from the unknown
    // current name. The next case turns this round.
    state.current = "cellar";
    EXPECT_EQ(FatalText([&] { manager_->LoadState(state); }),
              u"SubscreenManager::LoadState: Current scene does not contain subscreen 'cellar'!");
    state.current = "box";
    state.parent = "attic";
    EXPECT_EQ(FatalText([&] { manager_->LoadState(state); }),
              u"SubscreenManager::LoadState: Current scene does not contain subscreen (parent) 'attic'!");
}

TEST_F(SubscreenManagerTest, ScriptFunctionsAreCalledInTheScenesThatDefineThem) {
    Load();
    manager_->OpenSubscreen("drawer");
    manager_->CloseCurrentSubscreen();
    // Nothing is open at this point, so the call reaches closed subscreens too. The notes follow
    // the loading order, and the drawer is passed over without an error.
    manager_->CallScriptFunction("ping");
    EXPECT_EQ(ScriptNotes(), (Notes{"shelf ping", "box ping"}));
}

TEST_F(SubscreenManagerTest, FadesAtFourPerSecondAndTakesNoClicksOnceTransparent) {
    Load();
    Subscreen& drawer = Get("drawer");
    manager_->OpenSubscreen("drawer");
    Frames(1);
    // Four per second times 0.125 s is 0.5 a frame, so the second frame reaches 1.0 and the third
    // shows that the value is held there.
    EXPECT_FLOAT_EQ(Opacity(drawer), 0.5f);
    Frames(1);
    EXPECT_FLOAT_EQ(Opacity(drawer), 1.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(Opacity(drawer), 1.0f);

    // A click on the veil closes it; the fade out then lets clicks through to the place.
    Click(100, 100);
    EXPECT_FALSE(drawer.IsOpened());
    EXPECT_EQ(manager_->GetCurrentSubscreen(), nullptr);
    // Being closed and being invisible are separate: the subscreen is no longer current, yet its
    // scene is still fading out.
    EXPECT_GT(Opacity(drawer), 0.0f);
    // A whole fade takes two frames, so two more are enough to end it.
    Frames(2);
    EXPECT_EQ(Opacity(drawer), 0.0f);
    EXPECT_FALSE(drawer.GetScene()->GetSceneWindow()->enabled);

    bool veilClicked = false;
    bool floorClicked = false;
    auto input = world_.world.Input();
    // The pointer is still at (100, 100) from the click before, so a press alone is needed.
    input.MouseButton(SDL_BUTTON_LEFT, true, 100, 599 - 100);
    world_.Frames(1, [&] {
        group_.Update();
        // Both layers are asked in the same frame, after the group has handled the press. The veil
        // covers the floor, so the floor can be hit just when the veil's window lets the click
        // through.
        veilClicked = drawer.GetScene()->IsClickedOnLayer("darkveil");
        floorClicked = place_->IsClickedOnLayer("floor");
        manager_->Update(false);
    });
    input.MouseButton(SDL_BUTTON_LEFT, false, 100, 599 - 100);
    EXPECT_FALSE(veilClicked);
    EXPECT_TRUE(floorClicked);
}

TEST_F(SubscreenManagerTest, TheCloseButtonAndTheVeilCloseUnlessTheClickIsTaken) {
    Load();
    Subscreen& drawer = Get("drawer");
    // The button and the veil are each tried with a free click, which closes, and with one taken
    // by something else, which must not.
    const struct {
        int x, y;
        bool taken;
        bool closes;
    } cases[] = {{720, 520, false, true}, {100, 100, false, true}, {720, 520, true, false}, {100, 100, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + (c.taken ? " taken" : ""));
        manager_->OpenSubscreen("drawer");
        Frames(2);
        Click(c.x, c.y, c.taken);
        EXPECT_EQ(drawer.IsOpened(), !c.closes);
        // Closes the drawer where the taken click left it open; after the other cases there is no
        // current subscreen and this does nothing.
        manager_->CloseCurrentSubscreen();
        Frames(2);
    }
}

TEST_F(SubscreenManagerTest, TheCurrentSubscreensControlsFollowThePermission) {
    Load();
    Subscreen& drawer = Get("drawer");
    manager_->OpenSubscreen("drawer");
    manager_->controlsAllowed = false;
    // The permission is applied by Update, so frames must pass before the controls can be checked.
    Frames(2);
    EXPECT_FALSE(ControlsEnabled(drawer));
    // With the controls off, the same click on the veil that closes the drawer further down has no
    // effect.
    Click(100, 100);
    EXPECT_TRUE(drawer.IsOpened());
    manager_->controlsAllowed = true;
    Frames(1);
    EXPECT_TRUE(ControlsEnabled(drawer));
    Click(100, 100);
    EXPECT_FALSE(drawer.IsOpened());
}

TEST_F(SubscreenManagerTest, BrokenSubscreensEndTheGame) {
    // Each of the three scenes breaks one rule and keeps the others, so the message can be tied to
    // its cause: this one has the veil but no close button.
    world_.Write("data\\scenes\\sub\\bare.xml", "<bare><layers><darkveil/></layers><maps/></bare>");
    world_.Write(
        "data\\scenes\\sub\\plain.xml",
        "<plain><layers><darkveil/><close_button shader=\"scene/white\" size=\"5 5\"/></layers><maps/></plain>");
    // Here the button is a proper one and the veil is missing.
    world_.Write("data\\scenes\\sub\\noveil.xml",
                 "<noveil><layers><close_button type=\"button\"/></layers><maps/></noveil>");
    const struct {
        const char* element;
        const char16_t* text;
    } cases[] = {
        {"<p><subscreens><a scene_folder=\"sub\" scene_file=\"bare.xml\"/></subscreens></p>",
         u"Subscreen 'a' does not contain close button"},
        {"<p><subscreens><b scene_folder=\"sub\" scene_file=\"plain.xml\"/></subscreens></p>",
         u"Close button layer 'close_button' in subscreen 'b' is not a GUIButton"},
        {"<p><subscreens><c scene_folder=\"sub\" scene_file=\"noveil.xml\"/></subscreens></p>",
         u"Subscreen 'c' does not contain 'darkveil' layer"},
    };
    for (const auto& c : cases) EXPECT_EQ(FatalText([&] { Load(c.element); }), c.text);

    // A sound element is loaded last, because opening an unknown name needs a working manager.
    // FindSubscreen answers such a name with null, but OpenSubscreen ends the game.
    Load();
    EXPECT_EQ(FatalText([&] { manager_->OpenSubscreen("cellar"); }),
              u"Cannot open subscreen 'cellar'. Subscreen does not exist in levels.xml!");
}

}  // namespace
