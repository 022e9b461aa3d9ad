// The real loader and game in this process, on the built install folder: headless (SDL's
// dummy drivers), a private per-user folder, a fixed number of 16 ms frames on the manual clock,
// then the screen read back and compared with the reviewed picture of the first place and
// the game's title over it;
// nothing in the log is an error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/MessageManager.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/RenderSystem.h"
#include "framework/GameBase.h"
#include "game/shell/GameLoader.h"
#include "particles/CEmberRandom.h"
#include "platform/system/Utf8.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/HalfSizeScreen.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kParticleSeed = 1235;
const fs::path kInstall = fs::path(CORVANE_BINARY_DIR) / "install";
// The game's 1366 x 768 window does not fit the dummy driver's 1024 x 768 desktop, so the
// window, and the scene in it, is made smaller: 924 x 518 pixels, kept here at half size.
const fs::path kGolden = fs::path(CORVANE_SOURCE_DIR) / "tests/game/data/first_place_window_462x259.png";
constexpr int kFrames = 10;
constexpr uint32_t kFrameMs = 16;

// Runs the game on an install folder for the frames and gives the last one as shown. The
// game runs in a window, so that its screen is the game's 1366 x 768 pixels whatever the
// dummy driver's desktop; the per-user folder is named after the distributor.
TestSupport::Picture RunGame(TestSupport::EngineEnvironment& world, const fs::path& install,
                             const std::string& distributor) {
    world.WriteRegistry(false, "Brantwell Games", "Quillmoor 5 CE", "InstallPath", install.string());
    const fs::path user = world.DataHome() / "Brantwell Games" / "Quillmoor 5 CE" / distributor;
    fs::create_directories(user);
    std::ofstream(user / "Quillmoor 5 CE.ini") << "v_fullscreen 0\r\n";
    // The place's mist draws its puffs from the particle kit's random numbers.
    EmberParticles::CEmberRandom::Instance().ResetForTesting(kParticleSeed);
    TheGame::GameLoader loader("");
    GameFramework::GameBase* game = loader.CreateGame();
    // Frames of exactly their length, so the place's drifting leaves are where they were.
    world.Clock().SetAutoStep(0);
    for (int frame = 0; frame < kFrames; ++frame) {
        world.Clock().Advance(kFrameMs);
        game->Frame();
    }
    CorvaneEngine::Image screen;
    CorvaneEngine::RenderSystem::Instance()->ReadScreen(screen);
    for (const auto& message : CorvaneEngine::MessageManager::Instance()->GetMessages()) {
        EXPECT_LT(message.kind, CorvaneEngine::MessageManager::kError) << Platform::ToUtf8(message.text);
    }
    loader.Shutdown();
    return TestSupport::HalfSizeScreen(screen);
}

TEST(SampleRun, TheGameShowsTheFirstPlace) {
    TestSupport::EngineEnvironment world;
    const std::string problem = TestSupport::CompareWithGolden(kGolden, RunGame(world, kInstall, "sample"), 2);
    EXPECT_TRUE(problem.empty()) << problem;
}

TEST(SampleRun, TheGameShowsTheSamePlaceFromThePackAlone) {
    TestSupport::EngineEnvironment world;
    fs::create_directories(world.InstallFolder() / "data");
    fs::copy_file(kInstall / "data" / "pack0.pak", world.InstallFolder() / "data" / "pack0.pak");
    // The distributor file is read from disk before the pack is mounted: "default" here.
    const std::string problem = TestSupport::CompareWithGolden(kGolden, RunGame(world, world.InstallFolder(), "default"), 2);
    EXPECT_TRUE(problem.empty()) << problem;
}

}  // namespace
