// The real game in a child process, its main menu's per-frame function stuck in one library
// call that allocates nothing, which no script limit reaches: a termination signal still
// ends the game, a grace later, with a line in the player's log naming the script and the
// function, and exit code 1.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "engine/Engine.h"
#include "game/play/PlayGameLogicMaker.h"
#include "game/shell/GameLogicMaker.h"
#include "scene/ScenePlayer.h"
#include "scene/SceneScriptManager.h"
#include "tests/game/GameRunWorld.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ReportingChild.h"
#include "tools/LuaScript.h"
#include "tools/ScriptWatchdog.h"

namespace {

namespace fs = std::filesystem;
using GameRunTest::GameRunWorld;

constexpr uint32_t kStuck = 1;
constexpr int kLoopEnded = 0;

int g_reportFd = -1;

int ReportStuck(lua_State*) {
    TestSupport::Report(g_reportFd, kStuck);
    return 0;
}

// The menu's `update`, in every script of the menu scene, tells the test and gets stuck.
void MakeTheMenuGetStuck(GameRunWorld& run) {
    SceneTools::ScenePlayer* menu = run.Game().GetMainMenu()->GetScene();
    for (const auto& [key, script] : menu->GetScriptManager()->GetScripts()) {
        lua_State* state = script->GetState();
        lua_register(state, "report_stuck", ReportStuck);
        luaL_dostring(state, "function update(scene) report_stuck() while true do string.rep('', 2147483647) end end");
    }
}

// Reaches the main menu and runs the program's main loop until it ends. The child's folders
// are named in `shared`: its root, then its per-user folder.
int RunTheMenuStuck(int reportFd, const fs::path& shared) {
    g_reportFd = reportFd;
    GameTools::ScriptWatchdog::Settings watch;
    watch.pollInterval = std::chrono::milliseconds(10);
    watch.afterExitRequest = std::chrono::milliseconds(200);
    GameTools::ScriptWatchdog::SetSettings(watch);
    TheGame::GameLogicMaker::Install(std::make_unique<TheGame::PlayGameLogicMaker>());
    GameRunWorld run;
    std::ofstream(shared / "folders.txt") << run.world.Root().string() << "\n" << run.UserFolder().string() << "\n";
    run.Frames(60);
    run.SkipLogosToTheMenu();
    MakeTheMenuGetStuck(run);
    run.world.Clock().SetAutoStep(1);
    do {
        run.Game().Frame();
    } while (!CorvaneEngine::Engine::IsExiting());
    return kLoopEnded;
}

TEST(StuckScriptExit, ATerminationSignalEndsAGameStuckInAScriptCallWithALineNamingIt) {
    TestSupport::TempDir shared;
    int reportFd = -1;
    const pid_t child =
        TestSupport::StartReporting(reportFd, [&](int fd) { _exit(RunTheMenuStuck(fd, shared.Path())); });
    ASSERT_GT(child, 0);
    TestSupport::Reports reports(reportFd);
    std::optional<TestSupport::ChildEnd> end;
    if (reports.Next() == kStuck) {
        kill(child, SIGTERM);
        end = TestSupport::WaitForChild(child, 60);
        EXPECT_TRUE(end->exited && end->code == 1) << end->Describe();
    } else {
        ADD_FAILURE() << "the menu's update did not run: " << TestSupport::WaitForChild(child).Describe();
    }

    std::ifstream folders(shared.Path() / "folders.txt");
    std::string root, userFolder;
    std::getline(folders, root);
    std::getline(folders, userFolder);
    ASSERT_FALSE(userFolder.empty());
    const std::string log = TestSupport::ReadFileBytes(fs::path(userFolder) / "Quillmoor 5 CE.html");
    fs::remove_all(root);
    const std::string line =
        "main_menu.lua\" script function \"update\" did not end within 200 ms of the request to exit: the program "
        "is ended!<BR></FONT>";
    ASSERT_GE(log.size(), line.size()) << log;
    EXPECT_EQ(log.substr(log.size() - line.size()), line);
    EXPECT_NE(log.rfind("<FONT color=\"#FF0000\"><BR>Lua script: Error in file \""), std::string::npos);
}

}  // namespace
