/*
 * Checks the graph of locations and transitions that is built over a quest graph, the paths found
 * in it, and the splitter for condition strings. The fixture loads one small world of six
 * locations, and the tests steer it by switching quests done or undone. Locks are worked out from
 * the quests' present state, so a change shows at once without rebuilding anything. The searches
 * differ in what they respect: FindPath and GetReachableLocations stop at locked transitions but
 * use disabled ones, while FindAllPaths does the opposite.
 */
#include "quest/NavigationGraph.h"

#include <string>
#include <vector>

#include "quest/QuestGraph.h"
#include "quest/QuestItem.h"
#include "quest/SplitCondition.h"
#include "tests/quest/QuestTestSupport.h"

namespace {

using Ostrel::LocationNode;
using Ostrel::NavigationGraph;
using Ostrel::NavigationPath;
using Ostrel::QuestGraph;
using Strings = std::vector<std::string>;

class NavigationGraphTest : public QuestTest::QuestFixture {
protected:
    // The order matters: both graphs are read from files that must exist first, and the navigation
    // graph takes the finished quest graph, whose quests its transitions refer to.
    NavigationGraphTest() {
        WriteFixture();
        quests_ = std::make_unique<QuestGraph>(&variables_, kQuestPath, "");
        navigation_ = std::make_unique<NavigationGraph>(*quests_, kNavigationPath);
    }

    // Names must exist in the quest graph, as the result of the lookup is used unchecked. States
    // last until changed, which is why the table tests below reset their quests before each row.
    void SetDone(const Strings& names, bool done = true) {
        for (const std::string& name : names) quests_->FindQuest(name)->SetDone(done);
    }

    LocationNode* At(const std::string& name) { return navigation_->FindLocation(name); }

    // Both locations and the transition between them must exist. Direction counts: hall to cellar
    // exists, but nothing leads out of the cellar.
    Ostrel::Transition& Way(const std::string& from, const std::string& to) {
        return *At(from)->FindTransitionTo(At(to));
    }

    static std::string Text(const NavigationPath& path) { return QuestTest::Utf8(path.ToString()); }

    // Declared before the navigation graph so that it is destroyed after it, since transitions
    // hold pointers to its quests.
    std::unique_ptr<QuestGraph> quests_;
    std::unique_ptr<NavigationGraph> navigation_;
};

// Each delimiter is a token of its own with kind 0, even when several stand together, and no empty
// run appears between them. Other text forms runs of kind 1; a space is no delimiter, so b c stays
// one token.
TEST(SplitConditionTest, DelimitersAloneAndRunsBetweenThem) {
    const auto tokens = Ostrel::SplitCondition("(a|b c)^!=x", "()!|^=");
    Strings texts;
    std::vector<int> kinds;
    for (const auto& token : tokens) {
        texts.push_back(token.text);
        kinds.push_back(token.kind);
    }
    EXPECT_EQ(texts, (Strings{"(", "a", "|", "b c", ")", "^", "!", "=", "x"}));
    EXPECT_EQ(kinds, (std::vector<int>{0, 1, 0, 1, 0, 0, 0, 0, 1}));
    EXPECT_TRUE(Ostrel::SplitCondition("", "()").empty());
}

TEST_F(NavigationGraphTest, LocationsAndTransitionsKeepTheirAttributes) {
    EXPECT_EQ(navigation_->GetLocations().size(), 6u);
    EXPECT_EQ(navigation_->GetStartLocationName(), "hall");
    EXPECT_EQ(At("hall")->GetMapLocation(), "hall_on_map");
    EXPECT_EQ(At("garden")->GetMapLocation(), "");
    Strings hallWays;
    for (const auto& transition : At("hall")->GetTransitions()) hallWays.push_back(transition->GetLayer());
    // Transitions keep their order from the file, and the searches below depend on it.
    EXPECT_EQ(hallWays, (Strings{"to_library", "to_garden", "to_cellar"}));

    EXPECT_FLOAT_EQ(Way("hall", "library").GetWeight(), 0.5f);
    EXPECT_FLOAT_EQ(Way("garden", "tower").GetWeight(), 2.0f);
    EXPECT_TRUE(Way("garden", "tower").IsWasteHint());
    EXPECT_FALSE(Way("hall", "library").IsWasteHint());
    // Pointers are compared, not names: the transition must refer to the very quest object the
    // graph holds.
    EXPECT_EQ(Way("library", "tower").GetDisableQuest(), quests_->FindQuest("light_lamp"));
    EXPECT_EQ(Way("garden", "tower").GetDisableQuest(), nullptr);
    EXPECT_EQ(Way("tower", "crypt").GetDestination(), At("crypt"));
}

TEST_F(NavigationGraphTest, ConditionsAreRewrittenOverQuestsAndLockWhenFalse) {
    struct Row {
        const char* from;
        const char* to;
        const char* text;
        Strings quests;
    };
    // A quest name in a condition becomes a comparison with '1' in its own parentheses, so a
    // negation covers the whole comparison, as in !(solve_maze='1'). The quests are listed in the
    // order they appear. Without a condition the text and the list are empty and the way is open.
    const Row ways[] = {
        {"hall", "cellar", "(read_note='1')^!(solve_maze='1')", {"read_note", "solve_maze"}},
        {"tower", "crypt", "((light_lamp='1')|(tower_a='1'))", {"light_lamp", "tower_a"}},
        {"library", "tower", "(get_key='1')", {"get_key"}},
        {"hall", "library", "", {}},
    };
    for (const Row& way : ways) {
        const Ostrel::Transition& transition = Way(way.from, way.to);
        EXPECT_EQ(transition.GetConditionText(), way.text) << way.from << " -> " << way.to;
        Strings names;
        for (const auto* quest : transition.GetConditionQuests()) names.push_back(quest->GetName());
        EXPECT_EQ(names, way.quests);
    }

    // (read_note='1')^!(solve_maze='1'): locked unless the note is read and the maze unsolved.
    const struct {
        // Only the second row opens the way. The last row repeats the first after both quests were
        // done, so a lock that opened once must be able to close again.
        bool readNote, solveMaze, locked;
    } table[] = {
        {false, false, true}, {true, false, false}, {false, true, true}, {true, true, true}, {false, false, true}};
    for (const auto& row : table) {
        SetDone({"read_note"}, row.readNote);
        SetDone({"solve_maze"}, row.solveMaze);
        EXPECT_EQ(Way("hall", "cellar").IsLocked(), row.locked) << row.readNote << row.solveMaze;
    }
    EXPECT_FALSE(Way("hall", "library").IsLocked());
}

TEST_F(NavigationGraphTest, FindPathTakesTheFirstUnlockedPathInFileOrder) {
    struct Case {
        Strings done;
        const char* from;
        const char* to;
        bool found;
        const char* path;
    };
    // With only tower_a done, the library's way to the tower is locked, so the path runs back
    // through the hall and the garden; tower_a then opens the crypt. A failed search leaves just
    // the start in the path, and a search from a place to itself succeeds with that one location.
    const Case cases[] = {
        // The library's stairs are locked: the garden's way is the one found.
        {{}, "hall", "tower", true, "hall -> garden -> tower"},
        {{"get_key"}, "hall", "tower", true, "hall -> library -> tower"},
        // A disabled transition still counts here.
        {{"get_key", "light_lamp"}, "hall", "tower", true, "hall -> library -> tower"},
        {{}, "hall", "crypt", false, "hall"},
        {{"tower_a"}, "library", "crypt", true, "library -> hall -> garden -> tower -> crypt"},
        {{}, "cellar", "hall", false, "cellar"},
        {{}, "garden", "garden", true, "garden"},
    };
    for (const Case& c : cases) {
        SetDone({"get_key", "light_lamp", "tower_a"}, false);
        SetDone(c.done);
        NavigationPath path;
        // A leftover location that FindPath must drop: the expected texts do not begin with crypt.
        path.AddLocation(At("crypt"));
        EXPECT_EQ(navigation_->FindPath(path, At(c.from), At(c.to)), c.found) << c.from << " -> " << c.to;
        EXPECT_EQ(Text(path), c.path);
    }
}

TEST_F(NavigationGraphTest, AllPathsComeInEnumerationOrderWithoutDeadOrDisabledOnes) {
    struct Case {
        Strings done;
        const char* from;
        const char* to;
        Strings paths;
    };
    // A done light_lamp disables the library's way to the tower and leaves only the path through
    // the garden. No path visits a location twice, although hall and library lead to each other.
    const Case cases[] = {
        // Locks do not matter; the cellar is a dead end and leaves no path.
        {{}, "hall", "tower", {"hall -> library -> tower", "hall -> garden -> tower"}},
        {{"light_lamp"}, "hall", "tower", {"hall -> garden -> tower"}},
        {{}, "library", "crypt", {"library -> tower -> crypt", "library -> hall -> garden -> tower -> crypt"}},
        {{}, "hall", "hall", {"hall"}},
        {{}, "cellar", "hall", {}},
    };
    for (const Case& c : cases) {
        SetDone({"light_lamp"}, false);
        SetDone(c.done);
        NavigationGraph::Paths paths;
        paths.push_back(std::make_unique<NavigationPath>());  // what the list held before stays first
        navigation_->FindAllPaths(At(c.from), At(c.to), paths);
        Strings texts;
        // Starts at 1 to skip the empty path put in above; found paths are appended behind it.
        for (size_t i = 1; i < paths.size(); ++i) texts.push_back(Text(*paths[i]));
        EXPECT_EQ(texts, c.paths) << c.from << " -> " << c.to;
        EXPECT_TRUE(paths[0]->GetLocations().empty());
    }
}

TEST_F(NavigationGraphTest, ReachableLocationsComeBreadthFirstOverUnlockedWays) {
    struct Case {
        Strings done;
        const char* start;
        Strings reachable;
    };
    // In the third row tower and hall are one step from the library, then come the tower's crypt
    // and the hall's garden and cellar. The tower comes second although light_lamp disables the
    // direct way to it.
    const Case cases[] = {
        {{}, "hall", {"hall", "library", "garden", "tower"}},
        {{"read_note"}, "hall", {"hall", "library", "garden", "cellar", "tower"}},
        {{"read_note", "get_key", "light_lamp"}, "library", {"library", "tower", "hall", "crypt", "garden", "cellar"}},
        {{}, "cellar", {"cellar"}},
    };
    for (const Case& c : cases) {
        SetDone({"read_note", "get_key", "light_lamp"}, false);
        SetDone(c.done);
        // Unlike the list of FindAllPaths, this one is replaced: the crypt put in here must be
        // gone when the hall's four locations come back.
        std::vector<LocationNode*> locations{At("crypt")};
        navigation_->GetReachableLocations(At(c.start), locations);
        Strings names;
        for (const LocationNode* location : locations) names.push_back(location->GetName());
        EXPECT_EQ(names, c.reachable) << c.start;
    }
}

// CopyFrom appends to what the path holds, so hall followed by the tail gives three locations. A
// path needs two locations before it has a first transition. The locked one is looked up anew on
// each call: after get_key is done the same path reports none.
TEST_F(NavigationGraphTest, PathOperations) {
    NavigationPath path;
    EXPECT_EQ(Text(path), "");
    path.AddLocation(At("hall"));
    EXPECT_EQ(path.GetFirstTransition(), nullptr);
    NavigationPath tail;
    tail.AddLocation(At("library"));
    tail.AddLocation(At("tower"));
    path.CopyFrom(tail);
    EXPECT_EQ(Text(path), "hall -> library -> tower");
    EXPECT_EQ(path.GetFirstTransition(), &Way("hall", "library"));
    EXPECT_EQ(path.FindFirstLockedTransition(), &Way("library", "tower"));
    SetDone({"get_key"});
    EXPECT_EQ(path.FindFirstLockedTransition(), nullptr);
}

}  // namespace
