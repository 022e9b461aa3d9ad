/*
 * Tests the quest graph against quest files that each test writes into a temporary install folder.
 * Main() loads the graph from those files on its first call, so a test writes its data first and
 * asks for the graph afterwards. The tests then compare lookups, hints, done states, progress and
 * saved bytes with small tables or literal values. Table tests that mark quests done throw the
 * graph away and load a new one for each case. The script variables belong to the base fixture, so
 * they keep their values when the graph is replaced.
 */
#include "quest/QuestGraph.h"

#include <string>
#include <vector>

#include "engine/core/FileBinary.h"
#include "engine/core/FileError.h"
#include "quest/ApplyInventoryItemQuest.h"
#include "quest/ClickQuest.h"
#include "quest/CollectInventoryItemQuest.h"
#include "quest/CompleteMiniGameQuest.h"
#include "quest/DialogQuest.h"
#include "quest/QuestItem.h"
#include "quest/hints/HintResult.h"
#include "quest/hints/HintSystem.h"
#include "tests/quest/QuestTestSupport.h"

namespace {

using Ostrel::QuestGraph;
using Ostrel::QuestItem;
using QuestTest::FixtureText;
using Strings = std::vector<std::string>;

// The graph works with the address of variables_, which lives in the base class and so outlives
// main_. main_ is also destroyed before the base destructor resets the file manager and the log.
class QuestGraphTest : public QuestTest::QuestFixture {
protected:
    // Loads on first use, and the constructor is what reads the quest file. Files written after
    // this call do not change a graph that already exists; a test needs main_.reset() or a graph
    // of its own for that.
    QuestGraph& Main() {
        if (!main_) main_ = std::make_unique<QuestGraph>(&variables_, kQuestPath, "");
        return *main_;
    }

    // The names must exist in the loaded graph, because FindQuest gives null for an unknown name
    // and the result is used at once. Marks add up over several calls until main_ is reset.
    void SetDone(const Strings& names) {
        for (const std::string& name : names) Main().FindQuest(name)->SetDone(true);
    }

    static Strings Names(const std::vector<QuestItem*>& quests) {
        Strings names;
        for (const QuestItem* quest : quests) names.push_back(quest->GetName());
        return names;
    }

    // Null until the first Main() call. Resetting it ends the life of all its quests, so QuestItem
    // pointers taken earlier must not be used afterwards.
    std::unique_ptr<QuestGraph> main_;
};

TEST_F(QuestGraphTest, LoadsEveryKindIndexedByNameSceneItemAndKind) {
    WriteFixture();
    QuestGraph& graph = Main();
    // The element of an unknown kind is only reported; the quests after it load.
    EXPECT_EQ(TakeLog(), Strings{"\nHints: Unknown quest type 'riddle'!!"});
    // An element of an unknown kind leaves no quest behind, not even one without behaviour.
    EXPECT_EQ(graph.FindQuest("riddle"), nullptr);

    // The expected list is alphabetical, so this also pins the iteration order of the name index,
    // which the saved block relies on too.
    Strings byName;
    for (const auto& [name, quest] : graph.GetQuestsByName()) byName.push_back(name);
    EXPECT_EQ(byName, (Strings{"get_key", "hang_portrait", "light_lamp", "open_sarcophagus", "pull_lever", "read_book",
                               "read_note", "solve_maze", "take_candle", "tower_a", "tower_b", "wind_clock"}));
    // Inside a scene the quests are not sorted by name: "hall" begins with read_note and ends with
    // hang_portrait. A change of this order would change which quest a scene search meets first.
    const auto& byScene = graph.GetQuestsByScene();
    EXPECT_EQ(byScene.size(), 5u);
    EXPECT_EQ(Names(byScene.at("hall")), (Strings{"read_note", "take_candle", "wind_clock", "hang_portrait"}));
    EXPECT_EQ(Names(byScene.at("library")), (Strings{"read_book", "get_key"}));
    EXPECT_EQ(Names(byScene.at("tower")), (Strings{"tower_a", "tower_b", "light_lamp"}));

    EXPECT_EQ(graph.GetFinalQuestName(), "open_sarcophagus");
    EXPECT_EQ(graph.GetFinalQuest(), graph.FindQuest("open_sarcophagus"));
    EXPECT_EQ(graph.FindCollectQuest("candle"), graph.FindQuest("take_candle"));
    // hang_portrait uses the portrait but does not collect it, so a lookup among collect quests
    // must not return it.
    EXPECT_EQ(graph.FindCollectQuest("portrait"), nullptr);
    EXPECT_EQ(graph.FindApplyItemQuest("lever", "desk"), graph.FindQuest("get_key"));
    // Item and target must both match. The lever belongs to a quest on the desk, so asking for it
    // on the sarcophagus finds nothing.
    EXPECT_EQ(graph.FindApplyItemQuest("lever", "sarcophagus"), nullptr);
    EXPECT_EQ(graph.FindClickQuest("clock", "hall"), graph.FindQuest("wind_clock"));
    // A click quest is found only together with its own scene; the same layer name in another
    // scene is a different target.
    EXPECT_EQ(graph.FindClickQuest("clock", "library"), nullptr);
    EXPECT_EQ(graph.FindDialogQuest("note_dialog"), graph.FindQuest("read_note"));
    EXPECT_EQ(graph.FindMiniGameQuest("maze"), graph.FindQuest("solve_maze"));
    // note_dialog is a known dialog, as the lookup above shows, but the kinds are indexed apart.
    EXPECT_EQ(graph.FindMiniGameQuest("note_dialog"), nullptr);

    const QuestItem& getKey = *graph.FindQuest("get_key");
    EXPECT_EQ(Names(getKey.GetParents()), (Strings{"read_book", "pull_lever"}));
    EXPECT_EQ(getKey.GetScene(), "library");
    EXPECT_FLOAT_EQ(getKey.GetPriority(), 0.5f);
    EXPECT_FLOAT_EQ(graph.FindQuest("wind_clock")->GetPriority(), 0.7f);
    // Blanks inside and around the names go; the trailing separator leaves no empty name.
    EXPECT_EQ(graph.FindQuest("read_book")->GetGlints(), (Strings{"shelf_glint", "bookglint"}));
    EXPECT_TRUE(graph.FindQuest("hang_portrait")->IsInactiveForCurrentSceneSearch());
    EXPECT_TRUE(graph.FindQuest("hang_portrait")->IsIgnoredForGameProgress());
    // A quest without the attribute serves as the counterpart, so a flag that was simply true for
    // every quest would fail here.
    EXPECT_FALSE(graph.FindQuest("read_note")->IsInactiveForCurrentSceneSearch());
}

// Each row gives a quest and the four texts its hint must hold, an empty text meaning that the
// quest has nothing to say for that field.
TEST_F(QuestGraphTest, EachKindFillsTheHintFromItsOwnFields) {
    WriteFixture();
    struct Case {
        const char* quest;
        const char* layers;
        const char* item;
        const char* zone;
        const char* interactive;
    };
    const Case cases[] = {
        {"read_note", "note", "", "", ""},
        {"take_candle", "candle", "", "", ""},                   // collect: its item when no layer is named
        {"wind_clock", "clock", "", "", ""},                     // click: its click layer
        {"hang_portrait", "portrait_hook", "portrait", "", ""},  // apply: its drop zone
        {"get_key", "desk", "lever", "desk_zone", "use"},        // the item to apply wins over the named one
        {"read_book", "book|desk", "", "", ""},
        {"solve_maze", "hedge", "", "", ""},
        {"light_lamp", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quest);
        // The texts start as "old" so that a field which FillHint forgets to overwrite shows up.
        // For light_lamp all four must end up empty, which proves that stale texts are cleared and
        // not merely left alone.
        Ostrel::HintResult hint{"old", 0, "old", "old", "old"};
        Main().FindQuest(c.quest)->FillHint(hint);
        EXPECT_EQ(hint.layers, c.layers);
        EXPECT_EQ(hint.inventoryItem, c.item);
        EXPECT_EQ(hint.activeZone, c.zone);
        EXPECT_EQ(hint.interactiveType, c.interactive);
        // The kind goes in as 0 and must come out as 0; a quest alone does not choose it.
        EXPECT_EQ(hint.kind, 0);
    }
}

TEST_F(QuestGraphTest, ConditionQuestsFollowTheVariablesBothWays) {
    WriteFixture();
    QuestItem& readBook = *Main().FindQuest("read_book");
    struct Step {
        const char* bookOpen;  // null: leave unset
        const char* page;
        bool done;
    };
    // The steps build on each other, since a null leaves the variable as the step before set it.
    // With book_open at "1", an unset page still lets the quest be done, while page "0" undoes it
    // and "7" completes it again. The last step changes only book_open and the quest goes back to
    // not done, so a done state is not sticky here.
    const Step steps[] = {
        {nullptr, nullptr, false}, {"1", nullptr, true}, {"1", "0", false}, {"1", "7", true}, {"", "7", false},
    };
    for (const Step& step : steps) {
        if (step.bookOpen != nullptr) variables_.SetVariable("book_open", step.bookOpen);
        if (step.page != nullptr) variables_.SetVariable("page", step.page);
        Main().UpdateQuestStates();
        EXPECT_EQ(readBook.IsDone(), step.done)
            << (step.bookOpen ? step.bookOpen : "-") << " " << (step.page ? step.page : "-");
    }
}

TEST_F(QuestGraphTest, LastRequiredQuestWalksFirstOpenPrerequisites) {
    WriteFixture();
    struct Case {
        const char* what;
        Strings done;
        const char* target;
        const char* result;  // null: none
        Strings chain;
    };
    // The walk goes from the target to its first prerequisite that is not done, and on from there.
    // With nothing done, open_sarcophagus leads to get_key and then read_book; once read_book is
    // done, get_key leads to pull_lever instead. The chain leaves out the target and ends with the
    // result, so it is empty when the target itself is the answer. tower_a and tower_b require
    // each other, and the walk ends at tower_b because tower_a was already visited.
    const Case cases[] = {
        {"down the first open prerequisites", {}, "open_sarcophagus", "read_book", {"get_key", "read_book"}},
        {"a done prerequisite is passed", {"read_book"}, "open_sarcophagus", "pull_lever", {"get_key", "pull_lever"}},
        {"a chain whose prerequisites are all done", {"read_book", "pull_lever"}, "get_key", "get_key", {}},
        {"a done quest", {"take_candle"}, "take_candle", nullptr, {}},
        {"a cycle stops where every prerequisite was visited", {}, "tower_a", "tower_b", {"tower_b"}},
        {"an unknown quest", {}, "nothing", nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Done marks live in the graph, so without a reset the quests finished in one case would
        // stay finished in the next.
        main_.reset();
        SetDone(c.done);
        // The chain starts with a quest that is in none of the expected chains, so the search must
        // empty it first, even when it finds no quest at all.
        std::vector<QuestItem*> chain{Main().FindQuest("read_note")};
        QuestItem* result = Main().FindLastRequiredQuest(c.target, chain);
        EXPECT_EQ(result, c.result ? Main().FindQuest(c.result) : nullptr);
        EXPECT_EQ(Names(chain), c.chain);
    }
}

TEST_F(QuestGraphTest, OpenQuestOnSceneNeedsAnUndoneQuestWithPrerequisitesDone) {
    WriteFixture();
    struct Case {
        Strings done;
        const char* scene;
        bool open;
    };
    // Prerequisites may lie in another scene: light_lamp in the tower opens when take_candle in
    // the hall is done. The hall stays open until its fourth quest, hang_portrait, is done as
    // well.
    const Case cases[] = {
        {{}, "hall", true},
        {{}, "tower", false},  // a cycle, and a lamp without its candle
        {{"take_candle"}, "tower", true},
        {{}, "cellar", false},                                       // no quests
        {{"read_note", "take_candle", "wind_clock"}, "hall", true},  // the inactive quest counts here
        {{"read_note", "take_candle", "wind_clock", "hang_portrait"}, "hall", false},
    };
    for (const Case& c : cases) {
        main_.reset();
        SetDone(c.done);
        EXPECT_EQ(Main().HasOpenQuestOnScene(c.scene), c.open) << c.scene << " with " << c.done.size() << " done";
    }
}

TEST_F(QuestGraphTest, ProgressIsTheTruncatedShareOfCountedQuests) {
    // Three quests count and "free" does not. One done of three gives 33 and two give 66, not 67,
    // because the share is cut off and not rounded. Finishing only "free" leaves the progress at
    // 0.
    WriteData("quest_se.xml",
              "<q final_quest=\"c\"><s>"
              "<a type=\"click\" click_layer=\"a\"/><b type=\"click\" click_layer=\"b\"/><c type=\"click\" "
              "click_layer=\"c\"/>"
              "<free type=\"click\" click_layer=\"f\" ignore_for_game_progress=\"1\"/></s></q>");
    // The flag is "7" here and not "1", so any non-zero number has to count as set.
    WriteData("uncounted.xml",
              "<q final_quest=\"a\"><s><a type=\"click\" click_layer=\"a\" ignore_for_game_progress=\"7\"/></s></q>");
    struct Case {
        Strings done;
        uint32_t progress;
    };
    const Case cases[] = {{{}, 0}, {{"free"}, 0}, {{"a"}, 33}, {{"a", "c"}, 66}, {{"a", "b", "c"}, 100}};
    for (const Case& c : cases) {
        main_.reset();
        SetDone(c.done);
        EXPECT_EQ(Main().GetProgress(), 0u);  // not computed until asked
        Main().UpdateProgress();
        EXPECT_EQ(Main().GetProgress(), c.progress) << c.done.size();
    }
    QuestGraph uncounted(&variables_, "data\\hint_system\\uncounted.xml", "");
    uncounted.FindQuest("a")->SetDone(true);
    uncounted.UpdateProgress();
    // No quest counts in this graph, so there is no total to divide by. The result must be 0 even
    // though its one quest is done.
    EXPECT_EQ(uncounted.GetProgress(), 0u);
}

TEST_F(QuestGraphTest, SavedBlockListsQuestsInNameOrderAndLoadsOnlyKnownNames) {
    WriteData("quest_se.xml",
              "<q final_quest=\"zeta\"><s><zeta type=\"click\" click_layer=\"z\"/>"
              "<alpha type=\"dialog\" dialog=\"d\"/><mid type=\"click\" click_layer=\"m\"/></s></q>");
    Main().FindQuest("zeta")->SetDone(true);
    const std::u16string path = Engine(dir_.Path() / "state.bin");
    {
        CorvaneEngine::FileBinary file(path, true, 0);
        Main().SaveState(file);
    }
    // The block has four zero bytes, the entry count as four bytes with the lowest first, and then
    // the entries. An entry is a length byte, the name with its closing zero, and a state byte:
    // "alpha" has length 6 because the zero is counted. The lengths given to std::string are
    // needed, since a plain literal would end at its first zero byte. The entries come in name
    // order, although zeta stands first in the quest file.
    const std::string expected = std::string("\0\0\0\0\3\0\0\0", 8) + std::string("\6alpha\0\0", 8) +
                                 std::string("\4mid\0\0", 6) + std::string("\5zeta\0\1", 7);
    EXPECT_EQ(TestSupport::ReadFileBytes(dir_.Path() / "state.bin"), expected);
    EXPECT_EQ(Main().GetProgress(), 33u);  // saving updates the progress

    // A reserved value other than 0, a name the graph lacks, and no entry for "zeta".
    dir_.Write("load.bin", std::string("\7\0\0\0\3\0\0\0", 8) + std::string("\6ghost\0\1", 8) +
                               std::string("\6alpha\0\1", 8) + std::string("\4mid\0\2", 6));
    CorvaneEngine::FileBinary load(Engine(dir_.Path() / "load.bin"), false, 0);
    Main().LoadState(load);
    EXPECT_TRUE(Main().FindQuest("alpha")->IsDone());
    // The state byte for "mid" was 2, so any value other than 0 means done.
    EXPECT_TRUE(Main().FindQuest("mid")->IsDone());
    // zeta was done before loading and has no entry, so loading leaves it as it was instead of
    // clearing it.
    EXPECT_TRUE(Main().FindQuest("zeta")->IsDone());
    EXPECT_EQ(Main().FindQuest("ghost"), nullptr);

    // A block that ends inside its entries changes nothing.
    dir_.Write("short.bin", std::string("\0\0\0\0\xff\xff\xff\xff", 8) + std::string("\6alpha\0\0", 8));
    CorvaneEngine::FileBinary truncated(Engine(dir_.Path() / "short.bin"), false, 0);
    EXPECT_THROW(Main().LoadState(truncated), CorvaneEngine::FileError);
    // The entry for alpha was complete and said not done, yet alpha is still done. The states may
    // therefore be applied only after the whole block has been read.
    EXPECT_TRUE(Main().FindQuest("alpha")->IsDone());
}

TEST_F(QuestGraphTest, SpecialtyQuestsJoinOnlyTheAlternativeGraph) {
    WriteFixture();
    QuestGraph alternative(&variables_, kQuestPath, kSpecialtyPath);
    const QuestItem* rose = alternative.FindQuest("pick_rose");
    ASSERT_NE(rose, nullptr);
    EXPECT_TRUE(rose->IsAlternative());
    EXPECT_EQ(rose->GetScene(), "garden");
    EXPECT_EQ(alternative.FindCollectQuest("rose"), rose);
    // Quests from the main file keep their ordinary status in the same graph, so the mark belongs
    // to the quest and not to the graph.
    EXPECT_FALSE(alternative.FindQuest("pull_lever")->IsAlternative());
    // Only scenes of the quest file take specialty quests.
    EXPECT_EQ(alternative.FindQuest("never_loaded"), nullptr);
    EXPECT_EQ(Main().FindQuest("pick_rose"), nullptr);

    std::string inactiveFile = FixtureText("quest_specialty_se.xml");
    // The 10 is the length of active="1". The attribute is compared as text: "01" is the same
    // number but does not switch the specialty quests on.
    inactiveFile.replace(inactiveFile.find("active=\"1\""), 10, "active=\"01\"");
    WriteData("quest_specialty_se.xml", inactiveFile);
    // A new graph is needed because the earlier one read its files when it was built.
    QuestGraph inactive(&variables_, kQuestPath, kSpecialtyPath);
    EXPECT_EQ(inactive.FindQuest("pick_rose"), nullptr);
}

TEST_F(QuestGraphTest, AMissingSpecialtyFileIsOneErrorPerSceneElement) {
    // The second scene has no quests of its own, yet it produces the same error line as the first,
    // since the specialty file is tried once for each scene element.
    WriteData("quest_se.xml", "<q final_quest=\"a\"><one><a type=\"click\" click_layer=\"a\"/></one><two/></q>");
    QuestGraph alternative(&variables_, kQuestPath, kSpecialtyPath);
    const std::string line =
        "\nQuestGraph: Loading alternative quest error: could not file: "
        "\"data\\hint_system\\quest_specialty_se.xml\"!!";
    EXPECT_EQ(TakeLog(), (Strings{line, line}));
    // The errors are only logged; the quests of the main file must still be there.
    EXPECT_NE(alternative.FindQuest("a"), nullptr);
}

}  // namespace
