// The game object on a small install folder: its handlers, the build constants, the
// exit request, the more-games shortcut and the web shortcut at exit, the load-time line.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <regex>
#include <string>
#include <vector>

#include "authoring/PackWriter.h"
#include "engine/Engine.h"
#include "engine/core/FatalError.h"
#include "engine/core/MessageManager.h"
#include "engine/gui/GUISoundManager.h"
#include "framework/GameHandlerBase.h"
#include "game/shell/GameData.h"
#include "game/shell/LevelManager.h"
#include "platform/system/Opener.h"
#include "platform/system/Utf8.h"
#include "scene/SceneVariableManager.h"
#include "tests/game/shell/GameWorld.h"
#include "tests/support/TempDir.h"

namespace {

using GameShellTest::GameWorld;

// A stand-in for the desktop's opener that hands its arguments back through a FIFO, so
// reading waits for it to have run, without any timing.
struct StandInOpener {
    // Must stay declared before fifo, whose initial value is built from this folder's path.
    TestSupport::TempDir dir;
    std::string fifo = dir.Native() + "/arguments";

    StandInOpener() {
        // The FIFO has to exist before the script runs. Otherwise the script's redirection would
        // create a plain file, and a reader would no longer wait for it.
        mkfifo(fifo.c_str(), 0600);
        // Each argument is printed on a line of its own, so an address split into two arguments
        // would show as two lines. The script itself waits at the redirection until Arguments()
        // opens the other end.
        auto script = dir.Write("opener", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + fifo + "\"\n");
        // The script is started as a program and needs the right to be executed.
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        Platform::SetOpenerProgram(script.string());
    }
    // The opener is set for the whole process, while the script disappears with dir, so its path
    // must not stay behind for later tests.
    ~StandInOpener() { Platform::SetOpenerProgram(""); }

    // Call this only when something is expected to have been opened: with no writer the read would
    // wait forever. Tests that expect nothing look at the log instead.
    std::string Arguments() const { return TestSupport::ReadFileBytes(fifo); }
};

// The lines of the log since the start of the frame.
std::vector<std::string> LogLines(std::string_view start) {
    std::vector<std::string> lines;
    for (const auto& message : CorvaneEngine::MessageManager::Instance()->GetMessages()) {
        // A message is kept if it contains the wanted text anywhere, not only at its beginning.
        std::string text = Platform::ToUtf8(message.text);
        if (text.find(start) != std::string::npos) lines.push_back(text);
    }
    return lines;
}

std::string Shortcut(const std::string& address) { return "[InternetShortcut]\r\nURL=" + address + "\r\n"; }

// The whole list is compared, so adding, removing, renaming or moving a handler fails here. The
// tenth one does carry the name "override_me".
TEST(GameObject, SixteenHandlersRunInTheGamesOrder) {
    GameWorld world;
    TheGame::Game& game = world.Start();
    std::vector<std::string> names;
    for (const auto& handler : game.GetHandlers()) names.push_back(handler->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"GameHandlerGameExit", "GameHandlerLogos", "GameHandlerOptions",
                                               "GameHandlerProfiles", "GameHandlerGameLogicLoading",
                                               "GameHandlerGameLogicMenu", "GameHandlerGameLogic",
                                               "GameHandlerMainMenu", "GameHandlerGameUI", "override_me",
                                               "GameHandlerMoreGames", "GameHandlerGameCursor", "GameHandlerSounds",
                                               "GameHandlerGameCredits", "GameHandlerVideo", "GameHandlerGameExtras"}));
}

// Checks what must be there as soon as Start() returns, before any frame is run.
TEST(GameObject, BuildsItsSharedStoreRegistryAndLevelsAtStart) {
    GameWorld world;
    TheGame::Game& game = world.Start();
    const SceneTools::SceneVariableManager& store = *game.GetSharedVariables();
    EXPECT_EQ(store.GetVariable("_full_build"), "1");
    // The count comes first because a missing variable also reads as an empty text; only the count
    // shows that "_survey_build" was really created.
    ASSERT_EQ(store.GetVariables().count("_survey_build"), 1u);
    EXPECT_EQ(store.GetVariable("_survey_build"), "");
    EXPECT_EQ(store.GetVariable("_is_collectors_edition"), "1");

    EXPECT_EQ(CorvaneEngine::Window::Instance()->GetTitle(), u"Quillmoor 5: Collector's Edition");
    ASSERT_NE(game.GetGameData(), nullptr);
    // The shared data is complete when the start ends, so its progress is exactly 1 and the
    // inventory can be read at once.
    EXPECT_TRUE(game.GetGameData()->IsLoaded());
    EXPECT_EQ(game.GetGameData()->GetProgress(), 1.0f);
    ASSERT_NE(game.GetGameData()->GetInventoryDescription(), nullptr);
    EXPECT_EQ(game.GetGameData()->GetInventoryDescription()->GetName(), "inventory");
    ASSERT_NE(game.GetGameLevelManager(), nullptr);
    EXPECT_EQ(game.GetGameLevelManager()->GetStartPlace(false), (TheGame::PlacePosition{0, 0}));
    // The slots themselves exist from the start and can be dereferenced; they hold null while no
    // level is loaded.
    EXPECT_EQ(*game.GetLevelDataSlot(), nullptr);
    EXPECT_EQ(*game.GetHUDSlot(), nullptr);

    // Nine times with four decimals, then the total with six.
    const std::vector<std::string> times = LogLines("Loading resources times: ");
    ASSERT_EQ(times.size(), 1u);
    // The pattern takes eight times followed by a space and a ninth followed by the semicolon,
    // nine in all. It is anchored at the beginning, because LogLines() would also accept the text
    // further on in a message.
    EXPECT_TRUE(std::regex_search(
        times[0], std::regex(R"(^Loading resources times: (\d+\.\d{4} ){8}\d+\.\d{4}; total: \d+\.\d{6})")))
        << times[0];
}

// The element's name is the set's name, and elements of the same name add to one set: the two
// "click" elements give a set of two sounds, even with "select" between them.
TEST(GameObject, TheGUISoundListFillsTheSetsNamedByItsElements) {
    GameWorld world;
    // Real sounds are copied from the build's install folder. They and the list must be in place
    // before Start(), which reads them.
    std::filesystem::create_directories(world.world.InstallFolder() / "data" / "audio" / "gui");
    for (const char* file : {"button_click_1.wav", "button_select.wav"}) {
        std::filesystem::copy_file(
            std::filesystem::path(CORVANE_BINARY_DIR) / "install" / "data" / "audio" / "gui" / file,
            world.world.InstallFolder() / "data" / "audio" / "gui" / file);
    }
    world.Write("data/audio/gui_sounds.xml", R"(<gui_sounds>
        <click file_name="data\audio\gui\button_click_1.wav" store_in_memory="1"/>
        <select file_name="data\audio\gui\button_select.wav"/>
        <click file_name="data\audio\gui\button_select.wav"/>
        <silent/>
      </gui_sounds>)");
    TheGame::Game& game = world.Start();
    const CorvaneEngine::GUISoundManager& sounds = *game.GetGUISoundManager();
    ASSERT_NE(sounds.FindSet("click"), nullptr);
    EXPECT_EQ(sounds.FindSet("click")->GetSounds().size(), 2u);
    ASSERT_NE(sounds.FindSet("select"), nullptr);
    EXPECT_EQ(sounds.FindSet("silent"), nullptr);  // no file, no sound
}

// Each case puts one bad file into an otherwise complete install folder and expects the start to
// end with an error that names the problem.
TEST(GameObject, BrokenStartUpListsEndTheGameWithTheirError) {
    struct Case {
        const char* file;
        const char* text;
        const char* error;
    };
    for (const Case& c : {
             // Most cases are XML cut off in the middle. The two subscreen lists are well formed:
             // an empty "scene_folder" and a missing one must give the same error.
             Case{"data/audio/gui_sounds.xml", "<gui_sounds><click file_name=\"a.wav\"", "XML format error in file"},
             Case{"data/inventory_scenes/inventory_subscreens.xml",
                  "<list><a scene_folder=\"a\"/><b scene_folder=\"\"/></list>",
                  "Cannot find 'scene_folder' for inventory subscreen"},
             Case{"data/inventory_scenes/inventory_subscreens.xml", "<list><a/></list>",
                  "Cannot find 'scene_folder' for inventory subscreen"},
             Case{"data/map/resources.xml", "<resources><map>", "XML format error in file"},
             Case{"data/inventory/inventory.xml", "<inventory", "XML format error in file"},
         }) {
        // A new world for each case, so that the bad file of one case cannot spoil the next.
        GameWorld world;
        world.Write(c.file, c.text);
        // If Start() does not throw, this text remains, the search below fails, and the failure
        // message shows that the game started.
        std::string error = "<started>";
        try {
            world.Start();
        } catch (const CorvaneEngine::FatalError& fatal) {
            error = Platform::ToUtf8(fatal.GetMessage());
        }
        EXPECT_NE(error.find(c.error), std::string::npos) << c.file << ": " << error;
    }
}

// The value is compared as a whole, without trimming: " 1" and "1 " do not end the game, and
// neither does "11".
TEST(GameObject, OnlyExactlyOneAsTheExitRequestEndsTheMainLoop) {
    for (const char* value : {"true", "11", " 1", "1 ", ""}) {
        GameWorld world;
        TheGame::Game& game = world.Start();
        game.GetSharedVariables()->SetVariable("_engine_game_exit", value);
        // Two frames, so that a value acted on only in the following frame would be noticed too.
        game.Frame();
        game.Frame();
        EXPECT_FALSE(CorvaneEngine::Engine::IsExiting()) << '"' << value << '"';
    }
    GameWorld world;
    TheGame::Game& game = world.Start();
    game.GetSharedVariables()->SetVariable("_engine_game_exit", "1");
    // The loop runs the frame and ends; the request stays.
    EXPECT_FALSE(world.Loader().MainLoop());
    // MainLoop() returns false once the exit is requested. Unlike the main menu's requests, this
    // one is not cleared when it is served.
    EXPECT_TRUE(CorvaneEngine::Engine::IsExiting());
    EXPECT_EQ(game.GetSharedVariables()->GetVariable("_engine_game_exit"), "1");
}

TEST(GameObject, TheMoreGamesRequestOpensOnlyTheWebAddressOfAShortcut) {
    // Declared before the world and so destroyed after it: the game may still open a shortcut
    // while it ends, and that must reach the script and not the real desktop.
    StandInOpener opener;
    GameWorld world;
    Authoring::PackWriter pack;
    // The pack lies in the data folder, so its entry "sites\shop.url" is found as
    // "data\sites\shop.url". The requests below leave out ".url", which the game adds itself.
    pack.AddFile("sites\\shop.url", Shortcut("https://example.com/shop?a=1&b='2'"));
    pack.AddFile("sites\\local.url", Shortcut("file:///etc/passwd"));
    std::filesystem::create_directories(world.world.InstallFolder() / "data");
    pack.WriteTo(world.world.InstallFolder() / "data" / "sites.pak");
    TheGame::Game& game = world.Start();
    // A reference into the store: the test writes the request through it and sees the handler
    // clear it in the same variable.
    std::string& site = game.GetSharedVariables()->GetOrCreateVariable("_open_game_site");

    // No such file: cleared, nothing said, nothing opened.
    site = "data\\sites\\missing";
    game.Frame();
    EXPECT_EQ(site, "");
    EXPECT_TRUE(LogLines("Opening URL").empty());

    site = "data\\sites\\local";
    game.Frame();
    EXPECT_EQ(site, "");
    // A shortcut whose address is not a web address is logged and not opened, and the request is
    // cleared all the same, so it is not tried again in each frame.
    EXPECT_EQ(LogLines("Refused to open 'file:///etc/passwd'").size(), 1u);

    site = "data\\sites\\shop";
    game.Frame();
    EXPECT_EQ(site, "");
    EXPECT_EQ(LogLines("Opening URL from file: data\\sites\\shop.url").size(), 1u);
    // The address arrives as one argument with its "&" and quotes unchanged, so no shell has
    // interpreted it on the way. The line break at the end comes from the script.
    EXPECT_EQ(opener.Arguments(), "https://example.com/shop?a=1&b='2'\n");
    // The log keeps one frame's messages: the next frame opens nothing again.
    game.Frame();
    EXPECT_TRUE(LogLines("Opening URL").empty());
}

// The shortcut is opened by Stop(), not at the start: the log is still empty after Start(), and
// the address arrives only once the game has ended.
TEST(GameObject, TheWebShortcutBesideTheProgramOpensWhenTheGameEnds) {
    StandInOpener opener;
    {
        // The inner block ends this world before the second one is built.
        GameWorld world;
        world.Write("website.url", Shortcut("http://example.com/quillmoor"));
        world.Start();
        EXPECT_TRUE(LogLines("Opening URL").empty());
        world.Stop();
        EXPECT_EQ(opener.Arguments(), "http://example.com/quillmoor\n");
    }
    GameWorld world;
    // A folder with the shortcut's name is not a shortcut and must be passed over. Only the log
    // can show this, as reading the arguments would wait forever.
    std::filesystem::create_directories(world.world.InstallFolder() / "website.url");
    world.Start();
    world.Stop();
    EXPECT_TRUE(LogLines("Opening URL").empty());
}

// The logo files are written after the start, and separate GameData objects read them. Each object
// looks at the folder when it is constructed, so the second one sees the changes made in between.
TEST(GameObject, TheGameDataFindsOnlyTheSmallLogosThatExist) {
    GameWorld world;
    TheGame::Game& game = world.Start();
    // Logo 1 alone, its description without "link": the rectangle stays unset.
    std::filesystem::create_directories(world.world.InstallFolder() / "logos");
    std::filesystem::copy_file(
        std::filesystem::path(CORVANE_BINARY_DIR) / "install" / "data" / "scenes" / "common" / "white.png",
        world.world.InstallFolder() / "logos" / "1_logo_small.png");
    world.Write("logos/1_logo_small.xml", R"(<logos><logo min_point="1 2" max_point="3 4"/></logos>)");
    {
        TheGame::GameData data;
        ASSERT_EQ(data.GetSmallLogos().size(), 1u);
        const TheGame::SmallLogoRecord& logo = *data.GetSmallLogos()[0];
        // The picture is registered under its path with backslashes, and the record shares that
        // same material.
        EXPECT_EQ(data.GetShader("logos\\1_logo_small.png"), logo.material);
        // -10000 marks a rectangle that was never set. Without a "link" the description is ignored
        // as a whole, so even its valid points "1 2" and "3 4" do not arrive.
        EXPECT_EQ(logo.minX, -10000.0f);
        EXPECT_EQ(logo.maxY, -10000.0f);
        EXPECT_EQ(logo.link, "");
    }
    // The file's existence decides, not its content, so this one still counts as a logo. The
    // records follow the numbers in the names, which puts it before logo 1.
    world.Write("logos/0_logo_small.png", "not a picture");
    // "5" holds a single number: it becomes minX, and minY stays 0. The second point gives both
    // values, 7 and 8.
    world.Write("logos/0_logo_small.xml", R"(<logos><logo min_point="5" max_point="7 8" link="http://x"/></logos>)");
    world.Write("logos/1_logo_small.xml", "<logos><logo");
    TheGame::GameData data;
    ASSERT_EQ(data.GetSmallLogos().size(), 2u);
    const TheGame::SmallLogoRecord& first = *data.GetSmallLogos()[0];
    EXPECT_EQ(first.minX, 5.0f);
    EXPECT_EQ(first.minY, 0.0f);
    EXPECT_EQ(first.maxX, 7.0f);
    EXPECT_EQ(first.maxY, 8.0f);
    EXPECT_EQ(first.link, "http://x");
    EXPECT_EQ(data.GetSmallLogos()[1]->minX, -10000.0f);  // a broken description is skipped
    (void)game;
}

// The game's own data is already loaded after Start(), so a separate object is taken through the
// steps by hand.
TEST(GameObject, TheGameDataReadsTheInventoryOnlyAtItsFinishingStep) {
    GameWorld world;
    world.Start();
    TheGame::GameData data;
    data.LoadFromFile("data\\inventory\\resources.xml", false);
    // The queue's steps run up to 100; the finishing step is 101, after it the counter is 102.
    while (data.GetStepCounter() < 100) data.LoadNextStep();
    // At a counter of 100 the queue's steps are done but the finishing step is not, so the
    // inventory must still be missing.
    EXPECT_FALSE(data.FinishLoading(5));
    EXPECT_EQ(data.GetInventoryDescription(), nullptr);
    while (!data.IsLoaded()) data.LoadNextStep();
    EXPECT_NE(data.GetInventoryDescription(), nullptr);
    EXPECT_EQ(data.GetStepCounter(), 102u);
    // The result depends on the argument and not only on the loading being complete: on the same
    // loaded data 0 gives false and -1 gives true.
    EXPECT_FALSE(data.FinishLoading(0));
    EXPECT_TRUE(data.FinishLoading(-1));
}

}  // namespace
