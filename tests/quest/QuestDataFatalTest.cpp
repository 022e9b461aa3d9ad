/*
 * Checks that defects in the quest, specialty and navigation files stop loading with an exact
 * message. The first test writes all three files for each case and builds a whole HintSystem, so
 * it also covers names that one file takes from another. The second builds only a QuestGraph and
 * goes through the quest kinds one by one. Both run the constructor inside FatalText and compare
 * the text it returns.
 */
#include <string>

#include "quest/QuestGraph.h"
#include "quest/hints/HintSystem.h"
#include "tests/quest/QuestTestSupport.h"

namespace {

class QuestDataFatalTest : public QuestTest::QuestFixture {};

// Each case breaks one thing in otherwise sound files; loading the hint system (all four
// graphs) stops with exactly the message.
TEST_F(QuestDataFatalTest, BrokenDataStopsTheGameWithAMessageNamingTheDefect) {
    // The sound versions that a case uses for the files it does not break. The garden has its own
    // element because a transition must lead to a declared location; that element may come after
    // the transition that names it.
    const std::string navigation = "<n><hall><garden layer=\"g\"/></hall><garden/></n>";
    const std::string quests = "<q final_quest=\"a\"><hall><a type=\"click\" click_layer=\"x\"/></hall></q>";
    const std::string specialty = "<s active=\"1\"/>";
    struct Case {
        const char* what;
        std::string quests;
        std::string specialty;
        std::string navigation;
        std::string message;
    };
    // Messages are compared character for character, so spacing and punctuation count. Names are
    // unique across both quest files: a specialty quest called a clashes with the ordinary one. In
    // the duplicated prerequisite, b stands after a in the file and is still found, so
    // dependencies are resolved once the quests are read. Two transitions clash by destination
    // even when their layers differ. In the unknown condition quest, a is known from the quest
    // file, so only nothing can fail. Position 11 is the n of the closing tag, after 3, 6 and 2
    // characters.
    const Case cases[] = {
        {"no final quest", "<q><hall/></q>", specialty, navigation,
         "final_quest attribute not found in data\\hint_system\\quest_se.xml"},
        {"a quest without type", "<q final_quest=\"a\"><hall><a click_layer=\"x\"/></hall></q>", specialty, navigation,
         "type attribute not found in data\\hint_system\\quest_se.xml"},
        {"one quest name in two scenes",
         "<q final_quest=\"a\"><hall><a type=\"click\" click_layer=\"x\"/></hall>"
         "<garden><a type=\"dialog\" dialog=\"d\"/></garden></q>",
         specialty, navigation, "Hint system: Quest 'a' already exist!"},
        {"one collected item in two quests",
         "<q final_quest=\"a\"><hall><a type=\"inventory_item\" inventory_item=\"k\"/>"
         "<b type=\"inventory_item\" inventory_item=\"k\"/></hall></q>",
         specialty, navigation, "Hint system: Get inventory item quest with item 'k' is already exist!"},
        {"an apply quest with an empty item",
         "<q final_quest=\"a\"><hall><a type=\"apply_item\" inventory_item=\"\" drop_zone=\"z\"/></hall></q>",
         specialty, navigation, "Vadara: Quest 'a' has empty item name !"},
        {"a condition quest without highlight",
         "<q final_quest=\"a\"><hall><a type=\"condition\" condition=\"v='1'\"/></hall></q>", specialty, navigation,
         "Vadara: Quest 'a' has no layer to highlight!"},
        {"a prerequisite naming no quest",
         "<q final_quest=\"a\"><hall><a type=\"click\" click_layer=\"x\"><dependency><b/></dependency></a></hall></q>",
         specialty, navigation, "Hint system: Can't find 'b' quest to set dependency for 'a'!"},
        {"a duplicated prerequisite",
         "<q final_quest=\"a\"><hall><a type=\"click\" click_layer=\"x\"><dependency><b/><b/></dependency></a>"
         "<b type=\"click\" click_layer=\"y\"/></hall></q>",
         specialty, navigation, "Hint system: Parent quest 'b' for 'ais already exist!"},
        {"a specialty file without active", quests, "<s/>", navigation,
         "AutoTest: active attribute not found in data\\hint_system\\quest_specialty_se.xml"},
        {"a specialty quest without type", quests, "<s active=\"1\"><hall><b click_layer=\"y\"/></hall></s>",
         navigation, "AutoTest: type attribute not found in data\\hint_system\\quest_specialty_se.xml"},
        {"a specialty quest repeating a quest name", quests,
         "<s active=\"1\"><hall><a type=\"click\" click_layer=\"y\"/></hall></s>", navigation,
         "Hint system: Quest 'a' already exist!"},
        {"one location twice", quests, specialty, "<n><hall/><garden/><hall/></n>",
         "Hints navigation: Location 'hall' already exist!"},
        {"two transitions to one location", quests, specialty,
         "<n><hall><garden layer=\"a\"/><garden layer=\"b\"/></hall><garden/></n>",
         "Transition to 'garden' is already exist!"},
        {"an unknown location", quests, specialty, "<n><hall><cellar layer=\"c\"/></hall></n>",
         "Hints: Cannot find 'cellar' location!"},
        {"an unknown quest in a condition", quests, specialty,
         "<n><hall><garden layer=\"g\" condition=\"a ^ ! nothing\"/></hall><garden/></n>",
         "Ostrel::Transition constructor.\n No such quest 'nothing' in quest graph"},
        {"malformed navigation", quests, specialty, "<n><hall></n>",
         "XML format error in file '" + QuestTest::Utf8(Engine(dir_.Path())) +
             "\\data\\hint_system\\navigation_se.xml' at position 11: Start-end tags mismatch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All three files are written again for each case; otherwise the broken file of an earlier
        // case would still be there and stop the load first.
        WriteData("quest_se.xml", c.quests);
        WriteData("quest_specialty_se.xml", c.specialty);
        WriteData("navigation_se.xml", c.navigation);
        // The constructor does the loading, so creating the object is the whole action; the object
        // is not used afterwards.
        const std::string message = FatalText([&] {
            Ostrel::HintSystem hints({&variables_, kNavigationPath, kQuestPath, kSpecialtyPath});
        });
        EXPECT_EQ(message, c.message);
        // The abort line must be the last log entry and carry the same text, so nothing may be
        // logged after it.
        EXPECT_EQ(TakeLog().back(), "PROGRAM ABORTING: " + c.message + "\n");
    }
}

// Every kind names its key attribute; a quest element without it cannot be built.
TEST_F(QuestDataFatalTest, AQuestWithoutItsKindsKeyAttributeIsFatal) {
    WriteData("navigation_se.xml", "<n><hall/></n>");
    // Pairs of a quest type and the attribute it cannot do without. The two differ for apply_item,
    // click and complete_mini_game, and both item kinds share inventory_item.
    const char* const kinds[][2] = {{"inventory_item", "inventory_item"},
                                    {"apply_item", "inventory_item"},
                                    {"dialog", "dialog"},
                                    {"condition", "condition"},
                                    {"click", "click_layer"},
                                    {"complete_mini_game", "mini_game_name"}};
    for (const auto& [type, key] : kinds) {
        SCOPED_TRACE(type);
        // A highlight layer and a drop zone are given for every kind, so the key attribute is what
        // is missing and a condition quest does not fail over its highlight instead. The text
        // starts as a std::string because two plain character pointers cannot be joined with a
        // plus.
        WriteData("quest_se.xml", std::string("<q final_quest=\"a\"><hall><a type=\"") + type +
                                      "\" highlight_layer=\"h\" drop_zone=\"z\"/></hall></q>");
        // For click the message must read: Hint system: Quest 'a' has no 'click_layer' attribute
        // in data\hint_system\quest_se.xml. It names the missing attribute, not the type of the
        // quest.
        EXPECT_EQ(
            FatalText([&] { Ostrel::QuestGraph graph(&variables_, kQuestPath, ""); }),
            std::string("Hint system: Quest 'a' has no '") + key + "' attribute in data\\hint_system\\quest_se.xml");
    }
}

}  // namespace
