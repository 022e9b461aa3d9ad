#include "framework/GameBase.h"

#include "engine/core/Config.h"
#include "engine/core/Folders.h"
#include "engine/core/SoundManager.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/RenderSystem_D3D8.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/ShaderManager.h"
#include "engine/gui/GUIManager.h"
#include "framework/GameLogicBase.h"
#include "tests/framework/FrameworkTestSupport.h"
#include "tests/support/ThreadSleep.h"
#include "tools/CursorHitArea.h"
#include "tools/Sprite2D.h"
#include "tools/SpriteManager.h"
#include "tools/TexturePack.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

namespace {

using CorvaneEngine::Config;
using TestSupport::EngineEnvironment;
using TestSupport::TestGame;

class GameBaseTest : public testing::Test {
protected:
    std::unique_ptr<TestGame> MakeGame(TestGame::Options options = {}) {
        return std::make_unique<TestGame>(title, TestSupport::EnginePath(world.InstallFolder()), std::move(options));
    }

    std::filesystem::path UserFolder() const {
        return world.DataHome() / "Test Maker" / Platform::ToUtf8(title) / "default";
    }

    static Config& Configuration() { return *Config::Instance(); }
    static bool Fired(const char* command) { return Configuration().GetCommandState(command) == 0; }

    EngineEnvironment world;
    std::u16string title = u"Frame Test";
};

// Runs one frame while a second thread watches this one: once it is seen asleep, an event
// is queued to wake it. True when the frame slept.
bool FrameSleepsUntilAnEvent(GameFramework::GameBase& game) {
    const pid_t self = TestSupport::CurrentThreadId();
    Platform::EventInjector inject = TestSupport::InjectorForEngineWindow();
    std::atomic<bool> frameDone{false};
    std::atomic<bool> sawSleep{false};
    std::thread waker([&] {
        sawSleep = TestSupport::WaitUntilThreadSleeps(self, frameDone);
        if (!frameDone) inject.MouseMotion(1, 1);
    });
    game.Frame();
    frameDone = true;
    waker.join();
    return sawSleep;
}

TEST_F(GameBaseTest, InitStartsTheEngineInThePerUserFolder) {
    std::filesystem::create_directories(UserFolder());
    std::ofstream(UserFolder() / "Frame Test.ini") << "d_show_statistics 1\r\nd_pause_on_no_focus 0\r\n";
    std::filesystem::create_directories(world.InstallFolder() / "data" / "texts");
    std::ofstream(world.InstallFolder() / "data" / "texts" / "texts.xml")
        << "<texts language=\"C\"><game_title>Moor Gate</game_title></texts>";
    auto game = MakeGame({.onFrame = {}, .fullScreen = true});

    EXPECT_EQ(game->GetUserFolder(), TestSupport::EnginePath(UserFolder()));
    // The stored statistics switch is off again at every start; other stored values hold.
    EXPECT_EQ(Configuration().GetValueAsString("d_show_statistics"), "0");
    EXPECT_EQ(Configuration().GetValueAsString("d_pause_on_no_focus"), "0");
    EXPECT_EQ(Configuration().GetValueAsString("d_print_frame_scripts_memory"), "0");
    EXPECT_EQ(Configuration().GetCommandState("g_update_video_mode"), 1);

    const CorvaneEngine::Window& window = *CorvaneEngine::Window::Instance();
    // The title is the text database's "game_title".
    EXPECT_EQ(window.GetTitle(), u"Moor Gate");
    EXPECT_EQ(window.GetGameWidth(), 1024u);
    EXPECT_EQ(window.GetGameHeight(), 768u);
    EXPECT_TRUE(window.IsFullScreen());

    // The GUI works in 800 x 600 units; the game keeps the engine's texture and GUI sound managers.
    const CorvaneEngine::GUIManager& gui = *CorvaneEngine::GUIManager::Instance();
    EXPECT_EQ(gui.GetCamera()->viewWidth, 800.0f);
    EXPECT_EQ(gui.GetCamera()->viewHeight, 600.0f);
    EXPECT_EQ(game->GetGUISoundManager(), gui.GetSoundManager());
    EXPECT_EQ(game->GetTextureManager(), CorvaneEngine::ShaderManager::Instance()->GetTextureManager());

    game.reset();  // the engine saves the .ini file
    TestSupport::ResetEngineManagers();
    EXPECT_THAT(TestSupport::ReadFileBytes(UserFolder() / "Frame Test.html"),
                testing::HasSubstr("Initialization of File Manager..."));
    const std::string ini = TestSupport::ReadFileBytes(UserFolder() / "Frame Test.ini");
    EXPECT_THAT(ini, testing::HasSubstr("d_show_statistics 0\r\n"));
    EXPECT_THAT(ini, testing::Not(testing::HasSubstr("d_print_frame_scripts_memory")));
}

TEST_F(GameBaseTest, TheFirstRunMakesThePerUserFolder) {
    ASSERT_FALSE(std::filesystem::exists(UserFolder()));
    auto game = MakeGame();
    EXPECT_TRUE(std::filesystem::is_directory(UserFolder()));
    EXPECT_TRUE(std::filesystem::exists(UserFolder() / "Frame Test.html"));
}

TEST_F(GameBaseTest, DebugCommandsAreReArmedInTheFrame) {
    auto game = MakeGame();
    for (const char* command : {"d_get_used_video_memory_size", "d_get_manages_occupation", "d_get_loaded_textures"}) {
        Configuration().SetCommandState(command, 0);
        game->Frame();
        EXPECT_FALSE(Fired(command)) << command;
    }
    EXPECT_EQ(game->fullFrames, 3);
}

TEST_F(GameBaseTest, TheFrameRunsTheSpriteManagersPassesAndTheCursorHitArea) {
    auto game = MakeGame();
    ASSERT_NE(GameTools::SpriteManager::Instance(), nullptr);
    const GameTools::CursorHitArea& area = *GameFramework::GameBase::GetCursorHitArea();
    EXPECT_FALSE(area.enabled);
    EXPECT_EQ(area.areaWidth, 50.0f);
    EXPECT_EQ(area.stepX, 5.0f);

    CorvaneEngine::ShaderDescriptor plain;
    GameTools::TexturePack pack(*CorvaneEngine::ShaderManager::Instance()->GetFallbackShader());
    auto packed = std::make_unique<GameTools::Sprite2D>(&pack, "default");
    auto quad = std::make_unique<GameTools::Sprite2D>(&plain, CorvaneEngine::Vector2{-500, -500},
                                                      CorvaneEngine::Vector2{10, 10}, CorvaneEngine::Vector2{1, 1});
    packed->GetControl()->hover = true;
    quad->GetControl()->GetModel()->GetMaterial()->alphaBlend = false;
    game->Frame();
    EXPECT_FALSE(packed->GetControl()->hover);                               // the hit pass: the pointer is elsewhere
    EXPECT_TRUE(quad->GetControl()->GetModel()->GetMaterial()->alphaBlend);  // the update pass
}

TEST_F(GameBaseTest, WindowModeChangeReachesTheVideoModeTwoFramesLater) {
    struct Seen {
        bool modeChange;
        bool updateVideoMode;
    };
    std::vector<Seen> atFrameStart;  // what each frame's hook sees
    std::vector<Seen> atFrameEnd;
    auto game = MakeGame({.onFrame = [&](TestGame& g) {
        atFrameStart.push_back({Fired("v_window_change_mode"), Fired("g_update_video_mode")});
        if (g.fullFrames == 2) Configuration().SetCommandState("v_window_change_mode", 0);  // frame N = 2
    }});
    for (int i = 0; i < 5; ++i) {
        game->Frame();
        atFrameEnd.push_back({Fired("v_window_change_mode"), Fired("g_update_video_mode")});
    }
    // Frames N and N+1 see the request; the end of N+1 hands it on; N+2 has applied it.
    const bool expectedEndMode[] = {false, true, false, false, false};
    const bool expectedEndUpdate[] = {false, false, true, false, false};
    const bool expectedStartMode[] = {false, false, true, false, false};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(atFrameEnd[i].modeChange, expectedEndMode[i]) << "end of frame " << i + 1;
        EXPECT_EQ(atFrameEnd[i].updateVideoMode, expectedEndUpdate[i]) << "end of frame " << i + 1;
        EXPECT_EQ(atFrameStart[i].modeChange, expectedStartMode[i]) << "frame " << i + 1;
        EXPECT_FALSE(atFrameStart[i].updateVideoMode) << "frame " << i + 1;
    }
}

// A game logic that counts the calls that pause it.
class CountingGameLogic : public GameFramework::GameLogicBase {
public:
    using GameLogicBase::GameLogicBase;
    void SetPaused(int paused) override {
        ++pauseCalls;
        GameLogicBase::SetPaused(paused);
    }
    int pauseCalls = 0;
};

// Switching to full screen at frame N (as Alt+Enter does): the device is reset in the new
// form at the start of frame N+2, before the engine's frame steps.
TEST_F(GameBaseTest, WindowModeChangeResetsTheDeviceAtTheStartOfTheSecondFrameAfter) {
    std::vector<bool> fullScreenDevice;  // as each frame's hook sees it
    auto game = MakeGame({.onFrame = [&](TestGame& g) {
        auto& renderer = static_cast<CorvaneEngine::RenderSystem_D3D8&>(*CorvaneEngine::RenderSystem::Instance());
        fullScreenDevice.push_back(renderer.IsFullScreenDevice());
        if (g.fullFrames == 2) {
            Configuration().SetValue("v_fullscreen", "1");
            Configuration().SetCommandState("v_window_change_mode", 0);
        }
    }});
    for (int i = 0; i < 5; ++i) game->Frame();
    EXPECT_EQ(fullScreenDevice, (std::vector<bool>{false, false, false, true, true}));
    EXPECT_TRUE(CorvaneEngine::RenderSystem::Instance()->IsDeviceReady());
    EXPECT_FALSE(CorvaneEngine::RenderSystem::Instance()->IsResetPending());
}

TEST_F(GameBaseTest, WithoutFocusTheFirstFrameRunsAndLaterOnesSleepUntilAnEvent) {
    auto game = MakeGame();
    GameFramework::LevelRecord level;
    CountingGameLogic logic(game.get(), &level);
    *game->GetCurrentGameLogicSlot() = &logic;
    Platform::EventInjector inject = TestSupport::InjectorForEngineWindow();
    game->Frame();
    inject.Focus(false);
    game->Frame();  // its message pump takes the focus away
    ASSERT_FALSE(CorvaneEngine::Window::Instance()->HasFocus());
    ASSERT_EQ(game->fullFrames, 2);
    EXPECT_EQ(logic.pauseCalls, 0);

    game->Frame();  // the first paused frame is a full frame, and pauses the game logic
    EXPECT_EQ(game->fullFrames, 3);
    EXPECT_EQ(logic.GetPaused(), 1);

    const uint32_t clockBefore = world.Clock().Peek();
    EXPECT_TRUE(FrameSleepsUntilAnEvent(*game));
    EXPECT_EQ(game->fullFrames, 3);
    EXPECT_LT(world.Clock().Peek() - clockBefore, 20u);  // the timers moved on, nothing spun on the clock
    EXPECT_FALSE(CorvaneEngine::SoundManager::Instance()->IsActive());  // sounds are suspended

    // Focus back: the pump of a paused frame takes it; the frame after runs in full.
    inject.Focus(true);
    EXPECT_TRUE(FrameSleepsUntilAnEvent(*game));
    EXPECT_EQ(game->fullFrames, 3);
    game->Frame();
    EXPECT_EQ(game->fullFrames, 4);
    EXPECT_TRUE(CorvaneEngine::SoundManager::Instance()->IsActive());  // and resume in the full frame
    // Paused once; it stays paused until the game resumes it.
    EXPECT_EQ(logic.pauseCalls, 1);
    EXPECT_EQ(logic.GetPaused(), 1);
    *game->GetCurrentGameLogicSlot() = nullptr;
}

TEST_F(GameBaseTest, WithoutThePauseSwitchFramesRunWithoutFocus) {
    auto game = MakeGame();
    Configuration().SetValue("d_pause_on_no_focus", "0");
    TestSupport::InjectorForEngineWindow().Focus(false);
    for (int i = 0; i < 4; ++i) game->Frame();
    EXPECT_FALSE(CorvaneEngine::Window::Instance()->HasFocus());
    EXPECT_EQ(game->fullFrames, 4);
}

TEST_F(GameBaseTest, RestoringAMinimisedWindowDrawsInTheSameCall) {
    auto game = MakeGame();
    Platform::EventInjector inject = TestSupport::InjectorForEngineWindow();
    inject.Minimise();
    game->Frame();
    ASSERT_TRUE(CorvaneEngine::Window::Instance()->IsMinimised());
    game->Frame();  // first paused frame
    EXPECT_EQ(game->fullFrames, 2);
    inject.Restore();
    game->Frame();
    EXPECT_FALSE(CorvaneEngine::Window::Instance()->IsMinimised());
    EXPECT_EQ(game->fullFrames, 3);
}

TEST_F(GameBaseTest, WhileTheSystemSleepsOnlyTheFirstFrameRuns) {
    auto game = MakeGame();
    Platform::EventInjector inject = TestSupport::InjectorForEngineWindow();
    Configuration().SetValue("d_pause_on_no_focus", "0");
    inject.Suspend();
    game->Frame();
    ASSERT_TRUE(CorvaneEngine::Window::Instance()->IsSuspended());
    game->Frame();  // the first frame of the sleep
    EXPECT_EQ(game->fullFrames, 2);
    EXPECT_TRUE(FrameSleepsUntilAnEvent(*game));
    EXPECT_EQ(game->fullFrames, 2);

    inject.Resume();
    game->Frame();  // finds the message waiting and takes it
    EXPECT_FALSE(CorvaneEngine::Window::Instance()->IsSuspended());
    EXPECT_EQ(game->fullFrames, 2);
    game->Frame();
    EXPECT_EQ(game->fullFrames, 3);
}

}  // namespace
