#include "framework/GameLoaderBase.h"

#include "engine/core/Folders.h"
#include "tests/framework/FrameworkTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Crashes.h"

#include "platform/system/CrashReport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <thread>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testing::HasSubstr;
using testing::Not;
using TestSupport::EngineEnvironment;
using TestSupport::TestGame;
using TestSupport::TestLoader;

class GameLoaderTest : public testing::Test {
protected:
    // Registry lines of the test maker and this test's title.
    void Registry(bool machine, const std::string& value, const std::string& text) const {
        world.WriteRegistry(machine, "Test Maker", Platform::ToUtf8(title), value, text);
    }

    void InstallHere() const { Registry(false, "InstallPath", world.InstallFolder().string()); }

    void WriteDistributorFile(const std::string& xml) const {
        std::filesystem::create_directories(world.InstallFolder() / "data");
        std::ofstream(world.InstallFolder() / "data" / "distributor.xml", std::ios::binary) << xml;
    }

    std::filesystem::path UserFolder() const {
        return world.DataHome() / "Test Maker" / Platform::ToUtf8(title) / "default";
    }

    std::string LogText() const {
        return TestSupport::ReadFileBytes(UserFolder() / (Platform::ToUtf8(title) + ".html"));
    }

    EngineEnvironment world;
    std::u16string title = TestSupport::UniqueTitle(u"Loader Test");
};

TEST_F(GameLoaderTest, DistributorKeepsTheLowerCaseLettersOfItsName) {
    struct Case {
        std::optional<std::string> file;
        std::string expected;
    };
    const Case cases[] = {
        {R"(<distributor name="Games Shop!"/>)", "gamesshop"},
        {R"(<settings><distributor name="Games Shop!"/></settings>)", "gamesshop"},
        {"<distributor name=\"\xC3\x84"
         "BC\"/>",
         "bc"},  // the letter A with diaeresis goes
        {R"(<distributor name="123"/>)", "default"},
        {R"(<distributor name=""/>)", "default"},
        {R"(<distributor/>)", "default"},
        {R"(<other name="shop"/>)", "default"},
        {R"(<distributor name="shop")", "default"},  // malformed
        {std::nullopt, "default"},
    };
    InstallHere();
    for (const Case& c : cases) {
        std::filesystem::remove_all(world.InstallFolder() / "data");
        if (c.file) WriteDistributorFile(*c.file);
        TestLoader loader(title);
        EXPECT_EQ(loader.GetDistributor(), c.expected) << c.file.value_or("no file");
        EXPECT_EQ(loader.GetInstallFolder(), TestSupport::EnginePath(world.InstallFolder()));
    }
    // A folder of that name is no file.
    std::filesystem::remove_all(world.InstallFolder() / "data");
    std::filesystem::create_directories(world.InstallFolder() / "data" / "distributor.xml");
    EXPECT_EQ(TestLoader(title).GetDistributor(), "default");
}

TEST_F(GameLoaderTest, VersionIsTheRegistryNumberMachineFirst) {
    struct Case {
        std::optional<std::string> machine;
        std::optional<std::string> user;
        int32_t expected;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, 1},
        {"205", std::nullopt, 205},
        {std::nullopt, "205", 205},
        {"7", "9", 7},
        {"letters", std::nullopt, 0},
        {"  -3x", std::nullopt, -3},
        {"99999999999", std::nullopt, 2147483647},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(world.MachineConfig());
        std::filesystem::remove_all(world.ConfigHome());
        if (c.machine) Registry(true, "Version", *c.machine);
        if (c.user) Registry(false, "Version", *c.user);
        TestLoader loader(title);
        EXPECT_EQ(loader.GetVersion(), c.expected) << c.machine.value_or("-") << " / " << c.user.value_or("-");
    }
}

TEST_F(GameLoaderTest, InstallFolderComesFromTheRegistryElseTheExecutablesFolder) {
    EXPECT_EQ(TestLoader(title).GetInstallFolder(), CorvaneEngine::GetExecutableFolder());

    Registry(false, "InstallPath", "/user/choice");
    EXPECT_EQ(TestLoader(title).GetInstallFolder(), u"\\user\\choice");
    Registry(true, "InstallPath", "/machine/choice");
    EXPECT_EQ(TestLoader(title).GetInstallFolder(), u"\\machine\\choice");
    EXPECT_EQ(TestLoader(title).GetRegistryKey(), u"SOFTWARE\\Test Maker\\" + title);
}

TEST_F(GameLoaderTest, InstanceNamesLowerCaseOnlyTheTrimmedTitle) {
    EXPECT_EQ(GameFramework::GameLoaderBase::LockName(u"  QUILL Moor\t"), u"quill moorMutex");
    EXPECT_EQ(GameFramework::GameLoaderBase::RestoreName(u"  QUILL Moor\t"), u"quill moorRestore");
}

// A normal run in a child process: frames until the window is closed, the notice at the
// end of that frame, the .ini file saved at shutdown, the lock let go; exit code 1.
TEST_F(GameLoaderTest, ClosingTheWindowEndsTheRunWithExitCodeOne) {
    InstallHere();
    EXPECT_EXIT(
        {
            TestLoader loader(title, {.onFrame = [](TestGame& game) {
                                  if (game.fullFrames == 3) TestSupport::InjectorForEngineWindow().Close();
                                  if (game.fullFrames > 4) std::_Exit(4);  // the loop did not end
                              }});
            const bool finished = loader.Run();
            const bool clean = loader.GetGame() == nullptr && TestSupport::InstanceLockIsFree(title, UserFolder());
            std::exit(finished && clean && !loader.HasReportedFatalError() ? 1 : 3);
        },
        testing::ExitedWithCode(1), "");
    const std::string log = LogText();
    EXPECT_TRUE(TestSupport::AppearInOrder(
        log, {"Initialization of File Manager...", "Window creation:", "Initialization of Direct3D subsystem...",
              "Initialization of DirectInput devices...", "Exiting...",
              "DirectInput devices destroying:", "Direct3D Subsystem destroying:", "Window destroying:", "Log end: "}))
        << log;
    EXPECT_THAT(TestSupport::ReadFileBytes(UserFolder() / (Platform::ToUtf8(title) + ".ini")),
                HasSubstr("d_pause_on_no_focus 1\r\n"));
}

// A termination signal ends the run even when every frame re-arms "exit" afterwards (as a
// place script could, asking for the web site in every frame): a request is not taken back.
TEST_F(GameLoaderTest, ATerminationSignalEndsTheRunAlsoWhenEveryFrameReArmsTheExitCommand) {
    InstallHere();
    const pid_t child = TestSupport::StartChild([&] {
        TestLoader loader(title, {.onFrame = [](TestGame& game) {
                              CorvaneEngine::Config::Instance()->SetCommandState("exit", 1);
                              if (game.fullFrames == 2) raise(SIGTERM);
                              if (game.fullFrames > 10) std::_Exit(4);  // the loop did not end
                          }});
        std::exit(loader.Run() && !loader.HasReportedFatalError() ? 1 : 3);
    });
    const TestSupport::ChildEnd end = TestSupport::WaitForChild(child);
    EXPECT_TRUE(end.exited && end.code == 1) << end.Describe();
}

TEST_F(GameLoaderTest, EngineErrorWhileTheGameIsMadeIsShownAndTheRunEnds) {
    InstallHere();
    EXPECT_EXIT(
        {
            TestLoader loader(title, {.onFrame = {}, .fullScreen = false, .failAfterInit = true});
            const bool finished = loader.Run();
            // Shutdown found no game and let go of the lock.
            const bool clean = loader.createGameCalls == 1 && loader.GetGame() == nullptr && !loader.IsGameCreated() &&
                               TestSupport::InstanceLockIsFree(title, UserFolder()) && loader.HasReportedFatalError();
            std::exit(finished && clean ? 1 : 3);
        },
        testing::ExitedWithCode(1), "Fatal Error: Test failure while the game is made");
    EXPECT_THAT(LogText(), HasSubstr("PROGRAM ABORTING: Test failure while the game is made"));
    EXPECT_THAT(TestSupport::ReadFileBytes(world.Root() / "FatalErrorLog.txt"),
                HasSubstr("Test failure while the game is made"));
}

std::string DecodeUtf16(const std::string& bytes) {
    std::u16string wide;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        wide += static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
    }
    return Platform::ToUtf8(wide);
}

// A crash in a frame writes the report and ends the process with the crash code at once:
// the run never comes back to the entry point, and nothing is shut down (the crashed code
// may hold a lock that the shutdown would wait on for ever).
TEST_F(GameLoaderTest, CrashInAFrameWritesTheReportAndEndsWithTheCrashCode) {
    InstallHere();
    struct Case {
        const char* name;
        void (*crash)();
        const char* signal;
    };
    const Case cases[] = {
        {"null write", TestSupport::WriteThroughNull, "SIGSEGV"},
        {"double free with a second thread", TestSupport::DoubleFreeUnderTheAllocatorLock, "SIGABRT"},
        {"abort", [] { std::abort(); }, "SIGABRT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(UserFolder() / "error_report.txt");
        const pid_t child = TestSupport::StartChild([&] {
            TestLoader loader(title, {.onFrame = [&](TestGame& game) {
                                  if (game.fullFrames == 2) c.crash();
                              }});
            loader.Run();
            _exit(3);  // the crash came back to the caller
        });
        const TestSupport::ChildEnd end = TestSupport::WaitForChild(child);
        EXPECT_TRUE(end.exited && end.code == Platform::kCrashExitCode) << end.Describe();
        const std::string report = DecodeUtf16(TestSupport::ReadFileBytes(UserFolder() / "error_report.txt"));
        EXPECT_THAT(report, testing::StartsWith("\nLinux:  "));
        EXPECT_THAT(report, HasSubstr("\r\nGame Version: 1\tDistributor: default\r\n"));
        EXPECT_THAT(report, HasSubstr(c.signal));
        // Nothing was shut down, and yet every line logged before the crash is in the file.
        EXPECT_THAT(LogText(), HasSubstr("Initialization of DirectInput devices..."));
        EXPECT_THAT(LogText(), Not(HasSubstr("Log end: ")));
        // The lock went with the process.
        EXPECT_TRUE(TestSupport::InstanceLockIsFree(title, UserFolder()));
    }
}

// A pipe where the .ini file should be used to hold the start for ever: it is skipped with
// a line in the log, the game starts on the defaults and the end saves a real file there.
TEST_F(GameLoaderTest, APipeInPlaceOfTheIniFileIsSkippedAndTheGameStarts) {
    InstallHere();
    std::filesystem::create_directories(UserFolder());
    const std::filesystem::path ini = UserFolder() / (Platform::ToUtf8(title) + ".ini");
    ASSERT_EQ(mkfifo(ini.c_str(), 0600), 0);
    const pid_t child = TestSupport::StartChild([&] {
        TestLoader loader(title, {.onFrame = [](TestGame& game) {
                              if (game.fullFrames == 2) CorvaneEngine::Engine::RequestExit();
                          }});
        loader.Run();
        _exit(loader.createGameCalls == 1 ? 1 : 3);
    });
    const TestSupport::ChildEnd end = TestSupport::WaitForChild(child);
    EXPECT_TRUE(end.exited && end.code == 1) << end.Describe();
    EXPECT_THAT(LogText(), HasSubstr("is not a regular file"));
    EXPECT_TRUE(std::filesystem::is_regular_file(ini));
    EXPECT_THAT(TestSupport::ReadFileBytes(ini), HasSubstr("d_pause_on_no_focus 1\r\n"));
}

// Runs the loader in a child until its first frame asks for the end (or the game fails);
// gives how the child ended.
TestSupport::ChildEnd RunOneFrameInChild(const std::u16string& title, TestGame::Options options = {}) {
    options.onFrame = [](TestGame& game) {
        if (game.fullFrames == 1) CorvaneEngine::Engine::RequestExit();
    };
    const pid_t child = TestSupport::StartChild([&] {
        TestLoader loader(title, options);
        loader.Run();
        std::exit(1);  // through the exit handlers, which close the log
    });
    return TestSupport::WaitForChild(child);
}

// An error that is not raised through the log (a damaged data file, thrown from deep
// inside) reaches the players' log as an error line before the box, whether it comes in a
// frame or while the game is made.
TEST_F(GameLoaderTest, AnErrorNotRaisedThroughTheLogIsLoggedBeforeTheBox) {
    InstallHere();
    const std::string errorLine = "<FONT color=\"#FF0000\"><BR>Incorrect + 'data\\leaves.gtp' file format!";
    const pid_t child = TestSupport::StartChild([&] {
        TestLoader loader(title, {.onFrame = [](TestGame& game) {
                              if (game.fullFrames == 2)
                                  throw CorvaneEngine::FileError(u"Incorrect + 'data\\leaves.gtp' file format");
                          }});
        loader.Run();
        std::exit(1);
    });
    TestSupport::ChildEnd end = TestSupport::WaitForChild(child);
    EXPECT_TRUE(end.exited && end.code == 1) << end.Describe();
    EXPECT_TRUE(TestSupport::AppearInOrder(LogText(), {errorLine, "Log end: "})) << LogText();

    end =
        RunOneFrameInChild(title, {.onFrame = {}, .fullScreen = false, .failAfterInit = false, .throwAfterInit = true});
    EXPECT_TRUE(end.exited && end.code == 1) << end.Describe();
    EXPECT_TRUE(TestSupport::AppearInOrder(LogText(), {"Initialization of File Manager...", errorLine, "Log end: "}))
        << LogText();
}

// What the start found before the log existed (why the distributor is "default", why
// restore requests cannot be heard) is logged, with its reason, once the log exists.
TEST_F(GameLoaderTest, WhatTheStartFoundBeforeTheLogIsLoggedWithItsReason) {
    InstallHere();
    std::filesystem::create_directories(
        world.RuntimeFolder() / (Platform::ToUtf8(GameFramework::GameLoaderBase::RestoreName(title)) + ".socket"));
    struct Case {
        std::optional<std::string> file;
        std::string reason;
    };
    const Case cases[] = {
        {std::nullopt, "distributor.xml' is not found"},
        {R"(<distributor name="shop")", "XML format error in file '"},
        {R"(<settings/>)", "has no \"distributor\" element"},
        {R"(<distributor/>)", "has no \"name\" of the distributor"},
        {R"(<distributor name="123"/>)", "the distributor name '123' has no letter a to z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        std::filesystem::remove_all(world.InstallFolder() / "data");
        if (c.file) WriteDistributorFile(*c.file);
        const TestSupport::ChildEnd end = RunOneFrameInChild(title);
        EXPECT_TRUE(end.exited && end.code == 1) << end.Describe();
        const std::string log = LogText();
        EXPECT_TRUE(TestSupport::AppearInOrder(log, {"(GameLoaderBase): distributor \"default\": ", c.reason})) << log;
        EXPECT_THAT(log, HasSubstr("single instance: the socket '"));
    }
}

// The first copy runs here; in its second frame a second copy starts in a child process.
// The second copy asks the first to restore its window and ends with exit code 1 without
// making a game, saying why on standard error; the first copy's window comes back from
// the task bar, and its log tells of the second copy.
TEST_F(GameLoaderTest, SecondCopyRestoresTheFirstAndEndsWithoutAGame) {
    InstallHere();
    int secondCopyStatus = -1;
    bool minimisedBeforeSecondCopy = false;
    bool lockFileWhileRunning = false;
    int restoredAtFrame = 0;
    const std::u16string firstTitle = title;
    const std::filesystem::path lockFile =
        UserFolder() / (Platform::ToUtf8(GameFramework::GameLoaderBase::LockName(title)) + ".lock");
    const std::string secondCopyErrors = (world.InstallFolder() / "second_copy_stderr.txt").string();
    TestLoader first(title, {.onFrame = [&](TestGame& game) {
                         CorvaneEngine::Window& window = *CorvaneEngine::Window::Instance();
                         if (game.fullFrames == 1) {
                             CorvaneEngine::Config::Instance()->SetValue("d_pause_on_no_focus", "0");
                             window.Minimise();
                         } else if (game.fullFrames == 2) {
                             minimisedBeforeSecondCopy = window.IsMinimised();
                             lockFileWhileRunning = std::filesystem::exists(lockFile);
                             const pid_t child = fork();
                             if (child == 0) {
                                 if (!std::freopen(secondCopyErrors.c_str(), "w", stderr)) _exit(71);
                                 TestLoader second(firstTitle);
                                 const bool finished = second.Run();
                                 std::fflush(stderr);
                                 _exit(!finished ? 70 : second.createGameCalls != 0 || second.IsGameCreated() ? 3 : 1);
                             }
                             int status = 0;
                             waitpid(child, &status, 0);
                             secondCopyStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -2;
                         } else if (restoredAtFrame == 0 && !window.IsMinimised()) {
                             restoredAtFrame = game.fullFrames;
                         }
                         if (restoredAtFrame != 0 || game.fullFrames > 10) CorvaneEngine::Engine::RequestExit();
                     }});
    EXPECT_TRUE(first.Run());
    EXPECT_TRUE(minimisedBeforeSecondCopy);
    EXPECT_TRUE(lockFileWhileRunning);
    EXPECT_EQ(secondCopyStatus, 1);
    EXPECT_EQ(TestSupport::ReadFileBytes(secondCopyErrors),
              Platform::ToUtf8(title) + ": not started: another copy is running: it holds the lock file '" +
                  lockFile.string() + "'; it was asked to restore its window\n");
    // The next frame's message pump hears the request and brings the window back.
    EXPECT_EQ(restoredAtFrame, 3);
    EXPECT_EQ(first.createGameCalls, 1);
    EXPECT_THAT(LogText(), HasSubstr("(Window_WinOS): Another copy of the game was started; it ended, and this "
                                     "window is restored"));
}

}  // namespace
