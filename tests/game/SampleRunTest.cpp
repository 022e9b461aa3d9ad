// The real loader and game in this process, on the built install folder (headless, private
// per-user folders, 16 ms frames on the manual clock, injected input): the logos play, the
// welcome window of the main menu takes a first player's typed name, the menu opens on it
// and the difficulty window gives the profile the expert choice; "New game" asks a new
// profile for a difficulty, then enters the start place with the inventory bar locked up.
// The screens are compared with reviewed pictures read back from the software device, the
// profile list and the profile are read back from disk, and nothing in the log is an error.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FileManager.h"
#include "engine/gui/GUIWindow.h"
#include "game/play/GameLogic.h"
#include "game/play/PlayGameLogicMaker.h"
#include "game/play/hud/HUDManager.h"
#include "game/play/inventory/Inventory.h"
#include "game/shell/GUIGameUI.h"
#include "game/shell/GameLogicMaker.h"
#include "game/shell/Profile.h"
#include "game/shell/ProfileManager.h"
#include "tests/game/GameRunWorld.h"
#include "tests/game/SavedProfiles.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using GameRunTest::GameRunWorld;

// The profile files of the per-user folder's profile list.
std::vector<fs::path> ProfileFiles(const fs::path& userFolder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(userFolder / "profiles")) {
        if (entry.path().extension() == ".upf") files.push_back(entry.path());
    }
    return files;
}

// Half a second of fade-in, then the first logo as shown; skipped by clicks, the logos
// hand over to the menu, which opens on the welcome window.
void ExpectTheOpeningScreens(GameRunWorld& run) {
    run.Frames(60);
    EXPECT_EQ(run.ScreenProblem("logo_window_462x259.png"), "");
    EXPECT_EQ(run.Variable("_activate_main_menu"), "");
    run.SkipLogosToTheMenu();
    EXPECT_EQ(run.Variable("_activate_main_menu"), "ok");
    EXPECT_EQ(run.ScreenProblem("welcome_window_462x259.png"), "");
}

TEST(SampleRun, LogosThenTheWelcomeWindowMakeAFirstProfileWhoseChoicesAreOnDisk) {
    GameRunWorld run;
    ExpectTheOpeningScreens(run);

    run.CreateFirstProfile("ada");
    EXPECT_EQ(run.Variable("_engine_is_any_profile"), "1");
    EXPECT_EQ(run.ScreenProblem("main_menu_window_462x259.png"), "");
    run.ClickMenuLayer("window_main_menu/controls/button_difficulty");
    run.Frames(20);
    run.ClickMenuLayer("window_difficulty/controls/button_expert");
    run.Frames(20);
    // The choice is kept in the profile; it is saved with the profile's next save.
    auto* active = run.Game().GetMainMenu()->GetActiveProfile();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->GetDifficulty().mode, 2);
    EXPECT_TRUE(active->GetDifficulty().rapidClickPenaltyOn);
    const fs::path user = run.UserFolder();
    run.Stop();

    EXPECT_TRUE(fs::is_regular_file(user / "profiles.pmf"));
    const std::vector<fs::path> profiles = ProfileFiles(user);
    ASSERT_EQ(profiles.size(), 1u);
    // The profile's folder holds one folder per gameplay.
    const fs::path folder = fs::path(profiles[0]).replace_extension();
    EXPECT_TRUE(fs::is_directory(folder / "se"));
    EXPECT_TRUE(fs::is_directory(folder / "ce"));
    CorvaneEngine::FileManager::Instance(new CorvaneEngine::FileManager(TestSupport::EnginePath(GameRunTest::kInstall),
                                                                        TestSupport::EnginePath(user), false));
    {
        TheGame::ProfileManager fromDisk(TestSupport::EnginePath(user));
        ASSERT_EQ(fromDisk.GetProfileCount(), 1u);
        auto* ada = static_cast<TheGame::Profile*>(fromDisk.GetCurrentProfile());
        ASSERT_NE(ada, nullptr);
        EXPECT_EQ(ada->GetDisplayName(), u"ada");
    }
    CorvaneEngine::FileManager::Reset();
}

TEST(SampleRun, TheDataPackAloneShowsTheSameOpeningScreens) {
    TestSupport::TempDir install;
    fs::create_directories(install.Path() / "data");
    fs::copy_file(GameRunTest::kInstall / "data" / "pack0.pak", install.Path() / "data" / "pack0.pak");
    // The logos lie beside the data, never in the pack.
    fs::copy(GameRunTest::kInstall / "logos", install.Path() / "logos", fs::copy_options::recursive);
    // The distributor file is read from disk before the pack is mounted: "default" here.
    GameRunWorld run(install.Path(), "default");
    ExpectTheOpeningScreens(run);
}

// A package may keep the data on another disk and link the install's "data" folder to it:
// the game starts on the loose files there as on its own.
TEST(SampleRun, AnInstallWhoseDataFolderIsALinkShowsTheSameOpeningScreens) {
    TestSupport::TempDir install;
    fs::create_directory_symlink(GameRunTest::kInstall / "data", install.Path() / "data");
    fs::copy(GameRunTest::kInstall / "logos", install.Path() / "logos", fs::copy_options::recursive);
    GameRunWorld run(install.Path());
    ExpectTheOpeningScreens(run);
}

// The menu button of play, as far as it can be seen and clicked.
bool MenuButtonShown(GameRunWorld& run) {
    const CorvaneEngine::GUIWindow& button = *run.Game().GetInterface()->FindLayerWindow("window_menu_button");
    return button.enabled && button.GetAlpha() > 0.0f;
}

// A menu window as far as it can be seen and clicked; none while the menu is gone.
bool MenuWindowShown(GameRunWorld& run, const std::string& path) {
    if (run.Game().GetMainMenu()->GetScene() == nullptr) return false;
    const CorvaneEngine::GUIWindow& window = *run.Game().GetMainMenu()->FindLayerWindow(path);
    return window.IsEffectivelyVisible() && window.GetEffectiveAlpha() == 1.0f;
}

// A new game's bar is up with its padlock shut and stays up wherever the pointer rests; while
// the place's list is still to be found, the bar stays up with its padlock open too.
void ExpectTheBarLockedUp(GameRunWorld& run) {
    TheGame::Inventory& inventory = *dynamic_cast<TheGame::HUDManager*>(*run.Game().GetHUDSlot())->inventory;
    ASSERT_TRUE(inventory.GetLockBox()->checked);
    EXPECT_EQ(inventory.openProgress, 1.0f);
    float lowest = 1.0f;
    run.afterEachFrame = [&] { lowest = std::min(lowest, inventory.openProgress); };
    // Longer than the delay after which an unlocked bar slides away from a pointer above it.
    constexpr int kRestFrames = static_cast<int>(TheGame::Inventory::kCloseDelay * 1000) / GameRunTest::kFrameMs + 30;
    run.MoveTo(683.0f, 400.0f);
    run.Frames(kRestFrames);
    EXPECT_EQ(lowest, 1.0f) << "the locked bar slid away";
    run.ClickWindow(*inventory.GetLockBox());
    EXPECT_FALSE(inventory.GetLockBox()->checked);
    run.MoveTo(683.0f, 400.0f);
    run.Frames(kRestFrames);
    run.afterEachFrame = nullptr;
    EXPECT_EQ(lowest, 1.0f) << "the bar slid away during the list";
}

// "New game" on a new profile, which has no difficulty yet, opens the difficulty window; the
// choice made there starts the game at once: the loading screen, then the start place, played
// by the in-game logic with its HUD and the menu button, which the logos and the menu hide.
// The choice is in the profile on disk.
TEST(SampleRun, NewGameAsksANewProfileForADifficultyThenEntersTheStartPlaceWithItsHud) {
    TheGame::GameLogicMaker::Install(std::make_unique<TheGame::PlayGameLogicMaker>());
    {
        GameRunWorld run;
        ExpectTheOpeningScreens(run);
        EXPECT_FALSE(MenuButtonShown(run));
        run.CreateFirstProfile("ada");
        run.ClickMenuLayer("window_main_menu/controls/button_intro");
        run.Frames(60);
        EXPECT_EQ(run.Variable("_fullscreen_video_state"), "playing");
        EXPECT_FALSE(MenuButtonShown(run));
        ASSERT_TRUE(run.FramesUntil([&] { return run.Variable("_fullscreen_video_state") != "playing"; }, 1200));
        run.Frames(60);
        run.ClickMenuLayer("window_main_menu/controls/button_new_game");
        run.Frames(20);
        ASSERT_TRUE(MenuWindowShown(run, "window_difficulty"));
        EXPECT_EQ(run.Variable("_engine_loading_game_logic_data_state"), "");
        run.ClickMenuLayer("window_difficulty/controls/button_expert");
        ASSERT_TRUE(run.FramesUntil([&] { return run.Variable("_engine_game_logic_state") == "game"; }, 400));
        run.Frames(60);
        EXPECT_TRUE(MenuButtonShown(run));
        EXPECT_EQ(run.ScreenProblem("moor_gate_new_game_462x259.png"), "");
        auto* place = dynamic_cast<TheGame::GameLogic*>(*run.Game().GetCurrentGameLogicSlot());
        ASSERT_NE(place, nullptr);
        EXPECT_EQ(place->GetPlaceName(), "moor_gate");
        EXPECT_EQ(run.Game().GetMainMenu()->GetActiveProfile()->GetDifficulty().mode, 2);
        ASSERT_NO_FATAL_FAILURE(ExpectTheBarLockedUp(run));
        run.Stop();
        GameRunTest::SavedProfiles saved(GameRunTest::kInstall, run.UserFolder(), run.world.Root() / "checker");
        ASSERT_NE(saved.Current(), nullptr);
        EXPECT_EQ(saved.Current()->GetDifficulty().mode, 2);
        EXPECT_EQ(saved.Current()->GetDifficulty().hintTime, 60.0f);
    }
    TheGame::GameLogicMaker::Install(nullptr);
}

}  // namespace
