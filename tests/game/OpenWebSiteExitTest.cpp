// A place script asks for the game's web site through `open_web_site`: the game ends in the
// next frame, as "Quit" ends it, and the web shortcut beside the program opens on the way
// out. Asked in every frame, the request is still answered once: the game ends.
#include <gtest/gtest.h>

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
#include "game/play/GameLogic.h"
#include "game/play/PlayGameLogicMaker.h"
#include "game/shell/GameLogicMaker.h"
#include "platform/system/Opener.h"
#include "scene/ScenePlayer.h"
#include "scene/SceneScriptManager.h"
#include "tests/game/GameRunWorld.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ReportingChild.h"
#include "tests/support/TempDir.h"
#include "tools/LuaScript.h"

namespace {

namespace fs = std::filesystem;
using GameRunTest::GameRunWorld;

constexpr uint32_t kAsking = 1;
enum ChildCode { kEnded = 0, kNoPlace = 3 };

uint32_t g_loopFrame = 0;
uint32_t g_firstAskedIn = 0;
int g_reportFd = -1;

int NoteAsked(lua_State*) {
    if (g_firstAskedIn == 0) {
        g_firstAskedIn = g_loopFrame;
        TestSupport::Report(g_reportFd, kAsking);
    }
    return 0;
}

// The sample's install folder with a web shortcut beside the program: its data folder
// linked, as an install may link it, and the small logos and extras folders copied.
void InstallWithWebShortcut(const fs::path& folder) {
    fs::create_directory_symlink(GameRunTest::kInstall / "data", folder / "data");
    for (const char* entry : {"logos", "extras"}) {
        fs::copy(GameRunTest::kInstall / entry, folder / entry, fs::copy_options::recursive);
    }
    std::ofstream(folder / "website.url") << "[InternetShortcut]\r\nURL=https://example.com/quillmoor\r\n";
}

// Every script of the place asks for the web site in every frame, after its own work.
void AskInEveryFrame(TheGame::GameLogic& place) {
    for (const auto& [key, script] : place.GetMainPlayer()->GetScriptManager()->GetScripts()) {
        lua_State* state = script->GetState();
        lua_register(state, "note_asked", NoteAsked);
        luaL_dostring(state,
                      "local own = update\n"
                      "function update(scene)\n"
                      "  if own then own(scene) end\n"
                      "  note_asked()\n"
                      "  scene:set_var('open_web_site', '1')\n"
                      "end\n");
    }
}

// Plays into the start place, makes its scripts ask, and runs the program's main loop until
// it ends; reports the loop frames from the first request to the end, then ends the game.
int AskForTheWebSiteUntilTheEnd(int reportFd, const fs::path& install, const fs::path& shared) {
    g_reportFd = reportFd;
    Platform::SetOpenerProgram("true");
    TheGame::GameLogicMaker::Install(std::make_unique<TheGame::PlayGameLogicMaker>());
    GameRunWorld run(install);
    TheGame::GameLogic* place = run.PlayANewCasualGame("ada");
    if (place == nullptr) return kNoPlace;
    AskInEveryFrame(*place);

    run.world.Clock().SetAutoStep(1);
    do {
        ++g_loopFrame;
        run.Game().Frame();
    } while (!CorvaneEngine::Engine::IsExiting());
    TestSupport::Report(reportFd, g_loopFrame - g_firstAskedIn);
    run.Stop();
    // The folders go with the run.
    fs::copy_file(run.UserFolder() / "Quillmoor 5 CE.html", shared / "log.html");
    return kEnded;
}

TEST(OpenWebSiteExit, APlaceScriptAskingForTheWebSiteEndsTheGameInTheNextFrameAndOpensTheShortcut) {
    TestSupport::TempDir install, shared;
    InstallWithWebShortcut(install.Path());
    int reportFd = -1;
    const pid_t child = TestSupport::StartReporting(
        reportFd, [&](int fd) { _exit(AskForTheWebSiteUntilTheEnd(fd, install.Path(), shared.Path())); });
    ASSERT_GT(child, 0);
    TestSupport::Reports reports(reportFd);
    const TestSupport::ChildEnd end = TestSupport::WaitForChild(child);
    EXPECT_FALSE(end.hung) << "the game went on";
    EXPECT_TRUE(end.exited && end.code == kEnded) << end.Describe();
    ASSERT_EQ(reports.Next(), kAsking) << "the place's scripts did not run";
    // A request written by a script in one frame is answered in the next.
    EXPECT_EQ(reports.Next(), 1u);

    const std::string log = TestSupport::ReadFileBytes(shared.Path() / "log.html");
    EXPECT_NE(log.find("Opening URL from file: website.url"), std::string::npos) << log;
}

}  // namespace
