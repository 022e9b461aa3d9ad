// The sample played from the logos to the final credits, in process, in a window of the
// game's own size: the moor gate (PlaythroughSteps.h), the ferry house (FerryHouseSteps.h),
// the way out through the menu, the saves on disk, and a later start that goes on where the
// player left (RestartSteps.h); and, on a route of its own that stops at the dealt cards, the
// card game's instructions.
#include <gtest/gtest.h>

#include "engine/graphics/Image.h"
#include "engine/graphics/RenderSystem.h"
#include "tests/game/FerryHouseSteps.h"
#include "tests/game/PlaythroughSteps.h"
#include "tests/game/RestartSteps.h"

namespace {

TEST(Playthrough, TheGameFillsAWindowOfItsOwnSizeOnAWideHeadlessDesktop) {
    Playthrough::Route route;
    route.Run().Frames(1);
    CorvaneEngine::Image screen;
    CorvaneEngine::RenderSystem::Instance()->ReadScreen(screen);
    EXPECT_EQ(screen.GetWidth(), 1366u);
    EXPECT_EQ(screen.GetHeight(), 768u);
}

TEST(Playthrough, FromTheLogosToTheFinalCredits) {
    using namespace FerryHouseSteps;
    using namespace RestartSteps;
    Playthrough::Route route;
    GameRunWorld& run = route.Run();
    ASSERT_NO_FATAL_FAILURE(route.LogosToTheWelcomeWindow());
    ASSERT_NO_FATAL_FAILURE(route.WelcomeAs("Pia"));
    ASSERT_NO_FATAL_FAILURE(route.NewCasualGame());
    ASSERT_NO_FATAL_FAILURE(route.FindTheFirstList());
    ASSERT_NO_FATAL_FAILURE(route.DealTheCardPairs());
    ASSERT_NO_FATAL_FAILURE(route.PlayTheCardPairs());

    ASSERT_NO_FATAL_FAILURE(WalkToTheFerryHouse(run));
    ASSERT_NO_FATAL_FAILURE(TheKeyComesByPopUp(run, "playthrough_6_key_pop_up_683x384.png"));
    ASSERT_NO_FATAL_FAILURE(TheFerrymanGreets(run));
    ASSERT_NO_FATAL_FAILURE(AHintRingsTheChestAndTheKey(run));
    ASSERT_NO_FATAL_FAILURE(TheKeyOpensTheChest(run));
    ASSERT_NO_FATAL_FAILURE(TheShelfGivesTheCoinAndThePiece(run));
    ASSERT_NO_FATAL_FAILURE(TheDiaryOpensAndCloses(run));
    ASSERT_NO_FATAL_FAILURE(EscapeThenMainMenuThenQuit(run, "playthrough_8_back_in_menu_683x384.png"));
    ASSERT_NO_FATAL_FAILURE(TheSavesHoldTheFerryHouse(run));
    run.Stop();
    ASSERT_NO_FATAL_FAILURE(ExpectTheFinishedMoorGateOnDisk(run));

    run.Restart();
    ASSERT_NO_FATAL_FAILURE(ExpectTheMenuOfTheSavedGame(run));
    ASSERT_NO_FATAL_FAILURE(ContinueInTheFerryHouse(run));
    ASSERT_NO_FATAL_FAILURE(TheMapLeadsToTheClearedMoorGate(run));
    ASSERT_NO_FATAL_FAILURE(WalkToTheFerryHouse(run));
    ASSERT_NO_FATAL_FAILURE(TheFerryEndsTheGame(run));
}

TEST(Playthrough, TheCardGameShowsHowToPlayBesideTheFieldOnTheInstructionButton) {
    Playthrough::Route route;
    ASSERT_NO_FATAL_FAILURE(route.LogosToTheWelcomeWindow());
    ASSERT_NO_FATAL_FAILURE(route.WelcomeAs("Pia"));
    ASSERT_NO_FATAL_FAILURE(route.NewCasualGame());
    ASSERT_NO_FATAL_FAILURE(route.FindTheFirstList());
    ASSERT_NO_FATAL_FAILURE(route.DealTheCardPairs());
    ASSERT_NO_FATAL_FAILURE(route.TheInstructionsShowAndHide());
}

}  // namespace
