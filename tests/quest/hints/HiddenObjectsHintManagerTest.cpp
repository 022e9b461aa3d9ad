// The hints of a hidden-object place: marks read from hints files and measured on the
// scene's layers, conditions over the scene variables, the random choice and broken data.
#include "quest/hints/HiddenObjectsHintManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/gui/GUIWindow.h"
#include "quest/LocationInfo.h"
#include "scene/SceneLayer.h"
#include "tests/quest/PlaceScenesWorld.h"

namespace {

using Ostrel::HiddenObjectsHintManager;
using Mark = HiddenObjectsHintManager::Mark;

// The lantern's window is 40 × 30 at (100, 200): centre (120, 215), radius 25 + 10.
const char* const kMoorLayers = R"(
    <lantern shader="scene/white" position="100 200" size="40 30"/>
    <shelf shader="scene/white" position="300 100" size="100 50">
      <box shader="scene/white" position="10 10" size="6 8"/>
    </shelf>)";

// One place with all three ways a scene gets its hints: the main scene from `hints_file` on the
// level, the close-up from its own file, and the drawer from none at all.
const char* const kPlaceEntry = R"(<level place="moor" scene_folder="moor" scene_file="moor.xml" items_file="items.xml"
    hints_file="hints.xml"><subscreens>
      <closeup scene_folder="moor" scene_file="closeup.xml" hints_file="closeup_hints.xml"/>
      <drawer scene_folder="moor" scene_file="drawer.xml"/>
    </subscreens></level>)";

// Sets up a place with three scenes whose layers and close-up hints are fixed; only the main
// scene's hints file differs from test to test, so each test builds its manager through Load() or
// calls the static LoadHints() directly.
class HiddenObjectsHintManagerTest : public ::testing::Test {
protected:
    // The scenes have to stand before a manager is built, because its constructor ends the game
    // when a scene of the location is missing, as the last test shows.
    HiddenObjectsHintManagerTest() {
        world_.AddScene("moor", kMoorLayers);
        world_.AddScene("closeup", R"(<drawer_knob shader="scene/white" position="20 40" size="12 16"/>)");
        world_.AddScene("drawer", R"(<inside shader="scene/white" size="10 10"/>)");
        // The folder comes from the entry's `scene_folder`, so the close-up's file lies under
        // moor. The knob condition holds from the start, since `_knob` is unset and reads as
        // empty.
        world_.Write("data\\scenes\\moor\\closeup_hints.xml",
                     R"(<hints><knob condition="_knob=''"><layer name="drawer_knob"/></knob></hints>)");
        entry_ = world_.Parse(kPlaceEntry);
        location_.Load(*entry_);
    }

    // Writes the main scene's hints first and builds the manager after, since the constructor
    // reads the file. A second call replaces the manager, so a reference returned earlier must not
    // be used past it.
    HiddenObjectsHintManager& Load(const std::string& hints) {
        world_.Write("data\\scenes\\moor\\hints.xml", hints);
        manager_ = std::make_unique<HiddenObjectsHintManager>(&world_.variables, world_.group, location_);
        return *manager_;
    }

    // Finds a scene by name among the group's players. A missing name throws and so fails the test
    // at once, where a returned null would only crash at the caller.
    SceneTools::ScenePlayer& Scene(const std::string& name) const {
        for (const auto& player : world_.group.GetPlayers()) {
            if (player->GetName() == name) return *player;
        }
        throw std::runtime_error("no scene " + name);
    }

    static void ExpectMark(const Mark& mark, const Mark& expected) {
        SCOPED_TRACE("mark '" + expected.name + "'");
        EXPECT_FLOAT_EQ(mark.x, expected.x);
        EXPECT_FLOAT_EQ(mark.y, expected.y);
        EXPECT_FLOAT_EQ(mark.radius, expected.radius);
        EXPECT_EQ(mark.name, expected.name);
    }
    // The size check must come first: ASSERT_EQ leaves this helper on a mismatch, which keeps the
    // loop from reading past the end of `expected`. The calling test still goes on.
    static void ExpectMarks(const std::vector<Mark>& marks, const std::vector<Mark>& expected) {
        ASSERT_EQ(marks.size(), expected.size());
        for (size_t i = 0; i < marks.size(); ++i) ExpectMark(marks[i], expected[i]);
    }

    // Members are destroyed in reverse order, so the manager goes before the location, the parsed
    // entry and the world it was built on. Keep `manager_` last.
    QuestTest::PlaceScenesWorld world_;
    std::unique_ptr<GameTools::XMLNode<char>> entry_;
    Ostrel::LocationInfo location_;
    std::unique_ptr<HiddenObjectsHintManager> manager_;
};

TEST_F(HiddenObjectsHintManagerTest, MarksOfEachKindAreMeasuredWhenTheFileIsRead) {
    world_.Write("data\\scenes\\moor\\marks.xml", R"(<anything>
        <first condition="a=''"><layer name="lantern"/><point position="512 386"/></first>
        <second condition="a='1'"><point position="10.5, -20.25" radius="30"/><layer name="shelf/box" radius="7"/>
          <circle radius="4"/><spot/></second>
      </anything>)");
    // Three blank hints go in and two come out, which shows that LoadHints() replaces the contents
    // of the list instead of appending to it.
    HiddenObjectsHintManager::Hints hints(3);
    HiddenObjectsHintManager::LoadHints("data\\scenes\\moor\\marks.xml", hints, Scene("moor"));

    ASSERT_EQ(hints.size(), 2u);
    EXPECT_EQ(hints[0].condition, "a=''");
    // The lantern's mark is its window's centre, 100 + 20 and 200 + 15. A point without a radius
    // gets 0, and its name is its coordinates printed with four decimals.
    ExpectMarks(hints[0].marks, {{120.0f, 215.0f, 35.0f, "lantern"}, {512.0f, 386.0f, 0.0f, "512.0000 386.0000"}});
    // The marks keep the order of the file. The box would measure 5 + 10 = 15 from its 6 × 8
    // window, but the written radius 7 wins; its centre is (310 + 3, 110 + 4). A child that is
    // neither layer nor point still yields a mark, at the origin and without a name, keeping a
    // radius if one is given.
    EXPECT_EQ(hints[1].condition, "a='1'");
    // The box lies inside the shelf: its window is at (310, 110).
    ExpectMarks(hints[1].marks, {{10.5f, -20.25f, 30.0f, "10.5000 -20.2500"},
                                 {313.0f, 114.0f, 7.0f, "shelf/box"},
                                 {0.0f, 0.0f, 4.0f, ""},
                                 {0.0f, 0.0f, 0.0f, ""}});
}

TEST_F(HiddenObjectsHintManagerTest, LayerMarksFollowTheMainScenesLayersWhenAHintIsAskedFor) {
    Load(R"(<hints><lantern condition="a=''"><layer name="lantern"/><point position="512 386"/></lantern></hints>)");
    // Moves the window by 50 on both axes after the file was read, so the centre goes from (120,
    // 215) to (170, 265). A manager that only returned the stored marks would fail here.
    Scene("moor").GetLayer("lantern")->GetWindow()->SetPosition({150.0f, 250.0f});

    // The radius stays as read; a point mark's name is no layer, so it stays where it is.
    ExpectMarks(manager_->GetHint("moor").value(),
                {{170.0f, 265.0f, 35.0f, "lantern"}, {512.0f, 386.0f, 0.0f, "512.0000 386.0000"}});
    // The close-up's knob is no layer of the main scene: the point read with the file.
    Scene("closeup").GetLayer("drawer_knob")->GetWindow()->SetPosition({0.0f, 0.0f});
    // The 12 × 16 knob at (20, 40) has its centre at (26, 48) and half its diagonal is 10, which
    // gives the radius 10 + 10 = 20. The move to the origin leaves all three as read.
    ExpectMarks(manager_->GetHint("closeup").value(), {{26.0f, 48.0f, 20.0f, "drawer_knob"}});
}

TEST_F(HiddenObjectsHintManagerTest, AHintIsAvailableWhileItsConditionHoldsOverTheSceneVariables) {
    Load(R"x(<hints>
        <unset condition="never_set=''"><point position="1 1"/></unset>
        <unset_compared condition="never_set='1'"><point position="2 2"/></unset_compared>
        <lantern condition="_collected-moor-lantern=''"><layer name="lantern"/></lantern>
        <both condition="(door='open')|(bell!='rung')"><point position="3 3"/></both>
      </hints>)x");
    // `set` holds only the variables changed by this case. Nothing resets them in between, so a
    // case stands on all the cases before it.
    struct Case {
        std::vector<std::pair<std::string, std::string>> set;
        std::vector<std::string> available;
    };
    // The lantern drops out in the second case and stays out. In the third the bell is rung and
    // the door unset, so both halves of the last condition fail; in the fourth the open door alone
    // makes it hold again, and `never_set` swaps the first hint for the second.
    const Case cases[] = {
        {{}, {"1.0000 1.0000", "lantern", "3.0000 3.0000"}},
        {{{"_collected-moor-lantern", "1"}}, {"1.0000 1.0000", "3.0000 3.0000"}},
        {{{"bell", "rung"}}, {"1.0000 1.0000"}},
        {{{"never_set", "1"}, {"door", "open"}}, {"2.0000 2.0000", "3.0000 3.0000"}},
    };
    for (const Case& c : cases) {
        for (const auto& [name, value] : c.set) world_.variables.SetVariable(name, value);
        // The list starts with a null entry that the call has to clear away; if it stayed, the
        // loop below would dereference it.
        std::vector<HiddenObjectsHintManager::Hint*> available{nullptr};
        manager_->SelectAvaliableHints("moor", available);
        std::vector<std::string> names;
        for (const auto* hint : available) names.push_back(hint->marks.front().name);
        EXPECT_EQ(names, c.available) << "case " << (&c - cases);
    }
}

// The shuffle takes one number below i + 1 for every i from 1 to n - 1, and the hint it
// leaves in front is the answer.
TEST_F(HiddenObjectsHintManagerTest, TheShuffleDrawsOneNumberLessThanThereAreAvailableHints) {
    Load(R"(<hints>
        <a condition="one=''"><point position="1 0"/></a>
        <b condition="three=''"><point position="2 0"/></b>
        <c condition="three=''"><point position="3 0"/></c>
      </hints>)");
    // Leaves only the first hint available. With one candidate the shuffle has nothing to swap, so
    // no number is drawn and the seed must still be 77 afterwards.
    world_.variables.SetVariable("three", "no");
    CorvaneEngine::SetRandomSeed(77);
    EXPECT_EQ(manager_->GetHint("moor").value().front().x, 1.0f);
    EXPECT_EQ(CorvaneEngine::GetRandomSeed(), 77u);

    // An empty value counts like an unset variable, so all three hints are available again.
    world_.variables.SetVariable("three", "");
    for (const uint32_t seed : {77u, 1000u, 123456789u}) {
        CorvaneEngine::SetRandomSeed(seed);
        std::vector<float> order{1.0f, 2.0f, 3.0f};
        // Repeats the shuffle by hand for three hints: index 1 swaps with a number below 2, then
        // index 2 with a number below 3. The order of the two draws matters, as each one moves the
        // seed on.
        std::swap(order[1], order[CorvaneEngine::Random(2)]);
        std::swap(order[2], order[CorvaneEngine::Random(3)]);
        const uint32_t seedAfterTwo = CorvaneEngine::GetRandomSeed();

        // Starting again from the same seed, the manager must reach the same front hint and leave
        // the same seed. The second check fails if it draws one number more or fewer, even when
        // the hint happens to agree.
        CorvaneEngine::SetRandomSeed(seed);
        EXPECT_EQ(manager_->GetHint("moor").value().front().x, order.front()) << "seed " << seed;
        EXPECT_EQ(CorvaneEngine::GetRandomSeed(), seedAfterTwo) << "seed " << seed;
    }

    world_.variables.SetVariable("one", "no");
    world_.variables.SetVariable("three", "no");
    EXPECT_EQ(manager_->GetHint("moor"), std::nullopt);
}

// The drawer has an entry with an empty list, not a missing one, so at() does not throw and
// GetHint() answers with nothing. That differs from a scene the manager does not know, which is
// fatal.
TEST_F(HiddenObjectsHintManagerTest, ASubscreenWithoutAHintsFileHasNoHints) {
    Load(R"(<hints/>)");
    EXPECT_EQ(manager_->GetHintsByScene().at("drawer")->size(), 0u);
    EXPECT_EQ(manager_->GetHint("drawer"), std::nullopt);
    EXPECT_EQ(manager_->GetHint("moor"), std::nullopt);
}

TEST_F(HiddenObjectsHintManagerTest, BrokenDataEndsTheGameWithATextNamingIt) {
    const std::string file = "Error in hints.xml file 'data\\scenes\\moor\\hints.xml': ";
    // The third case names a layer that exists, but not inside the shelf, so the path has to match
    // as a whole. The last has an unclosed node; its text is not fixed here, and the marker makes
    // the loop look only for the file's name.
    const std::pair<const char*, std::string> cases[] = {
        {R"(<h><a><point position="1 1"/></a></h>)", file + "Cannot find condition attribute!"},
        {R"(<h><a condition="x=''"><layer/></a></h>)",
         file + "layer node does not contain attribute with name of layer!"},
        {R"(<h><a condition="x=''"><layer name="shelf/lantern"/></a></h>)",
         file + "Cannot find layer 'shelf/lantern'!"},
        {R"(<h><a condition="x=''"></h>)", "<file error>"},
    };
    for (const auto& [hints, expected] : cases) {
        // The init capture gives the lambda a variable of its own, because a structured binding
        // cannot be captured by plain reference before C++20.
        const std::string text = world_.FatalText([&, hints = hints] { Load(hints); });
        if (expected == "<file error>") {
            EXPECT_NE(text.find("hints.xml"), std::string::npos) << text;
        } else {
            EXPECT_EQ(text, expected);
        }
    }

    // None of the loads above got as far as a finished manager, so a valid one is needed before a
    // hint can be asked for.
    Load("<hints/>");
    EXPECT_EQ(world_.FatalText([&] { manager_->GetHint("tower"); }),
              "HiddenObjectsHintManager::SelectAvaliableHints: Cannot find scene 'tower'!");
    // The attic is listed as a sub-screen but no such scene was added to the group, so the
    // constructor itself has to fail, without any hints file being involved.
    auto entry = world_.Parse(R"(<level place="moor" scene_folder="moor" scene_file="moor.xml">
        <subscreens><attic scene_folder="moor" scene_file="attic.xml"/></subscreens></level>)");
    Ostrel::LocationInfo location;
    location.Load(*entry);
    EXPECT_EQ(world_.FatalText([&] { HiddenObjectsHintManager(&world_.variables, world_.group, location); }),
              "HiddenObjectsHintManager: Cannot find scene 'attic'!");
}

}  // namespace
