#include "game/shell/Game.h"
#include "game/shell/GameLoader.h"
#include "framework/ProfileManagerBase.h"

#include "tests/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

TEST(TheGame, LoaderNamesTheGameAndCreatesIt) {
    TestSupport::EngineEnvironment world;
    world.WriteRegistry(false, "Brantwell Games", "Quillmoor 5 CE", "InstallPath", world.InstallFolder().string());
    // The sound and playlist lists the game reads at start (empty ones: the place's playlist is missing).
    std::filesystem::create_directories(world.InstallFolder() / "data" / "audio");
    std::ofstream(world.InstallFolder() / "data" / "audio" / "audio.xml") << "<audio/>";
    std::ofstream(world.InstallFolder() / "data" / "audio" / "playlists.xml") << "<playlists/>";
    std::filesystem::create_directories(world.InstallFolder() / "data" / "texts");
    std::ofstream(world.InstallFolder() / "data" / "texts" / "texts.xml")
        << "<texts language=\"C\"><input_letters letters=\"a\"/><game_title>Quillmoor 5 CE</game_title></texts>";
    // The place's resource lists, empty too: its models and effects are the registry's defaults.
    for (const char* place : {"common", "moor_gate"}) {
        const std::filesystem::path folder = world.InstallFolder() / "data" / "scenes" / place;
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "resources.xml") << "<resources/>";
    }
    // The place's scene files and scripts, and the lamp's videos, which the place plays from the start.
    const std::filesystem::path place = std::filesystem::path("data") / "scenes" / "moor_gate";
    std::filesystem::create_directories(world.InstallFolder() / place / "video");
    for (const char* file : {"moor_gate.xml", "moor_gate.lua", "includes.xml", "lantern_closeup.xml",
                             "lantern_closeup.lua", "video/lamp.ogv", "video/lamp.vkf", "video/lamp_alpha.ogv",
                             "video/lamp_alpha.vkf"}) {
        std::filesystem::copy_file(std::filesystem::path(CORVANE_BINARY_DIR) / "install" / place / file,
                                   world.InstallFolder() / place / file);
    }
    TheGame::GameLoader loader("");
    EXPECT_EQ(loader.GetMakerName(), u"Brantwell Games");
    EXPECT_EQ(loader.GetTitle(), u"Quillmoor 5 CE");
    EXPECT_EQ(loader.GetRegistryKey(), u"SOFTWARE\\Brantwell Games\\Quillmoor 5 CE");
    EXPECT_EQ(loader.GetDistributor(), "default");
    EXPECT_FALSE(loader.IsGameCreated());

    GameFramework::GameBase* game = loader.CreateGame();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(loader.GetGame(), game);
    EXPECT_TRUE(loader.IsGameCreated());
    EXPECT_EQ(game->GetUserFolder(),
              TestSupport::EnginePath(world.DataHome() / "Brantwell Games" / "Quillmoor 5 CE" / "default"));
    // The game's profile list was scanned at start (there are none yet) and its file written.
    ASSERT_NE(game->GetProfileManager(), nullptr);
    EXPECT_EQ(game->GetProfileManager()->GetProfileCount(), 0u);
    EXPECT_TRUE(std::filesystem::exists(world.DataHome() / "Brantwell Games" / "Quillmoor 5 CE" / "default" / "profiles.pmf"));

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
    // The title is the text database's "game_title".
    EXPECT_EQ(window.GetTitle(), u"Quillmoor 5 CE");

    loader.Shutdown();
    EXPECT_EQ(loader.GetGame(), nullptr);
    loader.Shutdown();  // twice is harmless
}

}  // namespace
