// The sample played from the logos on, in process, in a window of the game's own size: see
// PlaythroughSteps.h for the steps.
#include <gtest/gtest.h>

#include "engine/graphics/Image.h"
#include "engine/graphics/RenderSystem.h"
#include "tests/game/PlaythroughSteps.h"

namespace {

TEST(Playthrough, TheGameFillsAWindowOfItsOwnSizeOnAWideHeadlessDesktop) {
    Playthrough::Route route;
    route.Run().Frames(1);
    CorvaneEngine::Image screen;
    CorvaneEngine::RenderSystem::Instance()->ReadScreen(screen);
    EXPECT_EQ(screen.GetWidth(), 1366u);
    EXPECT_EQ(screen.GetHeight(), 768u);
}

TEST(Playthrough, FromTheLogosThroughTheMoorGate) {
    Playthrough::Route route;
    ASSERT_NO_FATAL_FAILURE(route.LogosToTheWelcomeWindow());
    ASSERT_NO_FATAL_FAILURE(route.WelcomeAs("Pia"));
    ASSERT_NO_FATAL_FAILURE(route.NewCasualGame());
    ASSERT_NO_FATAL_FAILURE(route.FindTheFirstList());
    ASSERT_NO_FATAL_FAILURE(route.PlayTheCardPairs());
}

}  // namespace
