// The ferry house played in the real game on the built install folder (headless, private
// per-user folders, 16 ms frames on the manual clock, injected input): a new player arrives
// from the finished moor gate, is handed the key, hears the ferryman, finds the ferry waiting
// for the chest, opens the chest with a hint's help, empties the shelf, looks into the diary,
// pauses over it, and leaves through the pause window and the main menu; the saves then hold
// what was done.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/play/PlayGameLogicMaker.h"
#include "game/shell/GameLogicMaker.h"
#include "tests/game/FerryHouseSteps.h"

namespace {

using GameRunTest::GameRunWorld;
using namespace FerryHouseSteps;

class FerryHouseRun : public ::testing::Test {
protected:
    void SetUp() override { TheGame::GameLogicMaker::Install(std::make_unique<TheGame::PlayGameLogicMaker>()); }
    void TearDown() override { TheGame::GameLogicMaker::Install(nullptr); }
};

TEST_F(FerryHouseRun, ThePlayerFromTheMoorGateOpensTheChestEmptiesTheShelfAndLeavesThroughTheMenu) {
    // The window the whole route plays in: one client pixel per GUI unit.
    GameRunWorld run(GameRunTest::kInstall, "sample", GameRunTest::GameWindow::GameSize);
    run.SkipLogosToTheMenu();
    run.CreateFirstProfile("Pia");
    NewGameThenLeaveTheMoorGateFinished(run);
    TheKeyComesByPopUp(run);
    TheFerrymanGreets(run);
    TheFerryWaitsForTheChest(run);
    AHintRingsTheChestAndTheKey(run);
    TheKeyOpensTheChest(run);
    TheShelfGivesTheCoinAndThePiece(run);
    TheDiaryOpensAndCloses(run);
    ThePauseWindowReadsTheSameOverTheOpenDiary(run);
    EscapeThenMainMenuThenQuit(run);
    TheSavesHoldTheFerryHouse(run);
    run.Stop();
}

}  // namespace
