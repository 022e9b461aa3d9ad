/*
 * Plays through the sample's own hint data, so a change to those XML files can fail here without
 * any change to the code. The fixture points the engine's file manager at the source tree, and
 * Load() builds a separate hint system from the navigation, quest and specialty files that share a
 * suffix. One test sets quest states directly and asks for hints; the other sends completion
 * events and follows the progress they cause.
 */
#include <functional>
#include <string>
#include <vector>

#include "quest/QuestGraph.h"
#include "quest/QuestItem.h"
#include "quest/hints/HintResult.h"
#include "quest/hints/HintSystem.h"
#include "tests/quest/QuestTestSupport.h"

namespace {

using Ostrel::HintResult;
using Ostrel::HintSystem;
using Strings = std::vector<std::string>;

// The sample's hint data, read from its sources (the build copies them unchanged).
class SampleHintsTest : public QuestTest::QuestFixture {
protected:
    // Paths below `data` now resolve inside the sample folder, while user files go to the
    // fixture's temporary directory. This must happen before the first Load(); messages logged up
    // to here are dropped.
    SampleHintsTest() {
        CorvaneEngine::FileManager::Instance(new CorvaneEngine::FileManager(
            Engine(std::filesystem::path(CORVANE_SOURCE_DIR) / "sample"), Engine(dir_.Path() / "user"), false));
        TakeLog();
    }

    // The caller owns the result, so two systems can stand side by side with their own quest
    // states. They still share `variables_`.
    std::unique_ptr<HintSystem> Load(const std::string& part) {
        const std::string folder = "data\\hint_system\\";
        return std::make_unique<HintSystem>(
            Ostrel::HintSystemSettings{&variables_, folder + "navigation_" + part + ".xml",
                                       folder + "quest_" + part + ".xml", folder + "quest_specialty_" + part + ".xml"});
    }
};

TEST_F(SampleHintsTest, MainGameHintAtEachLocationAsTheQuestsAreDone) {
    const QuestTest::HintCase cases[] = {
        {{}, "moor_gate", "key", 1, ""},
        {{}, "ferry_house", "ferryman", 1, ""},
        {{"greet_ferryman", "take_coin"}, "ferry_house", "to_moor_gate", 0, ""},
        {{"find_key"}, "moor_gate", "to_ferry_house", 0, ""},
        {{"find_key"}, "ferry_house", "chest", 1, "key"},
        {{"find_key", "open_chest"}, "ferry_house", "ferryman", 1, ""},
        {{"find_key", "open_chest", "greet_ferryman", "take_coin"}, "ferry_house", "ferry", 1, ""},
        {{"find_key", "open_chest", "greet_ferryman", "take_coin"}, "moor_gate", "to_ferry_house", 0, ""},
        {{"find_key", "open_chest", "greet_ferryman", "take_coin", "board_ferry"}, "moor_gate", "", 1, "old"},
        {{"find_key", "open_chest", "greet_ferryman", "take_coin", "board_ferry"}, "ferry_house", "", 1, "old"},
    };
    // Every case gets a fresh system, since the quests marked done by one would otherwise count in
    // the next.
    for (const QuestTest::HintCase& c : cases) QuestTest::ExpectHint(*Load("se"), c);
    EXPECT_EQ(Load("se")->GetMainQuestGraph().FindQuest("open_chest")->GetGlints(), Strings{"chest_glint"});
}

TEST_F(SampleHintsTest, BothGameplaysFollowTheirCompletionEvents) {
    const std::unique_ptr<HintSystem> main = Load("se");
    main->OnItemCollected("key");
    main->OnItemApplied("key", "chest");
    main->OnLayerClicked("ferry", "ferry_house");
    // The ferry click completes its quest although the ferryman and the coin are still open: an
    // event does not check what the hints would ask for first. That makes 3 of 5 quests, or 60
    // percent.
    EXPECT_EQ(main->GetMainQuestGraph().GetProgress(), 60u);
    EXPECT_EQ(main->GetAlternativeQuestGraph().GetProgress(), 60u);
    HintResult hint;
    main->GetHint("ferry_house", hint);
    // Boarding the ferry is the final quest, so the hints stop even though two quests remain
    // undone.
    EXPECT_EQ(hint.layers, "");

    const std::unique_ptr<HintSystem> bonus = Load("ce");
    bonus->GetHint("moor_gate_dusk", hint);
    EXPECT_EQ(hint.layers, "oar_blade");
    // All four parts have to be collected before the hint moves on from the first of them to the
    // lantern post.
    for (const char* part : {"oar_blade", "oar_shaft", "oar_grip", "tinderbox"}) bonus->OnItemCollected(part);
    bonus->GetHint("moor_gate_dusk", hint);
    EXPECT_EQ(hint.layers, "lantern_post");
    bonus->OnMiniGameCompleted("light_lantern");
    EXPECT_EQ(bonus->GetMainQuestGraph().GetProgress(), 100u);
    bonus->GetHint("moor_gate_dusk", hint);
    EXPECT_EQ(hint.layers, "");
    // Every event matched a quest; the inactive specialty files add nothing.
    for (const std::string& line : TakeLog()) EXPECT_EQ(line.find("Vadara"), std::string::npos) << line;
}

}  // namespace
