// The ferry house played in the real game on the built install folder (headless, private
// per-user folders, 16 ms frames on the manual clock, injected input): a new player arrives
// from the finished moor gate, is handed the key and hears the ferryman.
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

TEST_F(FerryHouseRun, ThePlayerArrivingFromTheMoorGateIsHandedTheKeyAndGreetedByTheFerryman) {
    GameRunWorld run;
    run.SkipLogosToTheMenu();
    run.CreateFirstProfile("Pia");
    NewGameThenLeaveTheMoorGateFinished(run);
    TheKeyComesByPopUp(run);
    TheFerrymanGreets(run);
    run.Stop();
}

}  // namespace
