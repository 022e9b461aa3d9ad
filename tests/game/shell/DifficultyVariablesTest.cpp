// The difficulty record published as script variables, and read back as the menu stores a
// choice.
#include "game/shell/DifficultyVariables.h"

#include <gtest/gtest.h>

#include "game/shell/DifficultySettings.h"
#include "scene/SceneVariableManager.h"

namespace {

TEST(DifficultyVariables, TheDefaultRecordAndAChosenOneAreWrittenInTableOrderAndReadBack) {
    SceneTools::SceneVariableManager store;
    TheGame::DifficultyVariables::Apply(TheGame::DifficultySettings{}, store);
    EXPECT_EQ(store.GetVariable("_difficulty_level_hos_penatly"), "off");
    EXPECT_EQ(store.GetVariable("_difficulty_level_sparkles_hidden_object"), "on");
    // Numbers are stored as text with six decimals, while the two switches are stored as "on" and
    // "off".
    EXPECT_EQ(store.GetVariable("_difficulty_level_hint"), "30.000000");
    EXPECT_EQ(store.GetVariable("_difficulty_level_skip"), "30.000000");
    EXPECT_EQ(store.GetVariable("_difficulty_level_sparkles_scenes"), "6.000000");
    EXPECT_EQ(store.GetVariables().size(), 5u);  // the mode is the profiles screen's

    TheGame::DifficultySettings chosen;
    chosen.mode = 2;
    chosen.rapidClickPenaltyOn = true;
    chosen.hiddenObjectSparklesOn = false;
    chosen.hintTime = 60.0f;
    chosen.skipTime = 0.0f;
    chosen.sceneSparkleTime = 9.0f;
    // Applied to the same store, so the values of the default record are replaced and not added
    // to.
    TheGame::DifficultyVariables::Apply(chosen, store);
    EXPECT_EQ(store.GetVariable("_difficulty_level_skip"), "0.000000");
    // Set by hand because Apply does not write the mode, although ReadVariables does read it.
    store.SetVariable("_difficulty_level_mode", "2");

    TheGame::DifficultySettings read;
    read.ReadVariables(store);
    EXPECT_EQ(read.mode, 2);
    EXPECT_TRUE(read.rapidClickPenaltyOn);
    EXPECT_FALSE(read.hiddenObjectSparklesOn);
    EXPECT_FLOAT_EQ(read.hintTime, 60.0f);
    // The stored skip time of "0.000000" comes back as skipsOn being false: a time of zero means
    // no skips, not an immediate one.
    EXPECT_FALSE(read.skipsOn);
    EXPECT_FLOAT_EQ(read.sceneSparkleTime, 9.0f);
}

}  // namespace
