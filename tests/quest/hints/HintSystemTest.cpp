/*
 * Runs the hint search over small quest and navigation files and checks the answer together with
 * the log it leaves. A request first looks for work in the current scene, then for the nearest
 * scene with work, and at last explains which quest is needed for the final one and how to get
 * there. Quest states come from SetDone(), from scene variables through condition quests, or from
 * completion events, which go to the main and the alternative graph alike. Files and variables
 * have to be in place before Load(), and quests are marked done after it, since loading builds the
 * graphs anew.
 */
#include "quest/hints/HintSystem.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "quest/NavigationGraph.h"
#include "quest/QuestGraph.h"
#include "quest/QuestItem.h"
#include "quest/hints/HintResult.h"
#include "tests/quest/QuestTestSupport.h"

namespace {

using Ostrel::HintResult;
using Ostrel::HintSystem;
using Strings = std::vector<std::string>;

// Owns one hint system at a time. The scene variables belong to the base fixture and outlast each
// Load(), while quest states are lost with the old system.
class HintSystemTest : public QuestTest::QuestFixture {
protected:
    HintSystem& Load() {
        // Destroys the old system before the new one is built; the assignment alone would have
        // both alive for a moment over the same `variables_`.
        hints_.reset();
        hints_ = std::make_unique<HintSystem>(
            Ostrel::HintSystemSettings{&variables_, kNavigationPath, kQuestPath, kSpecialtyPath});
        // Drops whatever loading logged, so that a later TakeLog() returns just the messages of
        // the calls under test.
        TakeLog();
        return *hints_;
    }

    // The specialty file is written as inactive, so the quests come from the given main file
    // alone.
    HintSystem& Load(const std::string& quests, const std::string& navigation) {
        WriteData("quest_se.xml", quests);
        WriteData("navigation_se.xml", navigation);
        WriteData("quest_specialty_se.xml", "<s active=\"0\"/>");
        return Load();
    }

    // Marks quests in the main graph only, which is the one the hints are taken from. The names
    // must exist in the loaded file, as the result of FindQuest() is used unchecked.
    void SetDone(const Strings& names) {
        for (const std::string& name : names) {
            hints_->GetMainQuestGraph().FindQuest(name)->SetDone(true);
        }
    }

    // The hint at the location, from a record that held something else.
    HintResult Hint(const std::string& location) {
        // The old values reveal which fields GetHint() writes: a field that comes back empty was
        // cleared by the call, and a kind of 1 was set by it, since the record starts at 0.
        HintResult hint{"old", 0, "old", "old", "old"};
        hints_->GetHint(location, hint);
        return hint;
    }

    std::unique_ptr<HintSystem> hints_;
};

// The hand-written gameplay through three states; every location of each state.
TEST_F(HintSystemTest, HintsAcrossTheFixtureGameplay) {
    WriteFixture();
    // A row gives the quests done, the location, and the expected layers, kind and inventory item.
    // Kind is 0 where the layer is a way to another scene, and 1 for work in the scene itself or
    // no hint. In the last two rows the item is still "old": once the final quest is done, the
    // layers are emptied but the item is left as the caller had it.
    const QuestTest::HintCase cases[] = {
        // Equal priorities: the quest created first.
        {{}, "hall", "note", 1, ""},
        {{}, "library", "book|desk", 1, ""},
        {{}, "garden", "lever", 1, ""},
        // Nothing to do in the tower: the way to the nearest scene with work.
        {{}, "tower", "tower_exit", 0, ""},
        {{}, "crypt", "crypt_exit", 0, ""},
        // No way out of the cellar, no way to explain: no hint.
        {{}, "cellar", "", 1, ""},
        // A higher priority wins wherever it stands.
        {{"take_candle"}, "hall", "clock", 1, ""},
        {{"read_note", "take_candle", "wind_clock", "get_key", "pull_lever", "solve_maze", "light_lamp"},
         "hall",
         "to_library",
         0,
         ""},
        {{"read_note", "take_candle", "wind_clock", "pull_lever"}, "library", "desk", 1, "lever"},
        // The final quest done: no hint anywhere.
        {{"open_sarcophagus"}, "hall", "", 1, "old"},
        {{"open_sarcophagus"}, "cellar", "", 1, "old"},
    };
    for (const QuestTest::HintCase& c : cases) {
        // read_book is done through its condition in the states past it.
        const bool bookRead = std::find(c.done.begin(), c.done.end(), "pull_lever") != c.done.end();
        // Written for every case, back to "0" as well, because the variable would otherwise carry
        // over from an earlier case; the last two cases follow ones that set it to "1".
        variables_.SetVariable("book_open", bookRead ? "1" : "0");
        QuestTest::ExpectHint(Load(), c);
    }
}

// With the candle taken, the clock joins the note as a candidate. The log lists both in the order
// they were looked at, not by priority, and so shows the comparison behind the hint for the clock.
TEST_F(HintSystemTest, SceneSearchLogsEveryCandidateWithItsPriority) {
    WriteFixture();
    Load();
    SetDone({"take_candle"});
    Hint("hall");
    EXPECT_EQ(TakeLog(), (Strings{"Found quest 'read_note' with priority 0.500000 on scene 'hall'.",
                                  "Found quest 'wind_clock' with priority 0.700000 on scene 'hall'."}));
}

TEST_F(HintSystemTest, NearestSceneGoesByRecordedDistanceThenBreadthFirstOrder) {
    // Each of the scenes a, b, x and z has one click quest and s has none, so a request at s has
    // to go to the nearest-scene search.
    const std::string quests =
        "<q final_quest=\"qa\"><a><qa type=\"click\" click_layer=\"la\"/></a>"
        "<b><qb type=\"click\" click_layer=\"lb\"/></b>"
        "<x><qx type=\"click\" click_layer=\"lx\"/></x><z><qz type=\"click\" click_layer=\"lz\"/></z></q>";
    struct Case {
        const char* what;
        std::string navigation;
        const char* layers;
    };
    // In the first two cases both scenes are at distance 1 and the order of the transitions in the
    // file decides. In the third the transition to m has no weight and counts 0.5, which puts z at
    // 0.5 + 1.5 = 2 against 3 for x. The hint is the first step of the way, `s_m`, not the
    // transition that enters z.
    const Case cases[] = {
        {"equal distances: dequeued first",
         "<n><s><a layer=\"s_a\" weight=\"1\"/><b layer=\"s_b\" weight=\"1\"/></s><a/><b/></n>", "s_a"},
        {"equal distances, other order",
         "<n><s><b layer=\"s_b\" weight=\"1\"/><a layer=\"s_a\" weight=\"1\"/></s><a/><b/></n>", "s_b"},
        // x keeps the distance 3 of its first enqueueing though s, m, x weighs 0.6; z at 2 wins.
        {"distance fixed when enqueued",
         "<n><s><x layer=\"s_x\" weight=\"3\"/><m layer=\"s_m\"/></s>"
         "<m><x layer=\"m_x\" weight=\"0.1\"/><z layer=\"m_z\" weight=\"1.5\"/></m><x/><z/></n>",
         "s_m"},
        // The waste-hint flag does not touch a nearest-scene hint.
        {"waste hint ignored", "<n><s><a layer=\"s_a\" waste_hint=\"1\"/></s><a/></n>", "s_a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load(quests, c.navigation);
        const HintResult hint = Hint("s");
        EXPECT_EQ(hint.layers, c.layers);
        EXPECT_EQ(hint.kind, 0);
        // The record held "old" in these two fields, so a nearest-scene hint has to clear them.
        EXPECT_EQ(hint.inventoryItem, "");
        EXPECT_EQ(hint.activeZone, "");
    }
}

// Covers the last stage of the search: go back from the final quest to one that can be done now,
// find a path to its scene, and if a transition is locked, search again for the quest that opens
// it. The log spells out each step, so a right layer found the wrong way still fails.
TEST_F(HintSystemTest, ExplanationsFollowLocksToWhatOpensThem) {
    // p: inactive for the scene search, so only an explanation reaches it.
    const std::string inactiveFirst =
        "<q final_quest=\"f\"><a><p type=\"click\" click_layer=\"lp\" inactive_for_current_scene_search=\"1\"/></a>"
        "<t><f type=\"click\" click_layer=\"lf\"><dependency><p/></dependency></f></t></q>";
    // The final quest needs nothing but a free way. The quest behind the lock is done by the
    // variable `key`, and it is kept out of the scene search, so that only the explanation can
    // point to its spot.
    const std::string lockedByCondition =
        "<q final_quest=\"f\"><v><key_found type=\"condition\" condition=\"key='1'\" highlight_layer=\"key_spot\" "
        "inactive_for_current_scene_search=\"1\"/></v><t><f type=\"click\" click_layer=\"lf\"/></t></q>";
    // Here the lock is the opposite case: a quest already done shuts the transition, so nothing
    // that is still to be done could open it.
    const std::string negated =
        "<q final_quest=\"f\"><s><opened type=\"click\" click_layer=\"door\"/></s>"
        "<t><p type=\"click\" click_layer=\"lp\" inactive_for_current_scene_search=\"1\"/>"
        "<f type=\"click\" click_layer=\"lf\"><dependency><p/></dependency></f></t></q>";
    struct Case {
        const char* what;
        std::string quests;
        std::string navigation;
        const char* location;
        Strings done;
        const char* layers;
        int kind;
        Strings log;
    };
    // Kind follows the flag of the first transition, 1 with `waste_hint` and 0 without. A locked
    // path starts a second search with `key_found` as its target, which ends in `s_v`; without a
    // way to v it ends with empty layers and kind 1. A lock that no quest can open is passed over,
    // and the next path, s -> u -> t, gives `s_u`.
    const Case cases[] = {
        {"a free path carries its waste-hint flag",
         inactiveFirst,
         "<n><s><a layer=\"s_a\" waste_hint=\"1\"/></s><a><t layer=\"a_t\"/></a><t/></n>",
         "s",
         {},
         "s_a",
         1,
         {"In order to solve 'f' required 'p' at 'a'. Path: s -> a"}},
        {"a free path without the flag",
         inactiveFirst,
         "<n><s><a layer=\"s_a\"/></s><a><t layer=\"a_t\"/></a><t/></n>",
         "s",
         {},
         "s_a",
         0,
         {"In order to solve 'f' required 'p' at 'a'. Path: s -> a"}},
        {"the required quest lies here",
         inactiveFirst,
         "<n><s><a layer=\"s_a\"/></s><a><t layer=\"a_t\"/></a><t/></n>",
         "a",
         {},
         "lp",
         1,
         {"In order to solve 'f' required 'p' at 'a'. Path: a"}},
        {"a lock explained by its condition quest",
         lockedByCondition,
         "<n><s><t layer=\"s_t\" condition=\"key_found\"/><v layer=\"s_v\"/></s><t/><v/></n>",
         "s",
         {},
         "s_v",
         0,
         {"In order to solve 'f' required 'f' at 't'. Path: s -> t",
          "... but transition to 't' is locked by 'key_found'",
          "In order to solve 'key_found' required 'key_found' at 'v'. Path: s -> v"}},
        {"a lock that cannot be explained",
         lockedByCondition,
         "<n><s><t layer=\"s_t\" condition=\"key_found\"/></s><t/><v/></n>",
         "s",
         {},
         "",
         1,
         {"In order to solve 'f' required 'f' at 't'. Path: s -> t",
          "... but transition to 't' is locked by 'key_found'", "Can't find path to 'v' from 's'",
          "\nHint system: Quest 'f' is unreachable from current location!!"}},
        {"a lock by a done quest's negation has no blocker: the next path",
         negated,
         "<n><s><t layer=\"s_t\" condition=\" ! opened\"/><u layer=\"s_u\"/></s><u><t layer=\"u_t\"/></u><t/></n>",
         "s",
         {"opened"},
         "s_u",
         0,
         {"In order to solve 'f' required 'p' at 't'. Path: s -> t",
          "In order to solve 'f' required 'p' at 't'. Path: s -> u -> t"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load(c.quests, c.navigation);
        // Has to follow Load(), which builds the graph anew and would lose the marks.
        SetDone(c.done);
        const HintResult hint = Hint(c.location);
        EXPECT_EQ(hint.layers, c.layers);
        EXPECT_EQ(hint.kind, c.kind);
        EXPECT_EQ(TakeLog(), c.log);
    }
}

TEST_F(HintSystemTest, DataThatTheSearchCannotFollowIsFatal) {
    struct Case {
        const char* what;
        std::string quests;
        const char* message;
    };
    const Case cases[] = {
        {"a final quest that names no quest",
         "<q final_quest=\"ghost\"><t><f type=\"click\" click_layer=\"lf\"/></t></q>",
         "Hint system: Cannot find last required quest for target 'ghost'!"},
        {"a required quest in a scene without location",
         "<q final_quest=\"f\"><attic><f type=\"click\" click_layer=\"lf\"/></attic></q>",
         "Hints: Cannot find dst location ' attic' in navigation.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No transition leaves s, so neither the scene nor its neighbours offer work and the
        // request reaches the explanation, where both cases fail. The locations are just s and t,
        // which is what makes the attic unknown.
        Load(c.quests, "<n><s/><t/></n>");
        EXPECT_EQ(FatalText([&] { Hint("s"); }), c.message);
    }
}

// An unknown current location is a warning with an empty hint of kind 1, while an unknown
// destination in the test above ends the game.
TEST_F(HintSystemTest, AnUnknownLocationGetsNoHintAndAWarning) {
    WriteFixture();
    Load();
    const HintResult hint = Hint("nowhere");
    EXPECT_EQ(hint.layers, "");
    EXPECT_EQ(hint.kind, 1);
    EXPECT_EQ(TakeLog(), Strings{"\nHint system: Location 'nowhere' is not in the navigation graph, no hint!"});
}

TEST_F(HintSystemTest, CompletionEventsMarkQuestsInBothGraphs) {
    WriteFixture();
    HintSystem& hints = Load();
    Ostrel::QuestGraph& main = hints.GetMainQuestGraph();
    Ostrel::QuestGraph& alternative = hints.GetAlternativeQuestGraph();
    struct Case {
        const char* what;
        std::function<void()> event;
        const char* quest;  // done in both graphs, or null
        Strings log;
    };
    // The cases share one system, so the done quests add up to four by the end. An event that
    // matches nothing is logged twice, once for each graph. A click is the exception: the clock's
    // quest belongs to the hall, and the same layer name in the garden is passed over silently.
    const Case cases[] = {
        {"collect", [&] { hints.OnItemCollected("candle"); }, "take_candle", {}},
        {"apply", [&] { hints.OnItemApplied("lever", "desk"); }, "get_key", {}},
        {"click", [&] { hints.OnLayerClicked("clock", "hall"); }, "wind_clock", {}},
        {"mini-game", [&] { hints.OnMiniGameCompleted("maze"); }, "solve_maze", {}},
        {"unknown item",
         [&] { hints.OnItemCollected("feather"); },
         nullptr,
         {"\nVadara: Can't find quest for collect item 'feather'!!",
          "\nVadara: Can't find quest for collect item 'feather'!!"}},
        {"unknown drop zone",
         [&] { hints.OnItemApplied("lever", "hall"); },
         nullptr,
         {"\nVadara: Cant find quest for applying item 'lever' on drop_zone 'hall'!!",
          "\nVadara: Cant find quest for applying item 'lever' on drop_zone 'hall'!!"}},
        {"click elsewhere", [&] { hints.OnLayerClicked("clock", "garden"); }, nullptr, {}},
        {"unknown mini-game",
         [&] { hints.OnMiniGameCompleted("chess"); },
         nullptr,
         {"\nVadara: Cant find quest for complete mini game with name 'chess'!!",
          "\nVadara: Cant find quest for complete mini game with name 'chess'!!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.event();
        if (c.quest != nullptr) {
            EXPECT_TRUE(main.FindQuest(c.quest)->IsDone());
            EXPECT_TRUE(alternative.FindQuest(c.quest)->IsDone());
        }
        // Also empties the log, so the next case sees only its own messages.
        EXPECT_EQ(TakeLog(), c.log);
    }
    // Four of the eleven counted quests, four of twelve with the specialty quest.
    EXPECT_EQ(main.GetProgress(), 36u);
    // Progress is cut to a whole percentage: 4 of 11 is 36.36 and 4 of 12 is 33.33.
    EXPECT_EQ(alternative.GetProgress(), 33u);

    // A quest of the specialty file only: an error for the main graph, done in the other.
    hints.OnItemCollected("rose");
    EXPECT_EQ(TakeLog(), Strings{"\nVadara: Can't find quest for collect item 'rose'!!"});
    EXPECT_TRUE(alternative.FindQuest("pick_rose")->IsDone());
    // 5 of 12 is 41.67 and comes out as 41, so the fraction is dropped and not rounded. The main
    // graph does not count this quest and stays at 36.
    EXPECT_EQ(alternative.GetProgress(), 41u);
    EXPECT_EQ(main.GetProgress(), 36u);
}

}  // namespace
