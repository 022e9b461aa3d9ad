/*
 * Starts the game through its loader on the small install that GameWorld writes, and checks the
 * result from creation to shutdown. The loader's identity strings are read first, while no game
 * exists yet. The created game is then checked through its user folder, profile list, engine
 * settings and window, and at the end the loader is shut down.
 */
#include "framework/ProfileManagerBase.h"
#include "game/shell/Game.h"
#include "game/shell/GameLoader.h"

#include "tests/engine/EngineTestSupport.h"
#include "tests/game/shell/GameWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

TEST(TheGame, LoaderNamesTheGameAndCreatesIt) {
    // Must come before the loader: its constructor writes the install path to the registry and
    // fills the install folder.
    GameShellTest::GameWorld data;
    TestSupport::EngineEnvironment& world = data.world;
    // A local loader, not GameWorld's Start(), so the world's own loader stays null and its
    // destructor shuts nothing down; the test has to call Shutdown itself.
    TheGame::GameLoader loader("");
    EXPECT_EQ(loader.GetMakerName(), u"Brantwell Games");
    EXPECT_EQ(loader.GetTitle(), u"Quillmoor 5 CE");
    EXPECT_EQ(loader.GetRegistryKey(), u"SOFTWARE\\Brantwell Games\\Quillmoor 5 CE");
    EXPECT_EQ(loader.GetDistributor(), "default");
    EXPECT_FALSE(loader.IsGameCreated());

    GameFramework::GameBase* game = loader.CreateGame();
    // Stops the test on null, since the checks below dereference the game.
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(loader.GetGame(), game);
    EXPECT_TRUE(loader.IsGameCreated());
    // The folder is built from maker, title and distributor, here "default".
    EXPECT_EQ(game->GetUserFolder(),
              TestSupport::EnginePath(world.DataHome() / "Brantwell Games" / "Quillmoor 5 CE" / "default"));
    // The game's profile list was scanned at start (there are none yet) and its file written.
    ASSERT_NE(game->GetProfileManager(), nullptr);
    EXPECT_EQ(game->GetProfileManager()->GetProfileCount(), 0u);
    EXPECT_TRUE(
        std::filesystem::exists(world.DataHome() / "Brantwell Games" / "Quillmoor 5 CE" / "default" / "profiles.pmf"));

    // The base's settings with the game's video mode and icon: a full-screen 1366 x 768 game.
    CorvaneEngine::EngineSettings settings;
    game->GetEngineSettings(settings);
    EXPECT_EQ(settings.videoMode, "1366x768x32");
    EXPECT_EQ(settings.windowIconResource, 101u);
    EXPECT_TRUE(settings.fullScreenDefault);
    EXPECT_TRUE(settings.saveConfigurationAtEnd);
    EXPECT_FLOAT_EQ(game->GetDefaultMusicVolume(), 0.7f);
    EXPECT_FLOAT_EQ(game->GetDefaultEnvironmentVolume(), 0.7f);
    EXPECT_FLOAT_EQ(game->GetDefaultSoundVolume(), 0.7f);
    EXPECT_FLOAT_EQ(game->GetDefaultVoiceVolume(), 0.7f);
    const CorvaneEngine::Window& window = *CorvaneEngine::Window::Instance();
    EXPECT_EQ(window.GetGameWidth(), 1366u);
    EXPECT_EQ(window.GetGameHeight(), 768u);
    EXPECT_TRUE(window.IsFullScreen());
    // The title is the text database's "game_title/ce_full".
    EXPECT_EQ(window.GetTitle(), u"Quillmoor 5: Collector's Edition");

    // Deletes the game, so the game pointer must not be used from here on.
    loader.Shutdown();
    EXPECT_EQ(loader.GetGame(), nullptr);
    loader.Shutdown();  // twice is harmless
}

}  // namespace
