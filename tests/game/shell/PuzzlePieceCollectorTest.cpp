// The collector of puzzle pieces: requests from the scripts, the achievement variables, the
// log line and the profile's flags.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "game/shell/ExtrasPuzzleCollectorState.h"
#include "game/shell/PuzzlePieceCollector.h"
#include "scene/SceneVariableManager.h"

namespace {

using TheGame::ExtrasPuzzle;
using TheGame::PuzzlePieceCollector;

// Drives the collector the way scripts do: a test writes a piece number as text into a variable,
// runs Update and reads back the other variables, the collected set and the log. Scripts count
// pieces from 1 while the set counts from 0. The fixture installs a message manager for the log
// before binding the collector to the variables, and removes it at the end. The later tests carry
// the set through the profile's flags and back.
class PuzzlePieceCollectorTest : public ::testing::Test {
protected:
    PuzzlePieceCollectorTest() {
        CorvaneEngine::MessageManager::Instance(new CorvaneEngine::MessageManager(u"Test", u"", false, false, u""));
        collector_.BindVariables(variables_);
    }
    ~PuzzlePieceCollectorTest() override { CorvaneEngine::MessageManager::Reset(); }

    // Writing the variable is just a request; Update consumes it and leaves the variable empty, so
    // the same number can be asked for again.
    void PickUp(const std::string& number) {
        variables_.SetVariable("_extras_puzzle_piece_collected", number);
        collector_.Update();
    }
    // Copies the lines and then clears the list, so a second call returns just what was logged in
    // between. A call whose result is dropped discards earlier lines.
    static std::vector<std::string> TakeLog() {
        std::vector<std::string> lines;
        auto* log = CorvaneEngine::MessageManager::Instance();
        for (const auto& message : log->GetMessages()) lines.push_back(CorvaneEngine::ToNarrowString(message.text));
        log->ClearMessageList();
        return lines;
    }

    // Declared before the collector bound to it, so it is destroyed after the collector.
    SceneTools::SceneVariableManager variables_;
    PuzzlePieceCollector collector_;
};

TEST_F(PuzzlePieceCollectorTest, BindingCreatesTheThreeVariablesEmpty) {
    for (const char* name : {"_extras_puzzle_piece_collected", "_achievment_07", "_achievment_07_id"}) {
        EXPECT_EQ(variables_.GetVariables().count(name), 1u) << name;
        EXPECT_EQ(variables_.GetVariable(name), "") << name;
    }
    collector_.Update();
    EXPECT_TRUE(collector_.GetCollected().empty());
    EXPECT_EQ(variables_.GetVariable("_achievment_07"), "");
}

TEST_F(PuzzlePieceCollectorTest, APieceTakenTwiceIsKeptOnceAndReportedBothTimes) {
    TakeLog();
    for (int time = 0; time < 2; ++time) {
        // Emptied before each round, so the "1" found below must have been written by this pick-up
        // and not left from the previous one.
        variables_.SetVariable("_achievment_07", "");
        PickUp("7");
        EXPECT_EQ(variables_.GetVariable("_achievment_07"), "1");
        EXPECT_EQ(variables_.GetVariable("_achievment_07_id"), "7");
        EXPECT_EQ(variables_.GetVariable("_extras_puzzle_piece_collected"), "");
    }
    EXPECT_EQ(collector_.GetCollected(), (std::set<uint32_t>{6}));
    const std::vector<std::string> log = TakeLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), "Puzzle piece added 6"), 2) << ::testing::PrintToString(log);
}

TEST_F(PuzzlePieceCollectorTest, OnlyPiecesOneToTheCountReachTheSavedFlags) {
    // "12x" reads as 12 and is kept as 11. "36" becomes 35, one past the last flag, and 0 minus
    // one wraps round to 0xFFFFFFFF; both stay in the set but have no flag to go to.
    for (const char* number : {"1", "35", "0", "abc", "36", "12x"}) PickUp(number);
    EXPECT_EQ(collector_.GetCollected(),
              (std::set<uint32_t>{0, 11, 34, 35, 0xFFFFFFFFu}));  // "0" and "abc" both read as 0, minus one.
    ExtrasPuzzle::CollectorState state;
    collector_.SaveState(state);
    ASSERT_EQ(state.flags.size(), ExtrasPuzzle::kPieceCount);
    for (uint32_t i = 0; i < ExtrasPuzzle::kPieceCount; ++i) {
        EXPECT_EQ(state.flags[i], (i == 0 || i == 11 || i == 34) ? 1u : 0u) << i;
    }
    PuzzlePieceCollector restored;
    restored.RestoreState(state);
    EXPECT_EQ(restored.GetCollected(), (std::set<uint32_t>{0, 11, 34}));
}

TEST_F(PuzzlePieceCollectorTest, AStateOfAnyOtherLengthRestoresNothing) {
    PickUp("3");
    // No flags, one too few and one too many. The piece picked up above shows in the first round
    // that a rejected state also empties the set.
    for (const size_t length : {size_t{0}, size_t{34}, size_t{36}}) {
        ExtrasPuzzle::CollectorState state;
        state.flags.assign(length, 1u);
        collector_.RestoreState(state);
        EXPECT_TRUE(collector_.GetCollected().empty()) << length;
        EXPECT_TRUE(PuzzlePieceCollector::CollectedOf(state).empty()) << length;
    }
}

}  // namespace
