/*
 * Tests screen handlers and the services around them by building a real game in a test
 * environment, running single frames by hand and looking at what they leave behind: a trace of
 * calls, option values, a label, the log file. Settings and debug commands go in through the
 * shared configuration, and the next frame acts on them, so a test sets a value first, runs a
 * frame, then checks. Tests that read the log first end the game and reset the engine managers.
 * The exit test runs in a child process, whose exit code carries the verdict.
 */
#include "framework/GameHandlerBase.h"
#include "framework/GameHandlerOptionsBase.h"
#include "framework/GameHandlerSoundsBase.h"

#include "engine/Console.h"
#include "engine/core/Config.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/TextureManager.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextLabel.h"
#include "tests/framework/FrameworkTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tools/SoundLibrary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

using CorvaneEngine::Config;
using TestSupport::EngineEnvironment;
using TestSupport::TestGame;

// Writes its name into the shared trace at each update; the first one may add another
// handler to the game during the pass.
class TracingHandler : public GameFramework::GameHandlerBase {
public:
    TracingHandler(std::string name, std::vector<std::string>& trace, GameFramework::GameBase* addTo = nullptr)
        : name_(std::move(name)), trace_(trace), addTo_(addTo) {}
    // The destructor also writes to the trace, so the vector must outlive the game that owns the
    // handler. Tests therefore declare the trace before the game.
    ~TracingHandler() override { trace_.push_back("~" + name_); }

    void Update() override {
        trace_.push_back(name_);
        if (addTo_ != nullptr) {
            // The new handler is given no game to add to, so it adds nothing itself: "first" makes
            // "first+", and no "first++" follows.
            addTo_->AddHandler(std::make_unique<TracingHandler>(name_ + "+", trace_));
            // Cleared so that the addition happens once. Otherwise each further frame would add
            // one more "first+" and the second frame's trace would not match the first's.
            addTo_ = nullptr;
        }
    }

private:
    std::string name_;
    std::vector<std::string>& trace_;
    GameFramework::GameBase* addTo_;
};

// Each test makes its own game as a local, so the game is gone before the environment and title
// held here are destroyed. Making it on demand also lets a test write install files first.
class GameHandlerTest : public testing::Test {
protected:
    std::unique_ptr<TestGame> MakeGame() {
        return std::make_unique<TestGame>(title, TestSupport::EnginePath(world.InstallFolder()), TestGame::Options{});
    }

    std::string ReadLog() const {
        // The title names both the folder and the log file, so a title shared with another running
        // test process would mix their logs.
        return TestSupport::ReadFileBytes(world.DataHome() / "Test Maker" / Platform::ToUtf8(title) / "default" /
                                          (Platform::ToUtf8(title) + ".html"));
    }

    static Config& Configuration() { return *Config::Instance(); }

    EngineEnvironment world;
    std::u16string title = TestSupport::UniqueTitle(u"Handler Test");
};

// Taking a flag returns it and clears it, so a second take gives false. Flag B is read while only
// A has been set, which shows that the two are kept apart.
TEST(GameHandlerBaseTest, FlagsAreTakenOnceAndTheNameIsAPlaceholder) {
    GameFramework::GameHandlerBase handler;
    EXPECT_EQ(handler.GetName(), "override_me");
    handler.SetFlagA(true);
    EXPECT_TRUE(handler.TakeFlagA());
    EXPECT_FALSE(handler.TakeFlagA());
    EXPECT_FALSE(handler.TakeFlagB());
    handler.SetFlagB(true);
    EXPECT_TRUE(handler.TakeFlagB());
    EXPECT_FALSE(handler.TakeFlagB());
}

TEST_F(GameHandlerTest, HandlersRunInListOrderSkippingEmptyEntriesAndAreDeletedWithTheGame) {
    std::vector<std::string> trace;
    auto game = MakeGame();
    game->AddHandler(std::make_unique<TracingHandler>("first", trace, game.get()));
    // An empty entry between two real ones: the pass has to step over it and still reach "second".
    game->AddHandler(nullptr);
    game->AddHandler(std::make_unique<TracingHandler>("second", trace));

    game->Frame();
    // The handler added by "first" during the pass is updated in the same pass.
    EXPECT_THAT(trace, testing::ElementsAre("first", "second", "first+"));
    trace.clear();
    game->Frame();
    EXPECT_THAT(trace, testing::ElementsAre("first", "second", "first+"));
    trace.clear();
    // Ending the game deletes its handlers in list order, the added one last, not in the reverse
    // order usual for C++ members.
    game.reset();
    EXPECT_THAT(trace, testing::ElementsAre("~first", "~second", "~first+"));
}

TEST_F(GameHandlerTest, OptionsAreReadFromTheLibraryAndTheConfiguration) {
    auto game = MakeGame();
    GameTools::SoundLibrary& library = *game->GetSoundLibrary();
    // Three different values, so that a volume read from the wrong group shows. All are exact in
    // binary, which makes the plain float comparisons below sound.
    library.SetGroupVolume("music", 0.25f);
    library.SetGroupVolume("sounds", 0.5f);
    library.SetGroupVolume("voices", 0.75f);
    Configuration().SetValue("ui_custom_cursors", "1");

    GameFramework::GameHandlerOptionsBase options(library);
    options.ReadCurrentOptions();
    EXPECT_EQ(options.musicVolume, 0.25f);
    EXPECT_EQ(options.soundVolume, 0.5f);
    EXPECT_EQ(options.voiceVolume, 0.75f);
    // The test game starts in a window, so the current value is 0, while the defaults below ask
    // for full screen whatever the current mode is.
    EXPECT_EQ(options.fullScreen, 0);

    options.SetDefaultOptions();
    EXPECT_EQ(options.musicVolume, library.GetDefaultMusicVolume());
    EXPECT_EQ(options.environmentVolume, library.GetDefaultEnvironmentVolume());
    EXPECT_EQ(options.fullScreen, 1);
    EXPECT_EQ(options.customCursors, 1);
}

TEST_F(GameHandlerTest, AMissingGroupReadsAsSilentAndCustomCursorsFollowTheirVariable) {
    auto game = MakeGame();
    // A library without an "environment" group: the game's library renamed away from it.
    GameTools::SoundLibrary& library = *game->GetSoundLibrary();
    // Renamed in place through the returned reference, so the group still exists but a search for
    // "environment" no longer finds it.
    library.GetGroup(library.FindGroup("environment")).name = "ambience";
    GameFramework::GameHandlerOptionsBase options(library);
    options.ReadCurrentOptions();
    EXPECT_EQ(options.environmentVolume, 0.0f);
    EXPECT_EQ(options.customCursors, 0);  // no cursor variable yet

    bool* customCursors = nullptr;  // registered as the game cursor registers it
    // Registering with "1" is enough for the next read to give 1; no value has been set by then.
    Configuration().RegisterBool(customCursors, "1", "ui_custom_cursors", true, false);
    options.ReadCurrentOptions();
    EXPECT_EQ(options.customCursors, 1);
    Configuration().SetValue("ui_custom_cursors", "0");
    options.ReadCurrentOptions();
    EXPECT_EQ(options.customCursors, 0);
}

TEST_F(GameHandlerTest, DebugCommandsLogMemoryCountsAndTexturesSmallestFirst) {
    auto game = MakeGame();
    CorvaneEngine::TextureManager& textures = *game->GetTextureManager();
    // The larger texture is made first, so a log in order of creation would fail. At 32 bits a
    // pixel, 4 x 4 x 4 bytes gives the 64 and 16 x 16 x 4 the 1024 expected in the log.
    for (const auto& [name, side] : std::vector<std::pair<const char*, uint32_t>>{{"big", 16}, {"small", 4}}) {
        auto picture = std::make_unique<CorvaneEngine::Image>();
        picture->Create(side, side, 32);
        textures.CreateTextureFromImage(name, std::move(picture), false, false);
    }
    for (const char* command : {"d_get_used_video_memory_size", "d_get_manages_occupation", "d_get_loaded_textures"}) {
        // State 0 marks a command as fired. All three are set before the one frame that has to
        // serve them.
        Configuration().SetCommandState(command, 0);
    }
    game->Frame();
    game.reset();
    TestSupport::ResetEngineManagers();

    const std::string log = ReadLog();
    EXPECT_THAT(log, testing::ContainsRegex("Video Memory Used: [0-9]+\\.[0-9][0-9] Mb"));
    EXPECT_TRUE(TestSupport::AppearInOrder(
        log, {"Shader count: ", "Textures count: ", "Models count: ", "Sounds count: ",
              "Texture 00000: small (used memory: 64)", "Texture 00001: big (used memory: 1024)"}));
}

TEST_F(GameHandlerTest, TheTextureCacheVariableSetsTheCacheSizeWithoutWrapping) {
    auto game = MakeGame();
    CorvaneEngine::TextureManager& textures = *game->GetTextureManager();
    const uint32_t initial = textures.GetCacheSize();
    // The variable counts in units of 2^20 bytes while the manager counts in bytes, hence the
    // shift by 20.
    EXPECT_EQ(Configuration().GetValueAsString("d_set_textures_cache"), std::to_string(initial >> 20));

    struct Case {
        const char* value;
        uint32_t expected;
    };
    // The cases share one game, so their order matters: 0 and -5 come first, while the size is
    // still the initial one. 64 becomes 67108864 bytes. 4096 would be 2^32, which wraps to 0 in 32
    // bits, so it and anything larger must stop at 0xFFFFFFFF.
    for (const Case& c : {Case{"0", initial}, Case{"-5", initial}, Case{"64", 64u << 20}, Case{"4096", 0xFFFFFFFFu},
                          Case{"100000", 0xFFFFFFFFu}}) {
        Configuration().SetValue("d_set_textures_cache", c.value);
        game->Frame();
        EXPECT_EQ(textures.GetCacheSize(), c.expected) << c.value;
    }
}

TEST_F(GameHandlerTest, TheStatisticsLabelShowsCountsWhileSwitchedOn) {
    auto game = MakeGame();
    CorvaneEngine::GUIManager& gui = *CorvaneEngine::GUIManager::Instance();
    CorvaneEngine::GUITextLabel* label = game->GetStatisticsLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->visible);
    EXPECT_EQ(label->GetParent(), gui.GetMiddleLayerWindow());
    EXPECT_EQ(label->GetAlignment(), 20u);
    EXPECT_TRUE(label->IsMultiLine());
    EXPECT_EQ(label->GetLayer(), 10000);
    EXPECT_EQ(label->GetPosition().y, 590.0f);  // 10 below the top of the 800 x 600 GUI
    EXPECT_EQ(label->GetSize().x, 790.0f);

    Configuration().SetValue("d_show_statistics", "1");
    // The switch alone changes nothing on the label; the frame shows it, fills in its text and
    // moves it to the visible left edge.
    game->Frame();
    EXPECT_TRUE(label->visible);
    // The label keeps a space after a closing line break.
    EXPECT_THAT(Platform::ToUtf8(label->GetText()),
                testing::MatchesRegex("FPS: [0-9]+\nModel count: [0-9]+\nTriangle count: [0-9]+\n ?"));
    EXPECT_EQ(label->GetPosition().x, gui.GetVisibleLeft());

    Configuration().SetValue("d_show_statistics", "0");
    game->Frame();
    EXPECT_FALSE(label->visible);
}

TEST_F(GameHandlerTest, TheSoundsBaseMovesTheCurrentPlaylistOn) {
    std::filesystem::create_directories(world.InstallFolder() / "data" / "audio");
    // Silences of no length are over by the next update, so the test needs neither sound files nor
    // waiting. The file has to exist before the music box loads.
    std::ofstream(world.InstallFolder() / "data" / "audio" / "playlists.xml")
        << "<playlists><playlist name=\"quiet\" play_mode=\"loop\"><silence duration=\"0\"/><silence "
           "duration=\"0\"/></playlist></playlists>";
    auto game = MakeGame();

    class Sounds : public GameFramework::GameHandlerSoundsBase {
    public:
        explicit Sounds(GameTools::SoundLibrary& library) {
            musicBox_ = std::make_unique<GameTools::MusicBox>(library);
            musicBox_->Load();
        }
    };
    Sounds sounds(*game->GetSoundLibrary());
    sounds.Update();  // no current playlist yet: nothing to do
    sounds.GetMusicBox()->Play("quiet");
    GameTools::MusicBox::Playlist* playlist = sounds.GetMusicBox()->GetCurrent();
    ASSERT_NE(playlist, nullptr);
    EXPECT_EQ(playlist->GetCurrentIndex(), 0u);
    sounds.Update();  // the first silence is over
    // One update moves on by one entry only, even though the second silence has no length either.
    EXPECT_EQ(playlist->GetCurrentIndex(), 1u);
}

// At exit the holders are emptied in the reverse order of their first use: the console,
// made after the GUI manager, is gone while the GUI manager (whose widgets it held) is
// still there.
TEST_F(GameHandlerTest, AtExitTheConsoleGoesBeforeTheGUIManager) {
    const pid_t child = TestSupport::StartChild([&] {
        auto game = MakeGame();
        game->CreateConsole();
        // An exit handler is a plain function without captures, so it looks the two managers up
        // through their static accessors.
        std::atexit([] {
            const bool inOrder =
                CorvaneEngine::Console::Instance() == nullptr && CorvaneEngine::GUIManager::Instance() != nullptr;
            // Ends the child at once with its own code; calling std::exit again from inside an
            // exit handler is undefined behaviour.
            if (!inOrder) std::_Exit(3);
        });
        game->Frame();
        game.reset();
    });
    const TestSupport::ChildEnd end = TestSupport::WaitForChild(child);
    EXPECT_TRUE(end.exited && end.code == 0) << end.Describe();
}

}  // namespace
