// The program and the game on per-user folders that do not take what the game writes as it
// expects: a read-only folder, a full one, and a link or a FIFO under the log's name. Nothing
// there stops the start or is written through a link; a log that cannot be written and every
// save that fails are said on standard error, the player is told of a failed save, and the
// run ends with exit code 1 after one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/capability.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/gui/GUITextLabel.h"
#include "game/play/GameLogic.h"
#include "game/play/PlayGameLogicMaker.h"
#include "game/shell/GameLogicMaker.h"
#include "scene/SceneLayer.h"
#include "scene/ScenePlayer.h"
#include "tests/game/GameRunWorld.h"
#include "tests/support/ChildEnvironment.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using GameRunTest::GameRunWorld;

constexpr int kCannotGiveUpRootsRights = 77;

// The program's files in a private home: its per-user folder, its runtime folder and what it
// says on standard error.
struct ProgramHome {
    TestSupport::TempDir home;
    fs::path userFolder = home.Path() / "data" / "Brantwell Games" / "Quillmoor 5 CE" / "sample";
    fs::path runtime = home.Path() / "run";
    fs::path errors = home.Path() / "stderr.txt";

    ProgramHome() {
        fs::create_directories(userFolder);
        fs::create_directories(runtime);
        // The first frame ends the run.
        std::ofstream(userFolder / "Quillmoor 5 CE.ini") << "exit\r\n";
    }
    fs::path Log() const { return userFolder / "Quillmoor 5 CE.html"; }
    fs::path Ini() const { return userFolder / "Quillmoor 5 CE.ini"; }
    std::string Said() const { return TestSupport::ReadFileBytes(errors); }
};

// Runs the installed program headless in `home` and waits for its end; its standard error
// goes to `standardError` when that is a descriptor, else to the home's file. Run by root, the
// program first gives up root's right to write past the mode bits, so that a read-only folder
// is read-only for it as for any user; kCannotGiveUpRootsRights when it cannot.
TestSupport::ChildEnd RunProgram(const ProgramHome& place, int standardError = -1) {
    std::vector<std::string> environment = TestSupport::EnvironmentWith({
        {"XDG_DATA_HOME", (place.home.Path() / "data").string()},
        {"XDG_CONFIG_HOME", (place.home.Path() / "config").string()},
        {"XDG_CONFIG_DIRS", (place.home.Path() / "etc").string()},
        {"XDG_RUNTIME_DIR", place.runtime.string()},
        {"SDL_VIDEODRIVER", "dummy"},
        {"SDL_AUDIODRIVER", "dummy"},
    });
    const std::vector<char*> envp = TestSupport::SpawnPointers(environment);
    const std::string program = CORVANE_BINARY_DIR "/install/quillmoor";
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    const std::string errors = place.errors.string();
    const pid_t child = fork();
    if (child == 0) {
        const int fd =
            standardError >= 0 ? standardError : open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0 || dup2(fd, STDERR_FILENO) < 0) _exit(kCannotGiveUpRootsRights - 1);
        if (geteuid() == 0 && prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) != 0) _exit(kCannotGiveUpRootsRights);
        execve(program.c_str(), argv, envp.data());
        _exit(127);
    }
    return TestSupport::WaitForChild(child, 120);
}

// A folder's mode for as long as this lives; the files in it are read-only too.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(fs::path folder) : folder_(std::move(folder)) {
        for (const auto& entry : fs::directory_iterator(folder_)) chmod(entry.path().c_str(), 0444);
        chmod(folder_.c_str(), 0555);
    }
    ~ReadOnlyFolder() { chmod(folder_.c_str(), 0755); }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

private:
    fs::path folder_;
};

// A per-user folder the user may not write (mode 0555, its files 0444): the game starts and
// runs without its log, saying so; the settings it saves at the end are not saved, which it
// says too, and it ends with exit code 1. The files stay as they were, and the lock that
// keeps a second copy out lies in the runtime folder.
TEST(UnwritableUserFolder, AReadOnlyPerUserFolderIsSaidOnStandardErrorAndEndsWithExitCodeOne) {
    ProgramHome place;
    std::ofstream(place.Log()) << "the last run's log";
    TestSupport::ChildEnd end;
    {
        ReadOnlyFolder readOnly(place.userFolder);
        end = RunProgram(place);
    }
    if (end.exited && end.code == kCannotGiveUpRootsRights) GTEST_SKIP() << "root cannot give up CAP_DAC_OVERRIDE";
    EXPECT_TRUE(end.exited && end.code == 1) << end.Describe() << "\n" << place.Said();
    const std::string said = place.Said();
    const std::string logLine = "Quillmoor 5 CE: the log '" + place.Log().string() +
                                "' cannot be written (Permission denied); the game goes on without it\n";
    const std::string iniLine = "Quillmoor 5 CE: the file '" + place.Ini().string() +
                                "' was not saved (Permission denied); it stays as it was, and the game ends with exit "
                                "code 1\n";
    EXPECT_EQ(said.find(logLine), said.rfind(logLine)) << said;
    EXPECT_NE(said.find(logLine), std::string::npos) << said;
    EXPECT_NE(said.find(iniLine), std::string::npos) << said;
    EXPECT_EQ(TestSupport::ReadFileBytes(place.Log()), "the last run's log");
    EXPECT_EQ(TestSupport::ReadFileBytes(place.Ini()), "exit\r\n");
    EXPECT_TRUE(fs::is_regular_file(place.runtime / "quillmoor 5 ceMutex.lock"));
}

// Standard error a pipe whose reader has gone, as a launcher or a `| tee` that ended leaves it:
// every line the game writes there fails, and the game goes on. The read-only folder makes it
// write some, the log it cannot keep at the start and the settings it cannot save at the end,
// and it ends with its own exit code, 1.
TEST(UnwritableUserFolder, AStandardErrorWhoseReaderHasGoneFailsItsLinesAndTheGameGoesOn) {
    ProgramHome place;
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    close(ends[0]);
    TestSupport::ChildEnd end;
    {
        ReadOnlyFolder readOnly(place.userFolder);
        end = RunProgram(place, ends[1]);
    }
    close(ends[1]);
    if (end.exited && end.code == kCannotGiveUpRootsRights) GTEST_SKIP() << "root cannot give up CAP_DAC_OVERRIDE";
    EXPECT_TRUE(end.exited && end.code == 1) << end.Describe();
    EXPECT_EQ(TestSupport::ReadFileBytes(place.Ini()), "exit\r\n");
}

// Another file of the user linked under the log's name keeps its bytes; a FIFO there, even
// with a reader, neither holds the start nor receives the log. The game runs without its log,
// says why once, and ends as usual.
TEST(UnwritableUserFolder, ALinkOrAFifoNamedAsTheLogIsLeftAloneAndTheGameRuns) {
    for (const bool fifo : {false, true}) {
        SCOPED_TRACE(fifo ? "a FIFO with a reader" : "a link to another file");
        ProgramHome place;
        const fs::path own = place.home.Write("own.txt", "the user's own file");
        int reader = -1;
        if (fifo) {
            ASSERT_EQ(mkfifo(place.Log().c_str(), 0600), 0);
            reader = open(place.Log().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            ASSERT_GE(reader, 0);
        } else {
            fs::create_symlink(own, place.Log());
        }
        const TestSupport::ChildEnd end = RunProgram(place);
        EXPECT_TRUE(end.exited && end.code == 0) << end.Describe() << "\n" << place.Said();
        EXPECT_EQ(place.Said(), "Quillmoor 5 CE: the log '" + place.Log().string() + "' cannot be written (" +
                                    (fifo ? "not a regular file" : "it is a symbolic link") +
                                    "); the game goes on without it\n");
        EXPECT_EQ(TestSupport::ReadFileBytes(own), "the user's own file");
        if (fifo) {
            char byte = 0;
            EXPECT_LE(read(reader, &byte, 1), 0) << "the log went into the FIFO";
            close(reader);
        }
    }
}

// Limits the size of the files this process writes, as a full disk does; a write past the
// limit fails instead of ending the process.
void FillTheDisk() {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 1;
    setrlimit(RLIMIT_FSIZE, &limit);
}

void EmptyTheDisk() {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_FSIZE, &limit);
}

// Every file below the folder with its bytes.
std::map<fs::path, std::string> FilesBelow(const fs::path& folder) {
    std::map<fs::path, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) files[entry.path()] = TestSupport::ReadFileBytes(entry.path());
    }
    return files;
}

// What the child writes into the pipe until it ends; a child that has not ended after
// `seconds` is taken to hang and killed.
std::string ReadUntilTheEnd(int fd, pid_t child, int seconds) {
    std::string text;
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    pollfd waiting{fd, POLLIN, 0};
    for (;;) {
        if (std::chrono::steady_clock::now() > limit) {
            kill(child, SIGKILL);
            limit = std::chrono::steady_clock::time_point::max();
        }
        const int ready = poll(&waiting, 1, 1000);
        if (ready == 0 || (ready < 0 && errno == EINTR)) continue;
        char buffer[4096];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0) break;
        text.append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    return text;
}

bool SaveFailureShown(GameRunWorld& run) {
    const CorvaneEngine::GUIWindow* window = run.Game().GetInterface()->FindLayerWindow("window_save_failed");
    return window->IsEffectivelyEnabled() && window->GetAlpha() > 0.99f;
}

// The words the window of a failed save shows: those of its text layers in view.
std::u16string SaveFailureWords(GameRunWorld& run) {
    std::u16string words;
    for (const char* name : {"text", "text_without_log"}) {
        const SceneTools::SceneLayer* layer =
            run.Game().GetInterface()->GetScene()->GetLayer(std::string("window_save_failed/") + name);
        if (layer == nullptr || layer->GetWindow()->GetAlpha() < 0.99f) continue;
        words += dynamic_cast<const CorvaneEngine::GUITextLabel&>(*layer->GetWindow()).GetText();
    }
    return words;
}

// The child's way out: the exit code the program ends with when everything went as
// expected, else what went wrong.
enum ChildCode {
    kNoPlace = 3,
    kNotTold = 4,
    kToldAgain = 5,
    kNotClosed = 6,
    kFilesChanged = 7,
    kThrew = 8,
    kPointedAtTheLog = 9
};

int LeaveAPlaceOnAFullDisk() {
    TheGame::GameLogicMaker::Install(std::make_unique<TheGame::PlayGameLogicMaker>());
    GameRunWorld run;
    if (run.PlayANewCasualGame("ada") == nullptr) return kNoPlace;
    run.Frames(2);
    const fs::path profiles = run.UserFolder() / "profiles";
    const std::map<fs::path, std::string> saved = FilesBelow(profiles);

    // The place ends for the main menu, on a full disk.
    run.errorsExpected = true;
    run.LoadedPlace()->GetVariables()->SetVariable("full_disk_marker", "changed");
    FillTheDisk();
    run.PressKey(SDL_SCANCODE_ESCAPE);
    run.ClickInterfaceLayer("window_pause/button_main_menu");
    if (!run.FramesUntil([&] { return SaveFailureShown(run); }, 200)) return kNotTold;
    // The full disk refuses the log's lines too.
    if (SaveFailureWords(run).find(u"log") != std::u16string::npos) return kPointedAtTheLog;
    if (FilesBelow(profiles) != saved) return kFilesChanged;
    run.ClickInterfaceLayer("window_save_failed/button_ok");
    if (!run.FramesUntil(
            [&] { return !run.Game().GetInterface()->FindLayerWindow("window_save_failed")->IsEffectivelyEnabled(); },
            100)) {
        return kNotClosed;
    }
    run.Frames(30);
    if (SaveFailureShown(run)) return kToldAgain;
    // The game ends on a disk with room again: the settings and the list of players are saved.
    EmptyTheDisk();
    return run.Stop();
}

// The player leaves a place for the main menu while the disk is full: the place is not saved
// and its files stay as the last save left them; a window over the menu says so once, without
// pointing at the log the disk does not take, and closes with its button; standard error names
// the file and why, and the game ends with exit code 1.
TEST(UnwritableUserFolder, ASaveOnAFullDiskKeepsTheOldFilesTellsThePlayerAndEndsWithExitCodeOne) {
    // Standard error goes through a pipe, which the full disk does not limit.
    int errors[2];
    ASSERT_EQ(pipe(errors), 0);
    const pid_t child = TestSupport::StartChild([&] {
        dup2(errors[1], STDERR_FILENO);
        try {
            _exit(LeaveAPlaceOnAFullDisk());
        } catch (...) {
            _exit(kThrew);
        }
    });
    ASSERT_GT(child, 0);
    close(errors[1]);
    const std::string said = ReadUntilTheEnd(errors[0], child, 300);
    const TestSupport::ChildEnd end = TestSupport::WaitForChild(child, 10);
    EXPECT_TRUE(end.exited && end.code == 1) << end.Describe();
    EXPECT_NE(said.find("' was not saved (File too large); it stays as it was, and the game ends with exit code 1\n"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("/profiles/ada"), std::string::npos) << said;
}

// Standard error of this process from its making until Take.
class StandardError {
public:
    StandardError() { testing::internal::CaptureStderr(); }
    ~StandardError() {
        if (!taken_) testing::internal::GetCapturedStderr();
    }
    StandardError(const StandardError&) = delete;
    StandardError& operator=(const StandardError&) = delete;
    std::string Take() {
        taken_ = true;
        return testing::internal::GetCapturedStderr();
    }

private:
    bool taken_ = false;
};

// The folder of the only player's profile.
fs::path ProfileFolder(const GameRunWorld& run) {
    for (const auto& entry : fs::directory_iterator(run.UserFolder() / "profiles")) {
        if (entry.is_directory()) return entry.path();
    }
    return {};
}

// A folder where the save of the file puts its temporary file keeps the file from being saved.
fs::path BlockTheSaveOf(const fs::path& file) {
    const fs::path blocker = file.string() + ".tmp";
    fs::create_directories(blocker / "x");
    return blocker;
}

// The place ends for the main menu, which saves it; frames until it is gone.
void LeaveThePlace(GameRunWorld& run) {
    run.PressKey(SDL_SCANCODE_ESCAPE);
    run.ClickInterfaceLayer("window_pause/button_main_menu");
    EXPECT_TRUE(run.FramesUntil([&] { return *run.Game().GetCurrentGameLogicSlot() == nullptr; }, 300));
}

// A place whose file cannot be saved (a folder stands where its temporary file goes) is left:
// the log has one line for each file not saved and one for the place, and a window points the
// player at the log. Once the file can be written again, "Continue" and a second way out save
// the place; standard error says each file was saved after all, and the game ends with exit
// code 0.
TEST(UnwritableUserFolder, APlaceSavedAfterAFailedSaveEndsWithExitCodeZero) {
    TheGame::GameLogicMaker::Install(std::make_unique<TheGame::PlayGameLogicMaker>());
    GameRunWorld run;
    ASSERT_NE(run.PlayANewCasualGame("ada"), nullptr);
    run.Frames(2);
    const fs::path profile = ProfileFolder(run);
    const fs::path place = profile / "se" / "moor_gate.scf";
    const fs::path profileFile = profile.string() + ".upf";
    run.errorsExpected = true;
    std::vector<std::string> errors;
    run.afterEachFrame = [&] {
        for (const auto& message : CorvaneEngine::MessageManager::Instance()->GetMessages()) {
            if (message.kind >= CorvaneEngine::MessageManager::kError) errors.push_back(Platform::ToUtf8(message.text));
        }
    };
    StandardError standardError;

    const fs::path blocker = BlockTheSaveOf(place);
    LeaveThePlace(run);
    ASSERT_TRUE(run.FramesUntil([&] { return SaveFailureShown(run); }, 100));
    EXPECT_TRUE(SaveFailureWords(run).ends_with(u"The game's log names the file."))
        << Platform::ToUtf8(SaveFailureWords(run));
    const auto linesWith = [&](const std::string& words) {
        return std::count_if(errors.begin(), errors.end(),
                             [&](const std::string& line) { return line.find(words) != std::string::npos; });
    };
    EXPECT_EQ(linesWith("moor_gate.scf"), 1);
    EXPECT_EQ(linesWith(profileFile.filename().string() + "' was not saved: "), 1);
    EXPECT_EQ(linesWith("the game was not saved on leaving the place 'moor_gate'"), 1);
    EXPECT_EQ(errors.size(), 3u) << testing::PrintToString(errors);
    run.ClickInterfaceLayer("window_save_failed/button_ok");

    fs::remove_all(blocker);
    errors.clear();
    run.ClickMenuLayer("window_main_menu/controls/button_continue");
    ASSERT_TRUE(run.FramesUntil([&] { return run.LoadedPlace() != nullptr; }, 2000));
    LeaveThePlace(run);
    EXPECT_TRUE(fs::is_regular_file(place));
    EXPECT_TRUE(errors.empty()) << testing::PrintToString(errors);
    EXPECT_EQ(run.Stop(), 0);
    const std::string said = standardError.Take();
    for (const fs::path& file : {place, profileFile}) {
        EXPECT_NE(said.find("Quillmoor 5 CE: the file '" + file.string() +
                            "' was saved after all; its earlier failure no longer stands and no longer makes the game "
                            "end with exit code 1\n"),
                  std::string::npos)
            << said;
    }
}

// Where no log can be written (a folder stands in its place), the window of a failed save says
// why without pointing at a log: a player does not read standard error. The failure left
// standing ends the game with exit code 1.
TEST(UnwritableUserFolder, WithoutALogTheWindowOfAFailedSaveDoesNotPointAtIt) {
    TheGame::GameLogicMaker::Install(std::make_unique<TheGame::PlayGameLogicMaker>());
    GameRunWorld run;
    run.Stop();
    const fs::path log = run.UserFolder() / "Quillmoor 5 CE.html";
    fs::remove(log);
    fs::create_directory(log);
    StandardError standardError;
    run.Restart();
    ASSERT_NE(run.PlayANewCasualGame("ada"), nullptr);
    run.Frames(2);

    run.errorsExpected = true;
    BlockTheSaveOf(ProfileFolder(run) / "se" / "moor_gate.scf");
    LeaveThePlace(run);
    ASSERT_TRUE(run.FramesUntil([&] { return SaveFailureShown(run); }, 100));
    EXPECT_EQ(SaveFailureWords(run),
              u"Your progress could not be saved:\nthe disk may be full, or the game's\nfolder cannot be written.");
    EXPECT_EQ(run.Stop(), 1);
    const std::string said = standardError.Take();
    EXPECT_NE(said.find("the log '" + log.string() + "' cannot be written"), std::string::npos) << said;
    EXPECT_NE(said.find("moor_gate.scf' was not saved (Is a directory)"), std::string::npos) << said;
}

}  // namespace
