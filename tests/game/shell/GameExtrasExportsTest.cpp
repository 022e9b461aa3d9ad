/*
 * Checks how extras such as concept pictures, music and wallpapers are copied into the player's
 * own folders, using a temporary home and game folder. The fixture points HOME there and replaces
 * the folder opener and the wallpaper tool with small shell scripts, so a test can read back what
 * was started. Results show up in the copied files, in the FIFO the opener writes to, and in the
 * message log, which is emptied before a check that counts or searches its messages.
 */
#include "game/shell/GameExtrasExports.h"

#include "engine/core/MessageManager.h"
#include "engine/core/NativePath.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Window.h"
#include "platform/system/Opener.h"
#include "platform/window/Wallpaper.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <filesystem>

namespace {

using TheGame::GameExtrasExports;

// Reports the desktop size given to the constructor, while the window itself is built as 800 by
// 600. Wallpapers depend on that size: 800 by 600 is size class 0, and request 1 then picks
// wallpaper_0_1.bmp.
class DesktopWindow : public CorvaneEngine::Window {
public:
    DesktopWindow(uint32_t width, uint32_t height)
        : Window(u"Test", 800, 600, true, 0, 0, false), width_(width), height_(height) {}
    void SetCursor(uint32_t) override {}
    std::pair<uint32_t, uint32_t> GetDesktopSize() const override { return {width_, height_}; }

private:
    uint32_t width_;
    uint32_t height_;
};

// A temporary home with user folders "Docs" and "Desk", a game folder with extras, and
// stand-ins for the folder opener (which hands its argument back through a FIFO, so
// reading waits for it without any timing) and the desktop's settings tool (which
// appends its arguments to a file).
class GameExtrasExportsTest : public ::testing::Test {
protected:
    // The members are already built when this body runs, so HOME is redirected and exports_ exists
    // before any of the files below do. Extras must therefore be looked up when an export is asked
    // for.
    GameExtrasExportsTest() {
        CorvaneEngine::MessageManager::Instance(new CorvaneEngine::MessageManager(u"Test", u"", false, false, u""));
        dir_.Write("home/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\nXDG_DESKTOP_DIR=\"$HOME/Desk\"\n");
        dir_.Write("game/extras/concepts/concept_3.jpg", "first");
        dir_.Write("game/extras/music/Track_0.ogg", "track 0");
        dir_.Write("game/extras/music/Bonus/Track_1.ogg", "track 1");
        dir_.Write("game/extras/wallpapers/wallpaper_0_1.bmp", "plain wallpaper");
        dir_.Write("game/extras/screensaver/screensaver_1.scr", "saver");
        dir_.Write("game/extras/screensaver/screensaver_2.exe", "saver");
        // The FIFO has to exist before the opener runs. Otherwise the script's redirection would
        // create an ordinary file, and reading it would not wait for the writer.
        mkfifo(fifo_.c_str(), 0600);
        auto opener = dir_.Write("opener", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + fifo_ + "\"\n");
        std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
        Platform::SetOpenerProgram(opener.string());
        SetWallpaperTool(0);
    }
    // These settings are shared by the whole process, so they are put back to keep one test's
    // scripts and messages out of the next.
    ~GameExtrasExportsTest() override {
        Platform::SetOpenerProgram("");
        Platform::SetWallpaperTool("");
        CorvaneEngine::Window::Reset();
        CorvaneEngine::MessageManager::Reset();
    }

    // Writes the same script file anew, so a later call replaces the exit code set by the
    // constructor. The fourth argument is appended to the log, so two runs within one request
    // leave two lines.
    void SetWallpaperTool(int exitCode) {
        auto tool = dir_.Write("tool", "#!/bin/sh\necho \"$4\" >> \"" + Native("tool.txt") + "\"\nexit " +
                                           std::to_string(exitCode) + "\n");
        std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
        Platform::SetWallpaperTool(tool.string());
    }

    std::string Native(const std::string& relative) const { return dir_.Native() + "/" + relative; }
    std::string Read(const std::string& relative) const { return TestSupport::ReadFileBytes(Native(relative)); }
    bool Exists(const std::string& relative) const { return std::filesystem::exists(Native(relative)); }
    // The folder the opener was last started with; waits for it to have run.
    std::string Shown() const {
        // Opening a FIFO for reading blocks until a writer opens it, so a test whose export starts
        // no opener would hang here instead of failing. The opener waits in the same way, so read
        // once for each export that shows a folder.
        std::string shown = TestSupport::ReadFileBytes(fifo_);
        if (!shown.empty() && shown.back() == '\n') shown.pop_back();
        return shown;
    }
    static std::vector<std::string> TakeLog() {
        std::vector<std::string> lines;
        auto* log = CorvaneEngine::MessageManager::Instance();
        for (const auto& message : log->GetMessages()) lines.push_back(CorvaneEngine::ToNarrowString(message.text));
        log->ClearMessageList();
        return lines;
    }
    static bool LogHas(const std::vector<std::string>& lines, const std::string& text) {
        for (const std::string& line : lines) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }

    // Declared first because the members below take their paths from it; for the same reason it is
    // destroyed last.
    TestSupport::TempDir dir_;
    std::string fifo_ = dir_.Native() + "/shown";
    TestSupport::ScopedEnv home_{"HOME", dir_.Native() + "/home"};
    // With no value set, the XDG default of $HOME/.config applies, which is where the constructor
    // writes user-dirs.dirs.
    TestSupport::ScopedEnv config_{"XDG_CONFIG_HOME", std::nullopt};
    GameExtrasExports exports_{nullptr, CorvaneEngine::FromNativePath(dir_.Native() + "/game")};
};

// Only digits pass, because the number becomes part of a file name such as concept_3.jpg. With
// nine digits at most, the largest value, 999999999, still fits in 32 bits. Leading zeros are
// allowed.
TEST(GameExtrasExports, RequestNumbersAreOneToNineDecimalDigits) {
    for (const char* good : {"0", "3", "123456789", "007"})
        EXPECT_TRUE(GameExtrasExports::IsRequestNumber(good)) << good;
    for (const char* bad : {"", "..\\x", "1a", "1234567890", "-1", "+1", " 1", "1 ", "1.5", "..", "1\\..\\2"}) {
        EXPECT_FALSE(GameExtrasExports::IsRequestNumber(bad)) << bad;
    }
}

// A request is emptied whether it is accepted or refused, so the same value is not met again on
// the next call. A refusal leaves one message quoting the value.
TEST_F(GameExtrasExportsTest, ARequestIsTakenOnceAndOnlyANumberIsServed) {
    std::string number;
    std::string request;
    EXPECT_FALSE(GameExtrasExports::TakeNumberRequest(request, "_extras_concept_save", number));
    TakeLog();
    for (const char* bad : {"..\\x", "1a"}) {
        request = bad;
        EXPECT_FALSE(GameExtrasExports::TakeNumberRequest(request, "_extras_concept_save", number)) << bad;
        EXPECT_EQ(request, "") << bad;
        const std::vector<std::string> log = TakeLog();
        ASSERT_EQ(log.size(), 1u) << bad;
        EXPECT_NE(log[0].find(std::string("Refused _extras_concept_save '") + bad + "'"), std::string::npos) << log[0];
    }
    request = "3";
    EXPECT_TRUE(GameExtrasExports::TakeNumberRequest(request, "_extras_concept_save", number));
    EXPECT_EQ(number, "3");
    EXPECT_EQ(request, "");
}

// The class does not follow one dimension alone: 1366 by 768 is class 3, the taller 1350 by 1000
// is class 2, and 1024 by 768, with the same height as the first, is class 1. An empty size gives
// class 0.
TEST(GameExtrasExports, DesktopSizeClasses) {
    struct Case {
        uint32_t width, height, sizeClass;
    };
    for (const Case& c : {Case{1920, 1080, 3}, Case{1280, 1024, 2}, Case{1024, 768, 1}, Case{800, 600, 0},
                          Case{1366, 768, 3}, Case{1350, 1000, 2}, Case{0, 0, 0}}) {
        EXPECT_EQ(GameExtrasExports::DesktopSizeClass(c.width, c.height), c.sizeClass) << c.width << "x" << c.height;
    }
}

TEST_F(GameExtrasExportsTest, AConceptGoesToTheDocumentsAndIsReplacedByALaterExport) {
    EXPECT_EQ(exports_.GetFolderTitle(), u"Quillmoor 5 CE");
    exports_.ExportConcept("3");
    EXPECT_EQ(Shown(), Native("home/Docs/Quillmoor 5 CE/Concepts"));
    EXPECT_EQ(Read("home/Docs/Quillmoor 5 CE/Concepts/concept_3.jpg"), "first");
    dir_.Write("game/extras/concepts/concept_3.jpg", "second");
    exports_.ExportConcept("3");
    EXPECT_EQ(Shown(), Native("home/Docs/Quillmoor 5 CE/Concepts"));
    EXPECT_EQ(Read("home/Docs/Quillmoor 5 CE/Concepts/concept_3.jpg"), "second");
}

TEST_F(GameExtrasExportsTest, AFailingCopyIsLoggedAndShowsNoFolder) {
    TakeLog();
    exports_.ExportConcept("4");
    EXPECT_TRUE(LogHas(TakeLog(), "Error copying file '"));
    EXPECT_FALSE(Exists("home/Docs/Quillmoor 5 CE/Concepts/concept_4.jpg"));
    // The next export's folder is the first the opener sees.
    exports_.ExportMusic();
    EXPECT_EQ(Shown(), Native("home/Docs/Quillmoor 5 CE/Music"));
}

// Names below the Music folder are lowered, Bonus/Track_1.ogg becoming bonus/track_1.ogg, while
// the folders above keep their capitals.
TEST_F(GameExtrasExportsTest, MusicIsCopiedWithItsFoldersInLowerCase) {
    exports_.ExportMusic();
    EXPECT_EQ(Shown(), Native("home/Docs/Quillmoor 5 CE/Music"));
    EXPECT_EQ(Read("home/Docs/Quillmoor 5 CE/Music/track_0.ogg"), "track 0");
    EXPECT_EQ(Read("home/Docs/Quillmoor 5 CE/Music/bonus/track_1.ogg"), "track 1");
}

TEST_F(GameExtrasExportsTest, TheDesktopTakesOverFromTheDocumentsThenTheExportIsSkipped) {
    // A plain file in the folder's place makes creating the folder fail, which sends the export on
    // to the next user folder.
    dir_.Write("home/Docs/Quillmoor 5 CE", "a file where the folder should be");
    exports_.ExportConcept("3");
    EXPECT_EQ(Shown(), Native("home/Desk/Quillmoor 5 CE/Concepts"));
    EXPECT_EQ(Read("home/Desk/Quillmoor 5 CE/Concepts/concept_3.jpg"), "first");

    // Music now fails in both places, as the documents are still blocked. The target is chosen for
    // each export, so Concepts can still go to the desktop, and its folder being the next one
    // shown proves that the music export opened nothing.
    dir_.Write("home/Desk/Quillmoor 5 CE/Music", "a file where the folder should be");
    TakeLog();
    exports_.ExportMusic();
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_FALSE(Exists("home/Desk/Quillmoor 5 CE/Music/track_0.ogg"));
    exports_.ExportConcept("3");
    EXPECT_EQ(Shown(), Native("home/Desk/Quillmoor 5 CE/Concepts"));
}

// An export needs a wallpaper set earlier through the same object; before that it logs a message
// and creates no folder. The copy is named by the first number free in the target, not by its
// source: wallpaper_0_1.bmp becomes wallpaper_1.bmp and, exported again, wallpaper_2.bmp.
TEST_F(GameExtrasExportsTest, WallpapersAreSetThenExportedUnderTheFirstFreeNumbers) {
    TakeLog();
    exports_.ExportWallpapers();
    EXPECT_TRUE(LogHas(TakeLog(), "no wallpaper to export"));
    EXPECT_FALSE(Exists("home/Docs/Quillmoor 5 CE/Wallpapers"));

    CorvaneEngine::Window::Instance(new DesktopWindow(800, 600));
    exports_.SetWallpaper("2", nullptr);  // no picture: nothing changes
    EXPECT_TRUE(exports_.GetCurrentWallpaper().empty());
    EXPECT_FALSE(Exists("tool.txt"));
    exports_.SetWallpaper("1", nullptr);
    EXPECT_EQ(CorvaneEngine::ToNativePath(exports_.GetCurrentWallpaper()),
              Native("game/extras/wallpapers/wallpaper_0_1.bmp"));
    const std::string address = "'file://" + Native("game/extras/wallpapers/wallpaper_0_1.bmp") + "'\n";
    EXPECT_EQ(Read("tool.txt"), address + address);  // the light and the dark style

    for (const char* name : {"wallpaper_1.bmp", "wallpaper_2.bmp"}) {
        exports_.ExportWallpapers();
        EXPECT_EQ(Shown(), Native("home/Docs/Quillmoor 5 CE/Wallpapers"));
        EXPECT_EQ(Read(std::string("home/Docs/Quillmoor 5 CE/Wallpapers/") + name), "plain wallpaper") << name;
    }
}

// A successful request runs the tool twice, but a failing one must leave a single message.
TEST_F(GameExtrasExportsTest, ADesktopThatCannotTakeTheWallpaperIsLoggedOnce) {
    SetWallpaperTool(1);
    CorvaneEngine::Window::Instance(new DesktopWindow(800, 600));
    TakeLog();
    exports_.SetWallpaper("1", nullptr);
    std::vector<std::string> log = TakeLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("The desktop wallpaper cannot be set here"), std::string::npos) << log[0];
}

// Savers 1 and 2 exist as files and 3 does not, yet each request gets one message. The music
// folder being the first one shown proves that no opener was started before it.
TEST_F(GameExtrasExportsTest, AScreensaverRequestIsLoggedAndStartsNothing) {
    for (const char* number : {"1", "2", "3"}) {
        TakeLog();
        exports_.InstallScreensaver(number);
        EXPECT_EQ(TakeLog().size(), 1u) << number;
    }
    exports_.ExportMusic();
    EXPECT_EQ(Shown(), Native("home/Docs/Quillmoor 5 CE/Music"));
}

}  // namespace
