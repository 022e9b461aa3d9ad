// The interactive hidden-object list over a fixture layout of three group panels in the
// scene folder of the place "gate": six groups g0 … g5 whose list ids cycle through the
// panels, keys and unlock-all reported through scene variables, the layout script writing
// each call it receives, and a return to the place made by building the list anew on the
// same variables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/StringUtils.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "game/play/GameLogicStateStore.h"
#include "game/play/lists/GroupsInteractiveDisplayList.h"
#include "tests/game/play/lists/ListPanelWorld.h"
#include "tests/scene/SceneTestWorld.h"

namespace {

using TheGame::GroupsDisplayList;
using TheGame::GroupsInteractiveDisplayList;
using Lines = std::vector<std::string>;
using Names = std::vector<std::string>;

// The list is given the place name "gate" and no path, so the tests write each layout to the place
// where the list looks for it.
constexpr const char* kLayoutFile = "data\\scenes\\gate\\ui_ho_keys_list.xml";

// Collect picks these lines out of the log by the lower-case words "unlock" and "finish", so a
// change of wording here has to be made there too. The argument n is the panel number, which makes
// "unlock 2" the call for the third panel.
constexpr const char* kScript = R"(
function _ON_UNLOCK_HO_LIST(s, n) Write('unlock ' .. n) end
function _ON_UNLOCK_HO_ALL_LIST() Write('unlock all') end
function _ON_FINISH_HO_LIST(s, n) Write('finish ' .. n) end
)";

// `groups`: the "info/groups" element (none when empty); `panels` panel layers of two
// columns each, the last one's columns given by `lastColumns`.
std::string KeysLayout(const std::string& groups, int panels, const std::string& lastColumns = "2") {
    std::string panelLayers;
    // Panels stand side by side at x = 10 + 200 * n. Three of them start at 10, 210 and 410 and
    // end at 610, just short of the counter label at 620.
    for (int n = 0; n < panels; ++n) {
        const std::string number = std::to_string(n);
        // The last panel alone takes `lastColumns`: with three panels that is n = 2, the panel the
        // "no columns" case expects in its message.
        const std::string columns = n + 1 == panels ? lastColumns : "2";
        panelLayers += "<titles_parent_" + number + " position=\"" + std::to_string(10 + 200 * n) +
                       " 10\" size=\"200 40\" rows_count=\"2\" columns_count=\"" + columns + "\"/>";
        panelLayers += "<lock_" + number + " shader=\"scene/white\" position=\"" + std::to_string(10 + 200 * n) +
                       " 60\" size=\"20 20\"/>";
    }
    // The title cell is 100 wide, which puts the second column of a panel at x = 100. The script
    // is named without a folder; the fixture writes it beside the layout.
    return R"(<ui_ho_keys_list><animations/><maps/><scripts><s file_name="ui_ho_keys_list.lua"/></scripts><layers>
  <info><item_title position="0 0" size="100 20" rows_count="2" columns_count="2"/>)" +
           groups + R"(</info>
  <parent position="0 0" size="800 200">
    <slide_parent position="0 0" size="800 200">
      <background shader="scene/white" position="0 0" size="700 130">)" +
           panelLayers + R"(
        <items_list_label type="text_label" position="620 100" size="80 20"/>
      </background>
    </slide_parent>
  </parent>
</layers></ui_ho_keys_list>)";
}

// The count in "info/groups" and the number of panel layers are independent arguments. They agree
// here; the fatal cases further down set them apart on purpose.
const std::string kThreePanels = KeysLayout(R"(<groups count="3" position="0 0" size="1 1"/>)", 3);

// Stands in for the real store and keeps a trace instead of any state. Entry i of `calls` and
// entry i of `scenes` belong to the same call.
class StateStoreProbe : public TheGame::GameLogicStateStore {
public:
    void SaveGameLogicState(std::string_view listName, SceneTools::ScenePlayer* scene, uint32_t index) override {
        Record("save", listName, scene, index);
    }
    void LoadGameLogicState(std::string_view listName, SceneTools::ScenePlayer* scene, uint32_t index) override {
        Record("load", listName, scene, index);
    }
    void Record(const char* what, std::string_view listName, SceneTools::ScenePlayer* scene, uint32_t index) {
        calls.push_back(std::string(what) + " " + std::string(listName) + " " + std::to_string(index));
        scenes.push_back(scene);
    }
    Lines calls;
    std::vector<SceneTools::ScenePlayer*> scenes;
};

// The variables live in `world_` and outlast the list, which is what lets a second Open act as a
// return to the place. Script calls gather in `calls_` until a test takes them.
class GroupsInteractiveDisplayListTest : public ::testing::Test {
protected:
    GroupsInteractiveDisplayListTest() {
        world_.Write("data\\scenes\\gate\\ui_ho_keys_list.lua", kScript);
        // List ids are i % 3, so panel 0 holds g0 and g3, panel 1 holds g1 and g4, panel 2 holds
        // g2 and g5. The groups must exist before Open, which hands their manager to the list.
        world_.OwnGroups(6, R"(interactive_mode="1")", 3);
    }

    // The list of the place, built and loaded as the game logic does: a return to the place
    // builds it again over the same variables.
    GroupsInteractiveDisplayList& Open(const std::string& layout = kThreePanels, uint32_t listIndex = 0) {
        // The old list goes first. Assigning the new one over it would construct the new list
        // while the old one still existed on the same variables and window.
        world_.list.reset();
        world_.Write(kLayoutFile, layout);
        world_.list = std::make_unique<GroupsInteractiveDisplayList>(
            &world_.sounds, &world_.events, &world_.world.Resources(), &world_.world.Resources(), world_.groups.get(),
            &world_.variables, world_.texts.get(), "gate");
        world_.list->OpenLayoutFile(world_.world.GUI().GetMiddleLayerWindow());
        world_.list->Load(world_.world.GUI().GetMiddleLayerWindow(), listIndex);
        // Building and loading can already call the script, as for a panel whose objects were
        // found earlier. The log starts anew with the next frame, so those lines are taken now.
        Collect();
        return List();
    }
    // The world stores the list by its base type. The reference cast throws if the current list is
    // a plain one.
    GroupsInteractiveDisplayList& List() const { return dynamic_cast<GroupsInteractiveDisplayList&>(*world_.list); }

    void Frames(int count) {
        // Steps one frame at a time because the log is renewed every frame: asking the world for
        // several at once would leave only the last frame's lines to collect.
        for (int i = 0; i < count; ++i) {
            world_.Frames(1);
            Collect();
        }
    }
    // Shown, and frames until the list is fully on view.
    void SlideIn() {
        List().SetShown(true);
        // The limit of ten frames turns a list that never arrives into a failed assertion instead
        // of an endless loop.
        for (int i = 0; i < 10 && List().GetSlideState() != GroupsDisplayList::kOnView; ++i) Frames(1);
        ASSERT_EQ(List().GetSlideState(), GroupsDisplayList::kOnView);
    }
    // The script calls since the last look.
    Lines Calls() {
        Lines taken;
        // Swapping with an empty vector hands the lines over and clears the store in one step, so
        // a later look sees new calls only.
        taken.swap(calls_);
        return taken;
    }
    // Keeps the part of a log line from the word onwards, dropping whatever precedes it. Lines
    // containing "ON_" are passed over, since they mention a callback's name and are not its
    // output. Clearing the log at the end keeps a second Collect within the same frame from
    // counting a line twice.
    void Collect() {
        for (const std::u16string& line : SceneTest::SceneWorld::Log()) {
            const std::string text = CorvaneEngine::ToNarrowString(line);
            for (const char* word : {"unlock", "finish"}) {
                const size_t at = text.find(word);
                if (at != std::string::npos && text.find("ON_") == std::string::npos) calls_.push_back(text.substr(at));
            }
        }
        CorvaneEngine::MessageManager::Instance()->ClearMessageList();
    }
    Names OnView() const { return world_.Names(List().GetTitlesOnView()); }
    std::string Variable(const std::string& name) const { return world_.variables.GetVariable(name); }

    ListPanelTest::ListPanelWorld world_;
    Lines calls_;
};

TEST_F(GroupsInteractiveDisplayListTest, EveryPanelStartsLockedWithItsGroupsHiddenFromTheList) {
    GroupsInteractiveDisplayList& list = Open();
    ASSERT_EQ(list.GetPanelCount(), 3u);
    EXPECT_TRUE(OnView().empty());
    EXPECT_TRUE(list.GetWaitingTitles().empty());
    EXPECT_TRUE(list.GetDoneTitles().empty());
    for (size_t n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        const auto& panel = list.GetPanels()[n];
        EXPECT_EQ(panel.locked, 1);
        EXPECT_EQ(panel.rows, 2u);
        EXPECT_NE(panel.lockLayer, nullptr);
        ASSERT_EQ(panel.titles.size(), 2u);
        // Title 0 of panel n is g<n> and title 1 is g<n + 3>, following the cycle of list ids.
        EXPECT_EQ(panel.titles[0]->GetGroup()->GetName(), "g" + std::to_string(n));
        EXPECT_EQ(panel.titles[1]->GetPosition().x, 100.0f);
        for (const auto* title : panel.titles) EXPECT_TRUE(title->GetGroup()->IsHiddenFromList());
    }
    EXPECT_TRUE(Calls().empty());
    // Off view the panel rests one travel down, not two.
    Frames(1);
    EXPECT_EQ(list.GetSlideProgress(), 1.0f);
    EXPECT_NEAR(list.GetSlideWindow()->GetPosition().y, -120.0f, 0.001f);
    // Groups behind locked panels count as well, hence six although no title is on view.
    EXPECT_EQ(list.GetCounterLabel()->GetText(), u"6 of 6");
}

TEST_F(GroupsInteractiveDisplayListTest, AKeyReportedWhileSlidingUnlocksItsPanelOnceTheListIsFullyOnView) {
    GroupsInteractiveDisplayList& list = Open();
    list.SetShown(true);
    Frames(1);
    // The value is the panel number as text. It is set during the slide, and the next frame must
    // leave it waiting.
    world_.variables.SetVariable("_ho_key_use_success", "2");
    Frames(1);
    ASSERT_EQ(list.GetSlideState(), GroupsDisplayList::kSlidingIn);
    EXPECT_TRUE(OnView().empty());
    EXPECT_TRUE(Calls().empty());

    Frames(1);
    ASSERT_EQ(list.GetSlideState(), GroupsDisplayList::kOnView);
    EXPECT_EQ(Calls(), Lines{"unlock 2"});
    EXPECT_EQ(OnView(), (Names{"g2", "g5"}));
    EXPECT_EQ(list.GetPanels()[2].locked, 0);
    // The record's name is built from the place, the list index and the panel: "gate", 0 and 2.
    EXPECT_EQ(Variable("_ho_key_use_success_gate_0_2"), "1");
    EXPECT_FALSE(world_.GroupOf("g5")->IsHiddenFromList());
    EXPECT_TRUE(world_.GroupOf("g0")->IsHiddenFromList());

    // The key stays at 2: nothing happens again.
    Frames(4);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(OnView().size(), 2u);
}

TEST_F(GroupsInteractiveDisplayListTest, UnlockAllAfterAKeyAddsEachTitleOnceAndIsRestoredOnReturnWithoutScriptCalls) {
    Open();
    SlideIn();
    world_.variables.SetVariable("_ho_key_use_success", "0");
    Frames(1);
    EXPECT_EQ(Calls(), Lines{"unlock 0"});
    world_.variables.SetVariable("_ho_key_use_success_all", "1");
    Frames(1);
    EXPECT_EQ(Calls(), Lines{"unlock all"});
    // g0 and g3 lead because the key opened panel 0 first; unlock-all then appends panels 1 and 2
    // without adding panel 0 again.
    EXPECT_EQ(OnView(), (Names{"g0", "g3", "g1", "g4", "g2", "g5"}));
    // The request variable is emptied once handled, while the record under the place's name stays.
    // That record carries no list index, unlike the ones kept per panel.
    EXPECT_EQ(Variable("_ho_key_use_success_all"), "");
    EXPECT_EQ(Variable("_ho_key_use_success_all_gate"), "1");
    for (const char* panel : {"0", "1", "2"})
        EXPECT_EQ(Variable(std::string("_ho_key_use_success_gate_0_") + panel), "1");

    // Back at the place: every panel is open again, silently, and a second unlock-all is ignored.
    GroupsInteractiveDisplayList& again = Open();
    EXPECT_EQ(OnView(), (Names{"g0", "g3", "g1", "g4", "g2", "g5"}));
    for (const auto& panel : again.GetPanels()) EXPECT_EQ(panel.locked, 0);
    SlideIn();
    world_.variables.SetVariable("_ho_key_use_success_all", "1");
    Frames(2);
    // This look also covers the return itself, because Open and SlideIn collected into the same
    // store. The old key value "0" is still set and causes no call either.
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(OnView().size(), 6u);
}

TEST_F(GroupsInteractiveDisplayListTest, AReturnRestoresOnlyThePanelsOfItsOwnListIndex) {
    Open(kThreePanels, 1);
    SlideIn();
    world_.variables.SetVariable("_ho_key_use_success", "1");
    Frames(1);
    EXPECT_EQ(Calls(), Lines{"unlock 1"});
    // The first 1 is the list index, the second the panel.
    EXPECT_EQ(Variable("_ho_key_use_success_gate_1_1"), "1");

    Open(kThreePanels, 1);
    EXPECT_EQ(OnView(), (Names{"g1", "g4"}));
    // Same place and same variables, but the records of list 1 carry another index, so list 0
    // starts with its panels locked.
    Open(kThreePanels, 0);
    EXPECT_TRUE(OnView().empty());
    EXPECT_TRUE(Calls().empty());
}

TEST_F(GroupsInteractiveDisplayListTest, AFinishedPanelReportsOncePerVisitEvenWhileLocked) {
    world_.Find("g1");
    world_.Find("g4");
    Open();
    // Both titles of panel 1 were found before the list was built, so the call comes from Open,
    // before any frame.
    EXPECT_EQ(Calls(), Lines{"finish 1"});
    SlideIn();
    Frames(3);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(List().GetPanels()[1].locked, 1);
    Open();
    EXPECT_EQ(Calls(), Lines{"finish 1"});

    // Finished in play: reported when the last title's cross-out ends, once.
    SlideIn();
    world_.variables.SetVariable("_ho_key_use_success", "0");
    Frames(1);
    EXPECT_EQ(Calls(), Lines{"unlock 0"});
    for (const char* item : {"g0", "g3"}) {
        world_.Find(item);
        // Marking the item found is not enough here; the test starts the cross-out itself, and the
        // report waits for its end.
        List().FindEntryByGroup(world_.GroupOf(item))->StartCrossOut();
    }
    // Thirty frames of 125 ms give 3.75 seconds, ample for both cross-outs.
    Frames(30);
    EXPECT_EQ(Calls(), Lines{"finish 0"});
    // Completed titles stay on view, crossed out.
    EXPECT_EQ(OnView(), (Names{"g0", "g3"}));
    EXPECT_TRUE(List().GetTitlesOnView().front()->IsCompleted());
}

TEST_F(GroupsInteractiveDisplayListTest, WithoutAGroupCountLayerThereAreNoPanelsAndTheCounterCountsEveryGroup) {
    // The "groups" element is absent altogether, which is accepted. An element present without a
    // count is fatal, as the next test shows.
    GroupsInteractiveDisplayList& list = Open(KeysLayout("", 0));
    EXPECT_EQ(list.GetPanelCount(), 0u);
    EXPECT_TRUE(list.GetPanels().empty());
    EXPECT_TRUE(OnView().empty());
    world_.Find("g0");
    SlideIn();
    EXPECT_EQ(list.GetCounterLabel()->GetText(), u"5 of 6");
    EXPECT_TRUE(Calls().empty());
}

TEST_F(GroupsInteractiveDisplayListTest, LayoutsAndListIdsThePanelsCannotHoldEndTheGameNamingSceneAndLayerOrGroup) {
    struct Case {
        const char* name;
        // An empty `items` keeps the current groups. Replaced groups stay for later cases, so the
        // case that sets them comes last.
        std::string layout;
        std::string items;
        std::u16string message;
    };
    const std::vector<Case> cases = {
        {"no count", KeysLayout(R"(<groups position="0 0" size="1 1"/>)", 3), "",
         u"Interactive HO: no group count is set"},
        {"a panel layer missing", KeysLayout(R"(<groups count="4" position="0 0" size="1 1"/>)", 3), "",
         u"Interactive HO list of scene 'gate': cannot find layer 'parent/slide_parent/background/titles_parent_3'"},
        {"a count no layout can back", KeysLayout(R"(<groups count="4000000000" position="0 0" size="1 1"/>)", 1), "",
         u"Interactive HO list of scene 'gate': cannot find layer 'parent/slide_parent/background/titles_parent_1'"},
        {"no columns", KeysLayout(R"(<groups count="3" position="0 0" size="1 1"/>)", 3, "0"), "",
         u"Interactive HO list of scene 'gate': layer 'parent/slide_parent/background/titles_parent_2' has no columns"},
        {"a list id past the panels", kThreePanels, R"(<a group="a" list_id="1"/><b group="b" list_id="3"/>)",
         u"Interactive HO list of scene 'gate': group 'b' has list id 3, not below the panel count 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.items.empty()) world_.Items(R"(interactive_mode="1")", c.items);
        EXPECT_EQ(SceneTest::FatalText([&] { Open(c.layout); }), c.message);
    }
}

TEST_F(GroupsInteractiveDisplayListTest, TheLayoutScenesStateIsKeptPerListUnderThePlacesSceneRecord) {
    GroupsInteractiveDisplayList& list = Open(kThreePanels, 2);
    StateStoreProbe store;
    // The indices 2 and 1 and the name "gate_record" show that the arguments reach the store, not
    // the list's own index or place name.
    list.SaveState(store, 2, "gate_record");
    list.LoadState(store, 1, "gate_record");
    EXPECT_EQ(store.calls, (Lines{"save gate_record 2", "load gate_record 1"}));
    EXPECT_EQ(store.scenes, (std::vector<SceneTools::ScenePlayer*>{list.GetLayoutScene(), list.GetLayoutScene()}));

    // The plain panel keeps no state.
    world_.OwnGroups(2);
    // OwnGroups destroyed the interactive list, so `list` must not be used from here on.
    GroupsDisplayList& plain = world_.Plain(ListPanelTest::ListLayout("1 2"));
    StateStoreProbe untouched;
    plain.SaveState(untouched, 0, "gate_record");
    plain.LoadState(untouched, 0, "gate_record");
    EXPECT_TRUE(untouched.calls.empty());
}

}  // namespace
